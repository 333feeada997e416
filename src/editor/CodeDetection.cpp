#include "editor/KanjiConverter.h"

#include "base/Cp932.h"
#include "base/RunBeside.h"
#include "editor/IconvText.h"
#include "editor/JisCodec.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// What one reading of the bytes makes of them: characters beyond ASCII, bytes
// that are no character of the code, and characters rare in real pages. A
// byte cut off at the very start or end is no evidence either way: a piece
// may be cut anywhere, and a page may have lost its last byte.
struct Evidence {
    int chars = 0;
    int stray = 0;
    int rare = 0;
    // The scan stopped early: the bytes are plainly not in this code.
    bool Hopeless() const { return stray >= 64 && stray * 16 > chars; }
};

// Skips to the next byte beyond ASCII, eight bytes at a time: most of a page
// is markup.
std::size_t NextHigh(std::string_view text, std::size_t i)
{
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ULL) break;
        i += 8;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

Evidence ScanUtf8(std::string_view text)
{
    Evidence e;
    std::size_t i = 0;
    while (i < 3 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    for (i = NextHigh(text, i); i < text.size(); i = NextHigh(text, i)) {
        char32_t c = 0;
        const std::size_t n = textcodec::DecodeUtf8(text, i, c);
        if (n > 0) {
            ++e.chars;
            i += n;
            continue;
        }
        // A lead byte whose character the end cuts short.
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const std::size_t need = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        bool cut = need > 0 && i + need > text.size();
        for (std::size_t k = i + 1; cut && k < text.size(); ++k)
            cut = (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
        if (cut) break;
        ++e.stray;
        ++i;
        if (e.Hopeless()) break;
    }
    return e;
}

// ScanUtf8 of the whole text. A large text's halves are scanned at once. Where both
// are clean, so is the whole, with their characters together; anything else
// (a stray byte in either half, a second half that starts with a
// continuation byte, which a scan of its own would pass over as the cut-off
// end of a character) is scanned again in one piece: the evidence against a
// reading must be the whole's, early stop included.
Evidence ScanUtf8Whole(std::string_view text)
{
    const std::size_t cut = runbeside::HalvesCut(text);
    if (cut == 0 || (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) return ScanUtf8(text);
    Evidence head, tail;
    runbeside::Run(
        text.size(), [&tail, text, cut] { tail = ScanUtf8(text.substr(cut)); },
        [&head, text, cut] { head = ScanUtf8(text.substr(0, cut)); });
    if (head.stray != 0 || tail.stray != 0) return ScanUtf8(text);
    head.chars += tail.chars;
    head.rare += tail.rare;
    return head;
}

// EUC-JP (with the JIS X 0212 triples of 8F and the kana of 8E). The rows
// JIS X 0208 leaves empty and the user-defined rows count as rare; a JIS X
// 0212 triple counts against rarity: in code page 932 the same bytes are a
// kanji and then a half-width kana or a lead byte, which real Shift_JIS text
// hardly ever makes, while EUC-JP pages with accented letters do.
Evidence ScanEuc(std::string_view text)
{
    auto high = [&](std::size_t k) {
        const unsigned char b = static_cast<unsigned char>(text[k]);
        return b >= 0xA1 && b <= 0xFE;
    };
    Evidence e;
    for (std::size_t i = NextHigh(text, 0); i < text.size(); i = NextHigh(text, i)) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        const std::size_t need = b == 0x8F ? 3 : 2;
        if (i + need > text.size()) {
            bool prefix = b == 0x8E || b == 0x8F || high(i);
            for (std::size_t k = i + 1; prefix && k < text.size(); ++k) prefix = high(k);
            if (prefix) break; // cut at the end
        }
        bool ok = false;
        if (b == 0x8F) {
            ok = high(i + 1) && high(i + 2);
            if (ok) e.rare -= 2;
        } else if (b == 0x8E) {
            const unsigned char t = static_cast<unsigned char>(text[i + 1]);
            ok = t >= 0xA1 && t <= 0xDF;
            if (ok) ++e.rare;
        } else if (high(i) && high(i + 1)) {
            ok = true;
            if ((b >= 0xA9 && b <= 0xAF) || b >= 0xF5) ++e.rare;
        }
        if (ok) {
            ++e.chars;
            i += need;
        } else {
            if (i > 0) ++e.stray;
            ++i;
            if (e.Hopeless()) break;
        }
    }
    return e;
}

// Code page 932: half-width kana and the NEC, IBM and user-defined rows are
// rare; a code the code page leaves undefined is a stray byte.
Evidence ScanCp932(std::string_view text)
{
    const char16_t* const defined = textcodec::Cp932DoubleByteTable(); // once, not a call per character
    Evidence e;
    for (std::size_t i = NextHigh(text, 0); i < text.size(); i = NextHigh(text, i)) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0xA1 && b <= 0xDF) {
            ++e.rare;
            ++i;
            continue;
        }
        if (cp932::IsLeadByte(b)) {
            if (i + 1 == text.size()) break; // cut at the end
            const unsigned char t = static_cast<unsigned char>(text[i + 1]);
            if (cp932::IsTrailByte(t) && defined[b << 8 | t] != 0) {
                ++e.chars;
                if (b >= 0xED) ++e.rare;
                i += 2;
                continue;
            }
        }
        if (i > 0) ++e.stray;
        ++i;
        if (e.Hopeless()) break;
    }
    return e;
}

// Stray bytes weigh as much as this many rare characters.
constexpr int kStrayWeight = 8;

int Cost(const Evidence& e) { return e.stray * kStrayWeight + e.rare; }

// A reading with stray bytes beats one without only when its strays are a
// few among many characters and the clean reading is mostly rare characters:
// a damaged EUC-JP page is often valid Shift_JIS byte for byte, as half-width
// kana, and a damaged UTF-8 page likewise.
bool FewStrays(const Evidence& e) { return e.stray * 16 <= e.chars; }

// Text valid both as code page 932 and as EUC-JP: uchardet's answer, or when
// it names neither (it rarely does for a few characters), the reading with
// fewer rare characters. Short EUC-JP kana or kanji text is valid code page
// 932 as half-width kana.
bool AmbiguousTextIsEuc(std::string_view text, int rareEuc, int rareCp932)
{
    const std::string named = UchardetJapanese(text);
    if (!named.empty()) return named == "EUC-JP";
    return rareEuc < rareCp932;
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
    const Evidence utf8 = ScanUtf8Whole(text);
    if (utf8.stray == 0 && utf8.chars > 0) return KanjiSource::Utf8;
    // A piece may start on the second byte of a character: the reading from
    // the next byte counts too, whichever has fewer strays.
    auto fromEitherStart = [&](Evidence (*scan)(std::string_view)) {
        const Evidence whole = scan(text);
        if (text.size() < 2 || static_cast<unsigned char>(text[0]) < 0x80) return whole;
        const Evidence later = scan(text.substr(1));
        return later.stray < whole.stray ? later : whole;
    };
    // The two readings are independent: a large page's are scanned at once.
    Evidence euc, sjis;
    runbeside::Run(
        text.size(), [&] { sjis = fromEitherStart(ScanCp932); }, [&] { euc = fromEitherStart(ScanEuc); });
    if (euc.stray == 0 && sjis.stray == 0)
        return AmbiguousTextIsEuc(text, euc.rare, sjis.rare) ? KanjiSource::Euc : KanjiSource::Cp932;
    struct Reading {
        KanjiSource source;
        Evidence e;
        bool telling() const { return e.chars > 0 || e.stray > 0 || e.rare > 0; }
    } const readings[] = {{KanjiSource::Cp932, sjis}, {KanjiSource::Euc, euc}, {KanjiSource::Utf8, utf8}};
    const bool anyClean =
        std::any_of(std::begin(readings), std::end(readings), [](const Reading& r) { return r.telling() && r.e.stray == 0; });
    const bool anyHopeful =
        std::any_of(std::begin(readings), std::end(readings), [](const Reading& r) { return r.telling() && !r.e.Hopeless(); });
    // The reading with the least weight of evidence against it; where one
    // reading is clean, a damaged one competes only with few strays.
    const Reading* best = nullptr;
    for (const Reading& r : readings) {
        if (!r.telling() || (anyClean && r.e.stray > 0 && !FewStrays(r.e)) || (anyHopeful && r.e.Hopeless())) continue;
        if (!best || Cost(r.e) < Cost(best->e)) best = &r;
    }
    return best ? best->source : KanjiSource::Cp932;
}
