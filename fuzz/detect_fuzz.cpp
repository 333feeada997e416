// Detection and opening of arbitrary bytes as a page: never a crash, the
// editor's text is always well-formed UTF-8 (stray bytes travel as U+F7xx),
// a save without edits gives back the input, and after a line typed at the
// top the saved page reads back as the edited text.
#include "editor/PageCodec.h"
#include "base/TextCodec.h"
#include "editor/PageText.h"

#include <cstdlib>

namespace {

KanjiSource SourceOf(int code)
{
    switch (code) {
    case kCodeEuc: return KanjiSource::Euc;
    case kCodeJis: return KanjiSource::Jis;
    case kCodeUnicode: return KanjiSource::Utf8;
    default: return KanjiSource::Cp932;
    }
}

std::size_t References(const std::string& text)
{
    std::size_t n = 0;
    for (std::size_t i = text.find("&#"); i != std::string::npos; i = text.find("&#", i + 2)) ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CKanjiConverter::DetectSourceCode(bytes);
    const DecodedPage page = DecodePage(bytes, PageFormat{}, kNkfFull);
    if (!textcodec::IsValidUtf8(page.utf8)) std::abort();
    const PageOrigin origin{bytes, page.utf8, page.format};
    if (EncodePage(page.utf8, page.format, kNkfFull, origin) != bytes) std::abort();

    // Text whose every character the page's code holds comes back as typed.
    if (CountStrayBytes(page.utf8) == 0
        && References(EncodePage(page.utf8, page.format, kNkfFull)) == References(page.utf8)) {
        const std::string edited = "x\r\n" + page.utf8;
        const std::string saved = EncodePage(edited, page.format, kNkfFull, origin);
        const std::string back =
            pagetext::ToEditorLines(CKanjiConverter().DecodeToUtf8(SourceOf(page.format.charaCode), saved));
        if (back != edited) std::abort();
    }
    return 0;
}
