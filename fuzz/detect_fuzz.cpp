// Detection and opening of arbitrary bytes as a page: never a crash, the
// editor's text is always well-formed UTF-8 (stray bytes travel as U+F7xx),
// a save without edits gives back the input, and a line typed at the top
// leaves every byte after it as it was.
#include "editor/PageCodec.h"
#include "editor/TextCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CKanjiConverter::DetectSourceCode(bytes);
    const DecodedPage page = DecodePage(bytes, PageFormat{}, kNkfFull);
    if (!textcodec::IsValidUtf8(page.utf8)) std::abort();
    const PageOrigin origin{bytes, page.utf8, page.format};
    if (EncodePage(page.utf8, page.format, kNkfFull, origin) != bytes) std::abort();

    const std::string bom = page.format.bom ? "\xef\xbb\xbf" : "";
    const std::string lineEnd = page.format.lineBreak == kBreakCr ? "\r" : page.format.lineBreak == kBreakLf ? "\n" : "\r\n";
    const std::string typed = EncodePage("x\r\n" + page.utf8, page.format, kNkfFull, origin);
    if (typed != bom + "x" + lineEnd + bytes.substr(bom.size())) std::abort();
    return 0;
}
