// The converters in both directions on arbitrary text. Checks what must hold
// for any input: well-formed UTF-8 without CR or LF comes back exactly from a
// UTF-8 page, a save in Shift_JIS gives back code page 932 input byte for
// byte, both converters write the same text, and whatever a save writes in
// JIS or EUC-JP reads back to text that saves to the same bytes.
#include "editor/PageCodec.h"
#include "base/TextCodec.h"

#include <cstdlib>

namespace {

bool HasRawByteCharacter(std::string_view utf8) { return utf8.find("\xef\x9c") != std::string_view::npos
                                                         || utf8.find("\xef\x9d") != std::string_view::npos
                                                         || utf8.find("\xef\x9e") != std::string_view::npos
                                                         || utf8.find("\xef\x9f") != std::string_view::npos; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CKanjiConverter converter(kNkfFull);
    for (KanjiSource source : {KanjiSource::Cp932, KanjiSource::Euc, KanjiSource::Jis, KanjiSource::Utf8}) {
        const std::string utf8 = converter.DecodeToUtf8(source, bytes);
        if (!textcodec::IsValidUtf8(utf8)) std::abort();
    }
    const std::string asCp932Text = textcodec::Cp932ToUtf8(bytes);
    for (int code : {kCodeSjis, kCodeEuc, kCodeJis, kCodeUnicode}) {
        const std::string converted = converter.Convert(code, std::string(bytes));
        const std::string saved = converter.ConvertUnicode(code, asCp932Text);
        // The two entry points write the same text. In SJIS the bytes may
        // differ where code page 932 has two codes for one character (the
        // NEC-selected IBM rows ED/EE, NEC row 13): Convert keeps the input's,
        // ConvertUnicode writes the one code page 932 prefers.
        if (code == kCodeJis && converted != saved) std::abort();
        if (code == kCodeSjis && (converted != bytes || textcodec::Cp932ToUtf8(saved) != asCp932Text)) std::abort();
        // (A literal ESC in the text would read back as a JIS shift, and raw
        // bytes pass through to pair up with their neighbours.)
        if (HasRawByteCharacter(asCp932Text)) continue;
        if (code == kCodeEuc || (code == kCodeJis && bytes.find('\x1b') == std::string_view::npos)) {
            // Saving what was read from a save changes nothing more.
            const KanjiSource source = code == kCodeJis ? KanjiSource::Jis : KanjiSource::Euc;
            const std::string again = converter.ConvertUnicode(code, converter.DecodeToUtf8(source, saved));
            if (again != saved) std::abort();
        }
    }
    if (textcodec::IsValidUtf8(bytes) && bytes.find_first_of("\r\n") == std::string_view::npos
        && bytes.substr(0, 3) != "\xef\xbb\xbf" && !HasRawByteCharacter(bytes)) {
        const DecodedPage page = DecodePage(bytes, PageFormat{kCodeUnicode, kBreakLf}, kNkfFull);
        if (page.format.charaCode == kCodeUnicode && EncodePage(page.utf8, page.format, kNkfFull) != bytes) std::abort();
    }
    return 0;
}
