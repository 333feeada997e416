/*
 * Converts between code page 932 text and ISO-2022-JP. Encode switches escape modes as it goes and
 * writes each double-byte character as its JIS X 0208 code, found through a table built once from
 * iconv; it writes a character with no JIS code as "&#N;" in ASCII mode, and passes the positions
 * listed in `raw` through unchanged. Decode follows the escape sequences and rebuilds EUC-JP bytes
 * in a buffer that iconv turns into UTF-8. It writes bytes outside JIS in the raw-byte form.
 * HasEscapeAt, EscapeLength and IsAsciiShift look things up in the same shift table that Decode
 * uses.
 */
#include "editor/JisCodec.h"

#include "base/Cp932.h"
#include "editor/IconvText.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <bitset>
#include <optional>

namespace jiscodec {
namespace {

using namespace iconvtext;

// JIS output is computed from the Shift_JIS code itself rather than through
// Unicode: code page 932 maps some JIS X 0208 codes to other code points than
// ISO-2022-JP does ("～" U+FF5E against U+301C, "−", "¢", "£", "¬", "∥"), and a
// trip through Unicode would turn those common characters into references.
// Which JIS X 0208 codes exist is taken from iconv's own ISO-2022-JP table.

constexpr int kJisCells = 94;

class JisTable {
public:
    // Decodes ESC $ B followed by each row and cell pair on its own, and marks a cell only when it
    // gives exactly one character. If iconv cannot open the conversion, the table stays empty.
    JisTable()
    {
        const Iconv dec(kUcs4, kJis);
        if (!dec.ok()) return;
        for (int row = 0; row < kJisCells; ++row) {
            for (int cell = 0; cell < kJisCells; ++cell) {
                const char in[5] = {'\x1b', '$', 'B', static_cast<char>(0x21 + row), static_cast<char>(0x21 + cell)};
                char32_t c = 0;
                bool incomplete = false;
                if (DecodeExactly(dec.get(), std::string_view(in, 5), c, incomplete)) valid_.set(row * kJisCells + cell);
            }
        }
        // With no valid cell, ok() is false and Encode refuses to run, so it never writes every
        // kanji as a reference.
        ok_ = valid_.any();
    }
    bool ok() const { return ok_; }

    // The JIS X 0208 code of a Shift_JIS double-byte character, false when
    // it has none (NEC row 13, IBM extensions, user-defined area).
    bool ToJis(unsigned char s1, unsigned char s2, unsigned char& j1, unsigned char& j2) const
    {
        // Each lead byte covers two JIS rows. For example, s1 0x88 with s2 0x9F gives row
        // (0x88-0x81)*2 = 14, then 15 because s2 >= 0x9F, and cell 0, so the result is j1 0x30, j2
        // 0x21. Lead bytes from 0xE0 start at row (0xE0-0xC1)*2 = 62.
        int row = (s1 - (s1 <= 0x9F ? 0x81 : 0xC1)) * 2;
        int cell;
        if (s2 >= 0x9F) {
            ++row;
            cell = s2 - 0x9F;
        } else {
            // Trail bytes 0x40-0x7E give cells 0-62. Trail bytes 0x80-0x9E step over the unused
            // 0x7F and give cells 63-93 (0x80-0x41 = 63).
            cell = s2 - (s2 >= 0x80 ? 0x41 : 0x40);
        }
        // Lead bytes from 0xF0 give row 94 or more, and trail bytes below 0x40 give a negative
        // cell; both are refused here along with codes that iconv did not accept.
        if (row >= kJisCells || cell < 0 || cell >= kJisCells || !valid_.test(row * kJisCells + cell)) return false;
        j1 = static_cast<unsigned char>(0x21 + row);
        j2 = static_cast<unsigned char>(0x21 + cell);
        return true;
    }

private:
    std::bitset<kJisCells * kJisCells> valid_;
    bool ok_ = false;
};

const JisTable& Jis()
{
    // A function-local static is built on the first call only, so the 94x94 scan runs once per
    // process.
    static const JisTable table;
    return table;
}

constexpr std::string_view kEscAscii = "\x1b(B";
constexpr std::string_view kEscKanji = "\x1b$B";
constexpr std::string_view kEscKana = "\x1b(I";

// The code Windows writes for the character of a double-byte code, when that
// is another code: the NEC row 13 and IBM duplicates of JIS X 0208 characters
// ("87 90" for "≒" is "81 E0").
bool PreferredCode(unsigned char s1, unsigned char s2, unsigned char& p1, unsigned char& p2)
{
    const char pair[2] = {static_cast<char>(s1), static_cast<char>(s2)};
    // A round trip through UTF-8 gives the code that the character maps back to. Only a two-byte
    // result that differs from the input counts as a preferred code.
    const std::optional<std::string> utf8 = textcodec::Cp932ToUtf8Strict(std::string_view(pair, 2));
    if (!utf8) return false;
    const std::string code = textcodec::Utf8ToCp932(*utf8);
    if (code.size() != 2 || code == std::string_view(pair, 2)) return false;
    p1 = static_cast<unsigned char>(code[0]);
    p2 = static_cast<unsigned char>(code[1]);
    return true;
}

} // namespace

bool Encode(std::string_view in, std::string& out, bool kanaShift, const std::vector<std::size_t>& raw)
{
    // `raw` must be in ascending order: this iterator only moves forward as i grows.
    auto nextRaw = raw.begin();
    const JisTable& table = Jis();
    const Iconv decoder(kUcs4, kCp932);
    // A failure returns before `out` is cleared, so the caller's string is kept.
    if (!table.ok() || !decoder.ok()) return false;
    out.clear();
    OutBuffer buf(out);
    buf.Reserve(in.size() + in.size() / 4 + 64);
    // Starting in ASCII mode means leading ASCII gets no escape; text that begins with kanji
    // starts with ESC $ B.
    enum { Ascii, Kanji, Kana } mode = Ascii;
    auto shift = [&](decltype(mode) to, std::string_view escape) {
        if (mode != to) buf.Put(escape);
        mode = to;
    };
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            std::size_t end = i + 1;
            while (end < in.size() && static_cast<unsigned char>(in[end]) < 0x80) ++end;
            shift(Ascii, kEscAscii);
            buf.Put(in.substr(i, end - i));
            i = end;
            continue;
        }
        while (nextRaw != raw.end() && *nextRaw < i) ++nextRaw;
        // A byte listed in `raw` goes out unchanged in ASCII mode.
        if (nextRaw != raw.end() && *nextRaw == i) {
            shift(Ascii, kEscAscii);
            buf.Put(static_cast<char>(b));
            ++i;
            continue;
        }
        // When the next byte is listed in `raw`, the pair is not treated as double-byte, and only
        // the lead byte is decoded below.
        const bool rawTrail = nextRaw != raw.end() && *nextRaw == i + 1;
        unsigned char j1, j2, p1, p2;
        if (!rawTrail && cp932::CharLengthAt(in, i) == 2) {
            const unsigned char s2 = static_cast<unsigned char>(in[i + 1]);
            // If there is no direct JIS code, it tries the duplicate that Windows prefers and uses
            // that duplicate's JIS code.
            if (table.ToJis(b, s2, j1, j2) || (PreferredCode(b, s2, p1, p2) && table.ToJis(p1, p2, j1, j2))) {
                shift(Kanji, kEscKanji);
                buf.Put(static_cast<char>(j1));
                buf.Put(static_cast<char>(j2));
                i += 2;
                continue;
            }
        }
        // With kanaShift, half-width kana go out as 7-bit bytes under ESC ( I; for example, 0xB1
        // becomes 0x31.
        if (b >= 0xA1 && b <= 0xDF && kanaShift) {
            shift(Kana, kEscKana);
            buf.Put(static_cast<char>(b & 0x7F));
            ++i;
            continue;
        }
        shift(Ascii, kEscAscii);
        std::size_t len = 1;
        char32_t c = 0;
        // Without kanaShift, 0xB1 becomes "&#65393;" (0xFF61 + 0x10).
        if (b >= 0xA1 && b <= 0xDF) { // half-width kana, frequent enough to skip iconv
            buf.PutNcr(0xFF61 + (b - 0xA1));
        } else if (DecodeOneChar(decoder.get(), in.substr(i, rawTrail ? 1 : 2), len, c)) {
            buf.PutNcr(c);
        } else {
            len = 1;
            buf.Put(static_cast<char>(b));
        }
        i += len;
    }
    // The output always ends in ASCII mode. Text that ends in kanji or kana gets a closing ESC (
    // B, and an all-ASCII text gets no escape at all.
    shift(Ascii, kEscAscii);
    return true;
}

namespace {

enum Mode { Ascii, Kanji, Kanji0212, Kana };
struct Shift {
    std::string_view esc;
    Mode to;
};
constexpr Shift kShifts[] = {{"\x1b$B", Kanji}, {"\x1b$@", Kanji}, {"\x1b$(D", Kanji0212},
                             {"\x1b(B", Ascii}, {"\x1b(J", Ascii}, {"\x1b(I", Kana}};

const Shift* ShiftAt(std::string_view text, std::size_t i)
{
    const auto it = std::find_if(std::begin(kShifts), std::end(kShifts),
                                 [&](const Shift& s) { return text.compare(i, s.esc.size(), s.esc) == 0; });
    return it == std::end(kShifts) ? nullptr : it;
}

} // namespace

bool HasEscapeAt(std::string_view text, std::size_t i)
{
    const Shift* s = ShiftAt(text, i);
    // Decode accepts the JIS X 0212 shift, but this function reports false for it.
    return s != nullptr && s->to != Kanji0212;
}

std::size_t EscapeLength(std::string_view text, std::size_t i)
{
    const Shift* s = ShiftAt(text, i);
    return s ? s->esc.size() : 0;
}

bool IsAsciiShift(std::string_view escape)
{
    // Only the start of `escape` is matched, so bytes after a known shift are ignored.
    const Shift* s = ShiftAt(escape, 0);
    return s != nullptr && s->to == Ascii;
}

// By way of the EUC form of each JIS code.
bool Decode(std::string_view in, std::string& out, bool& usedKana)
{
    const Iconv toUtf8(kUtf8, EucName());
    if (!toUtf8.ok()) return false;
    usedKana = false;
    out.clear();
    std::string euc;
    euc.reserve(in.size() + in.size() / 8 + 16);
    // Flushing before each raw byte keeps the output in input order.
    auto flush = [&] {
        DecodeAppend(toUtf8.get(), euc, out);
        euc.clear();
    };
    Mode mode = Ascii;
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (b == 0x1b) {
            if (const Shift* s = ShiftAt(in, i)) {
                mode = s->to;
                usedKana = usedKana || mode == Kana;
                i += s->esc.size();
                continue;
            }
        }
        // An ESC that starts no known shift ends up here with bytes from 0x80, and is kept in the
        // raw-byte form.
        if (b >= 0x80 || b == 0x1b) { // not JIS at all: the byte stays as it is
            flush();
            OutBuffer buf(out);
            buf.PutRawByte(b);
            ++i;
            continue;
        }
        const bool graphic = b >= 0x21 && b <= 0x7e;
        // A pair of graphic bytes becomes EUC by setting the high bit (0x30 0x21 becomes 0xB0
        // 0xA1), and JIS X 0212 adds a 0x8F prefix. A lone graphic byte at the end, or one before
        // a non-graphic byte, falls through as a single byte.
        if ((mode == Kanji || mode == Kanji0212) && graphic && i + 1 < in.size()
            && static_cast<unsigned char>(in[i + 1]) >= 0x21 && static_cast<unsigned char>(in[i + 1]) <= 0x7e) {
            if (mode == Kanji0212) euc.push_back('\x8f');
            euc.push_back(static_cast<char>(b | 0x80));
            euc.push_back(static_cast<char>(in[i + 1] | 0x80));
            i += 2;
            continue;
        }
        // In kana mode, 0x31 becomes 0x8E 0xB1.
        if (mode == Kana && b >= 0x21 && b <= 0x5f) {
            euc.push_back('\x8e');
            euc.push_back(static_cast<char>(b | 0x80));
        } else {
            // Everything else is copied as it is: ASCII mode, control bytes, spaces, and unpaired
            // bytes in kanji mode.
            euc.push_back(static_cast<char>(b));
        }
        ++i;
    }
    flush();
    return true;
}

} // namespace jiscodec
