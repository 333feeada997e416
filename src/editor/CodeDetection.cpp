#include "editor/KanjiConverter.h"

#include "base/Cp932.h"
#include "editor/IconvText.h"
#include "editor/JisCodec.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <memory>
#include <uchardet.h>

namespace {

using namespace iconvtext;

// uchardet's answer for text that is valid both as code page 932 and as
// EUC-JP; "" when it names neither. The name is copied: uchardet owns it and
// frees it with the detector.
std::string UchardetJapanese(std::string_view text)
{
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud || uchardet_handle_data(ud.get(), text.data(), text.size()) != 0) return {};
    uchardet_data_end(ud.get());
    const char* charset = uchardet_get_charset(ud.get());
    std::string name = charset ? charset : "";
    if (name == "SHIFT_JIS" || name == "EUC-JP") return name;
    return {};
}

// Characters that are rare in real pages, counted in each reading of the
// same bytes: half-width kana and the NEC, IBM and user-defined rows in code
// page 932; half-width kana, JIS X 0212 and the rows JIS X 0208 leaves empty
// in EUC-JP. Short EUC-JP kana or kanji text is valid code page 932 (as
// half-width kana) and uchardet rarely names a code for a few characters, so
// this decides then.
int RareInCp932(std::string_view text)
{
    int rare = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const std::size_t n = cp932::CharLengthAt(text, i);
        if (b >= 0x80 && (n == 1 || b >= 0xED)) ++rare;
        i += n;
    }
    return rare;
}

// A JIS X 0212 triple (8F and two bytes A1-FE) counts against rarity: in
// code page 932 the same bytes are a kanji and then a half-width kana or a
// lead byte, which real Shift_JIS text hardly ever makes, while EUC-JP pages
// with accented letters do.
int RareInEuc(std::string_view text)
{
    auto high = [&](std::size_t k) { return k < text.size() && static_cast<unsigned char>(text[k]) >= 0xA1; };
    int rare = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
        } else if (b == 0x8F) {
            rare += high(i + 1) && high(i + 2) ? -2 : 1;
            i += 3;
        } else if (b == 0x8E) {
            ++rare;
            i += 2;
        } else {
            if ((b >= 0xA9 && b <= 0xAF) || b >= 0xF5) ++rare;
            i += 2;
        }
    }
    return rare;
}

bool AmbiguousTextIsEuc(std::string_view text)
{
    const std::string named = UchardetJapanese(text);
    if (!named.empty()) return named == "EUC-JP";
    return RareInEuc(text) < RareInCp932(text);
}

// Validity of a piece of text in a code: an incomplete character at the end
// is allowed, since a piece may be cut anywhere.
bool IsValidPiece(const char* code, std::string_view text)
{
    return IsValidIn(code, text) || (text.size() > 1 && IsValidIn(code, text.substr(1)));
}

bool IsUtf8Piece(std::string_view text)
{
    std::size_t start = 0;
    while (start < 3 && start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    std::size_t end = text.size();
    // An incomplete character at the very end: its lead byte and up to two
    // continuation bytes.
    for (std::size_t back = 1; back <= 3 && back <= end - start; ++back) {
        const unsigned char b = static_cast<unsigned char>(text[end - back]);
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
        if (need > back) end -= back;
        break;
    }
    const std::string_view body = text.substr(start, end - start);
    if (!textcodec::IsValidUtf8(body)) return false;
    if (start == 0 && end == text.size()) return true;
    // A cut piece counts only when it holds a whole character beyond ASCII.
    return std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

KanjiSource CKanjiConverter::DetectSourceCode(std::string_view text)
{
    bool jisEscape = false;
    for (std::size_t i = text.find('\x1b'); i != std::string_view::npos && !jisEscape; i = text.find('\x1b', i + 1))
        jisEscape = jiscodec::HasEscapeAt(text, i);
    const bool nonAscii =
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (jisEscape) return KanjiSource::Jis;
    if (!nonAscii) return std::find(text.begin(), text.end(), '\x1b') == text.end() ? KanjiSource::Ascii
                                                                                   : KanjiSource::Cp932;
    if (IsUtf8Piece(text)) return KanjiSource::Utf8;
    const bool cp932 = IsValidPiece(kCp932, text);
    const bool euc = IsValidPiece(EucName(), text);
    if (euc && (!cp932 || AmbiguousTextIsEuc(text))) return KanjiSource::Euc;
    return KanjiSource::Cp932;
}
