#include "editor/KanjiConverter.h"

#include "editor/Cp932.h"
#include "editor/TextCodec.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <optional>
#include <uchardet.h>

namespace {

constexpr char kCp932[] = "CP932";
constexpr char kUcs4[] = "UCS-4LE";
constexpr char kJis[] = "ISO-2022-JP";
constexpr char kUtf8[] = "UTF-8";

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

bool CanOpen(const char* to, const char* from) { return Iconv(to, from).ok(); }

// glibc's EUC-JP-MS holds every code page 932 character (NEC and IBM rows,
// user-defined area); plain EUC-JP is the fall-back of an iconv without it.
const char* EucName()
{
    static const char* const name = CanOpen("EUC-JP-MS", kCp932) ? "EUC-JP-MS" : "EUC-JP";
    return name;
}

// Decodes all of `in` with `toUcs4` (source code -> UCS-4LE); true when it
// makes exactly one character.
bool DecodeExactly(iconv_t toUcs4, std::string_view in, char32_t& c, bool& incomplete)
{
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    unsigned char buf[8];
    char* op = reinterpret_cast<char*>(buf);
    std::size_t ol = sizeof buf;
    iconv(toUcs4, nullptr, nullptr, nullptr, nullptr);
    incomplete = false;
    if (iconv(toUcs4, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
        incomplete = errno == EINVAL;
        return false;
    }
    if (il != 0 || sizeof buf - ol != 4) return false;
    c = buf[0] | buf[1] << 8 | buf[2] << 16 | static_cast<char32_t>(buf[3]) << 24;
    return true;
}

// Decodes the one character at the start of `in`. False when the bytes there
// are no character of the source code.
bool DecodeOneChar(iconv_t toUcs4, std::string_view in, std::size_t& len, char32_t& c)
{
    for (std::size_t n = 1; n <= std::min<std::size_t>(4, in.size()); ++n) {
        bool incomplete = false;
        if (DecodeExactly(toUcs4, in.substr(0, n), c, incomplete)) {
            len = n;
            return true;
        }
        if (!incomplete) return false;
    }
    return false;
}

// Output buffer written in place: grows by large steps, never per character.
class OutBuffer {
public:
    explicit OutBuffer(std::string& out) : out_(out), used_(out.size()) {}
    ~OutBuffer() { out_.resize(used_); }
    OutBuffer(const OutBuffer&) = delete;
    OutBuffer& operator=(const OutBuffer&) = delete;

    void Reserve(std::size_t more)
    {
        if (out_.size() - used_ < more) out_.resize(std::max(used_ + more, out_.size() + out_.size() / 2 + 4096));
    }
    char* Cursor() { return out_.data() + used_; }
    std::size_t Room() const { return out_.size() - used_; }
    void Advance(std::size_t n) { used_ += n; }
    void Put(char b)
    {
        Reserve(1);
        out_[used_++] = b;
    }
    void Put(std::string_view s)
    {
        Reserve(s.size());
        std::memcpy(Cursor(), s.data(), s.size());
        used_ += s.size();
    }
    void PutNcr(char32_t c)
    {
        Reserve(16);
        char* p = Cursor();
        *p++ = '&';
        *p++ = '#';
        p = std::to_chars(p, p + 10, static_cast<std::uint32_t>(c)).ptr;
        *p++ = ';';
        used_ = static_cast<std::size_t>(p - out_.data());
    }

private:
    std::string& out_;
    std::size_t used_;
};

// Converts all of `in` with `cd`, appending to `out`. A character the target
// cannot hold becomes "&#N;" (`decoder` reads it as a code point from the
// source); a byte the source cannot decode goes through as it is, so the
// caller's raw bytes survive. The input is handed to iconv in one piece.
void ConvertAppend(iconv_t cd, iconv_t decoder, std::string_view in, std::string& out)
{
    OutBuffer buf(out);
    buf.Reserve(in.size() + in.size() / 2 + 64);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (il > 0) {
        char* op = buf.Cursor();
        std::size_t ol = buf.Room();
        const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        buf.Advance(buf.Room() - ol);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            buf.Reserve(il * 2 + 4096);
            continue;
        }
        std::size_t len = 0;
        char32_t c = 0;
        if (DecodeOneChar(decoder, std::string_view(ip, il), len, c)) {
            buf.PutNcr(c);
        } else {
            len = 1;
            buf.Put(*ip);
        }
        ip += len;
        il -= len;
    }
    for (;;) { // a stateful target closes its last shift here
        buf.Reserve(16);
        char* op = buf.Cursor();
        std::size_t ol = buf.Room();
        const std::size_t r = iconv(cd, nullptr, nullptr, &op, &ol);
        buf.Advance(buf.Room() - ol);
        if (r != static_cast<std::size_t>(-1) || errno != E2BIG) break;
    }
}

// One whole-text conversion with the fall-back of the design: when iconv
// cannot open it, the caller gets no value and keeps the text.
bool ConvertWhole(const char* to, const char* from, std::string_view in, std::string& out)
{
    const Iconv cd(to, from);
    const Iconv decoder(kUcs4, from);
    if (!cd.ok() || !decoder.ok()) return false;
    out.clear();
    ConvertAppend(cd.get(), decoder.get(), in, out);
    return true;
}

bool IsValidIn(const char* code, std::string_view text)
{
    const Iconv cd(kUcs4, code);
    if (!cd.ok()) return false;
    char scratch[65536];
    char* ip = const_cast<char*>(text.data());
    std::size_t il = text.size();
    while (il > 0) {
        char* op = scratch;
        std::size_t ol = sizeof scratch;
        if (iconv(cd.get(), &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) break;
        if (errno == EINVAL) return true; // an incomplete character at the end
        if (errno != E2BIG) return false;
    }
    return true;
}

// ---- ISO-2022-JP ----------------------------------------------------------
//
// JIS output is computed from the Shift_JIS code itself rather than through
// Unicode: code page 932 maps some JIS X 0208 codes to other code points than
// ISO-2022-JP does ("～" U+FF5E against U+301C, "−", "¢", "£", "¬", "∥"), and a
// trip through Unicode would turn those common characters into references.
// Which JIS X 0208 codes exist is taken from iconv's own ISO-2022-JP table.

constexpr int kJisCells = 94;

class JisTable {
public:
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
        ok_ = valid_.any();
    }
    bool ok() const { return ok_; }

    // The JIS X 0208 code of a Shift_JIS double-byte character, false when
    // it has none (NEC row 13, IBM extensions, user-defined area).
    bool ToJis(unsigned char s1, unsigned char s2, unsigned char& j1, unsigned char& j2) const
    {
        int row = (s1 - (s1 <= 0x9F ? 0x81 : 0xC1)) * 2;
        int cell;
        if (s2 >= 0x9F) {
            ++row;
            cell = s2 - 0x9F;
        } else {
            cell = s2 - (s2 >= 0x80 ? 0x41 : 0x40);
        }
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
    const std::optional<std::string> utf8 = textcodec::Cp932ToUtf8Strict(std::string_view(pair, 2));
    if (!utf8) return false;
    const std::string code = textcodec::Utf8ToCp932(*utf8);
    if (code.size() != 2 || code == std::string_view(pair, 2)) return false;
    p1 = static_cast<unsigned char>(code[0]);
    p2 = static_cast<unsigned char>(code[1]);
    return true;
}

// Shift_JIS to ISO-2022-JP. Every control character (and so every line end)
// is written in ASCII mode, as iconv does; the text ends in ASCII mode.
// Half-width kana become references, or with `kanaShift` the JIS X 0201
// kana of ESC ( I, which a page read in that form keeps.
bool EncodeJis(std::string_view in, std::string& out, bool kanaShift)
{
    const JisTable& table = Jis();
    const Iconv decoder(kUcs4, kCp932);
    if (!table.ok() || !decoder.ok()) return false;
    out.clear();
    OutBuffer buf(out);
    buf.Reserve(in.size() + in.size() / 4 + 64);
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
        unsigned char j1, j2, p1, p2;
        if (cp932::CharLengthAt(in, i) == 2) {
            const unsigned char s2 = static_cast<unsigned char>(in[i + 1]);
            if (table.ToJis(b, s2, j1, j2) || (PreferredCode(b, s2, p1, p2) && table.ToJis(p1, p2, j1, j2))) {
                shift(Kanji, kEscKanji);
                buf.Put(static_cast<char>(j1));
                buf.Put(static_cast<char>(j2));
                i += 2;
                continue;
            }
        }
        if (b >= 0xA1 && b <= 0xDF && kanaShift) {
            shift(Kana, kEscKana);
            buf.Put(static_cast<char>(b & 0x7F));
            ++i;
            continue;
        }
        shift(Ascii, kEscAscii);
        std::size_t len = 1;
        char32_t c = 0;
        if (b >= 0xA1 && b <= 0xDF) { // half-width kana, frequent enough to skip iconv
            buf.PutNcr(0xFF61 + (b - 0xA1));
        } else if (DecodeOneChar(decoder.get(), in.substr(i, 2), len, c)) {
            buf.PutNcr(c);
        } else {
            len = 1;
            buf.Put(static_cast<char>(b));
        }
        i += len;
    }
    shift(Ascii, kEscAscii);
    return true;
}

bool HasJisEscapeAt(std::string_view text, std::size_t i)
{
    static constexpr std::string_view kEscapes[] = {"\x1b$B", "\x1b$@", "\x1b(J", "\x1b(B", "\x1b(I"};
    return std::any_of(std::begin(kEscapes), std::end(kEscapes),
                       [&](std::string_view e) { return text.compare(i, e.size(), e) == 0; });
}

void AppendRawByte(OutBuffer& buf, unsigned char b)
{
    const char32_t c = textcodec::kRawBytePlane + b;
    buf.Put(static_cast<char>(0xE0 | (c >> 12)));
    buf.Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    buf.Put(static_cast<char>(0x80 | (c & 0x3F)));
}

// Decodes all of `in` with `toUtf8` (a stateless source code), appending to
// `out`; a byte that is no character of the source, or an incomplete one at
// the end, becomes U+F700 + byte, as in the editor, so nothing is lost.
void DecodeAppend(iconv_t toUtf8, std::string_view in, std::string& out)
{
    OutBuffer buf(out);
    buf.Reserve(in.size() * 3 / 2 + 64);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
    while (il > 0) {
        char* op = buf.Cursor();
        std::size_t ol = buf.Room();
        const std::size_t r = iconv(toUtf8, &ip, &il, &op, &ol);
        buf.Advance(buf.Room() - ol);
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            buf.Reserve(il * 3 + 4096);
            continue;
        }
        AppendRawByte(buf, static_cast<unsigned char>(*ip));
        ++ip;
        --il;
        iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
    }
}

// ISO-2022-JP (with the half-width kana of ESC ( I, which glibc's decoder
// does not know, and JIS X 0212 of ESC $ ( D) to UTF-8, by way of the EUC
// form of each JIS code. `usedKana` tells whether ESC ( I occurred.
bool DecodeJis(std::string_view in, std::string& out, bool& usedKana)
{
    const Iconv toUtf8(kUtf8, EucName());
    if (!toUtf8.ok()) return false;
    usedKana = false;
    out.clear();
    std::string euc;
    euc.reserve(in.size() + in.size() / 8 + 16);
    auto flush = [&] {
        DecodeAppend(toUtf8.get(), euc, out);
        euc.clear();
    };
    enum { Ascii, Kanji, Kanji0212, Kana } mode = Ascii;
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (b == 0x1b) {
            struct Shift { std::string_view esc; decltype(mode) to; };
            static constexpr Shift kShifts[] = {{"\x1b$B", Kanji}, {"\x1b$@", Kanji}, {"\x1b$(D", Kanji0212},
                                                {"\x1b(B", Ascii}, {"\x1b(J", Ascii}, {"\x1b(I", Kana}};
            const auto it = std::find_if(std::begin(kShifts), std::end(kShifts),
                                         [&](const Shift& s) { return in.compare(i, s.esc.size(), s.esc) == 0; });
            if (it != std::end(kShifts)) {
                mode = it->to;
                usedKana = usedKana || mode == Kana;
                i += it->esc.size();
                continue;
            }
        }
        if (b >= 0x80) { // not JIS at all: the byte stays as it is
            flush();
            OutBuffer buf(out);
            AppendRawByte(buf, b);
            ++i;
            continue;
        }
        const bool graphic = b >= 0x21 && b <= 0x7e;
        if ((mode == Kanji || mode == Kanji0212) && graphic && i + 1 < in.size()
            && static_cast<unsigned char>(in[i + 1]) >= 0x21 && static_cast<unsigned char>(in[i + 1]) <= 0x7e) {
            if (mode == Kanji0212) euc.push_back('\x8f');
            euc.push_back(static_cast<char>(b | 0x80));
            euc.push_back(static_cast<char>(in[i + 1] | 0x80));
            i += 2;
            continue;
        }
        if (mode == Kana && b >= 0x21 && b <= 0x5f) {
            euc.push_back('\x8e');
            euc.push_back(static_cast<char>(b | 0x80));
        } else {
            euc.push_back(static_cast<char>(b));
        }
        ++i;
    }
    flush();
    return true;
}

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

bool CodeAllowed(int code, int nkfState)
{
    return nkfState != kNkfMissing && (code != kCodeUnicode || nkfState == kNkfFull);
}

// UTF-8 as the editor holds it, with the raw bytes (U+F700 + byte) written
// back as the bytes they stand for.
std::string Utf8WithRawBytes(std::string_view utf8)
{
    // U+F700..U+F7FF are EF 9C 80 .. EF 9F BF.
    auto rawAt = [&](std::size_t i) {
        return i + 2 < utf8.size() && utf8[i] == '\xEF' && static_cast<unsigned char>(utf8[i + 1]) >= 0x9C
               && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    };
    std::size_t first = utf8.find('\xEF');
    while (first != std::string_view::npos && !rawAt(first)) first = utf8.find('\xEF', first + 1);
    if (first == std::string_view::npos) return std::string(utf8);
    std::string out(utf8.substr(0, first));
    out.reserve(utf8.size());
    for (std::size_t i = first; i < utf8.size();) {
        if (rawAt(i)) {
            char32_t c = 0;
            textcodec::DecodeUtf8(utf8, i, c);
            out.push_back(static_cast<char>(c - textcodec::kRawBytePlane));
            i += 3;
        } else {
            out.push_back(utf8[i++]);
        }
    }
    return out;
}

// EUC-JP from the editor's text: the characters code page 932 holds go the
// way a Shift_JIS page goes (so such a page converts exactly as before); a
// character it lacks but EUC-JP holds (JIS X 0212) is written in EUC-JP, and
// any other becomes "&#N;".
bool EncodeEucFromUtf8(std::string_view utf8, std::string& out)
{
    const Iconv fromCp932(EucName(), kCp932);
    const Iconv decoder(kUcs4, kCp932);
    const Iconv fromUtf8(EucName(), kUtf8);
    const Iconv toUtf8(kUtf8, EucName());
    if (!fromCp932.ok() || !decoder.ok() || !fromUtf8.ok() || !toUtf8.ok()) return false;
    // Only a character that comes back as itself: iconv also writes
    // look-alikes ("¥" as "\").
    auto encodes = [&](std::string_view one, std::string& bytes) {
        auto run = [](iconv_t cd, std::string_view in, std::string& out) {
            std::string copy(in);
            char* ip = copy.data();
            std::size_t il = copy.size();
            char buf[16];
            char* op = buf;
            std::size_t ol = sizeof buf;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return false;
            out.assign(buf, sizeof buf - ol);
            return true;
        };
        std::string back;
        return run(fromUtf8.get(), one, bytes) && run(toUtf8.get(), bytes, back) && back == one;
    };
    out.clear();
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end > runStart) ConvertAppend(fromCp932.get(), decoder.get(), textcodec::Utf8ToCp932(utf8.substr(runStart, end - runStart)), out);
    };
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = textcodec::DecodeUtf8(utf8, i, c);
        if (n == 0 || textcodec::HasCp932Code(c)) {
            i += n == 0 ? 1 : n;
            continue;
        }
        flushRun(i);
        std::string bytes;
        if (encodes(utf8.substr(i, n), bytes)) out += bytes;
        else out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
        i += n;
        runStart = i;
    }
    flushRun(utf8.size());
    return true;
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

std::string CKanjiConverter::Convert(int code, const std::string& text) const
{
    if (code < kCodeSjis || code > kCodeUnicode) code = kCodeSjis;
    if (code == kCodeSjis || !CodeAllowed(code, nkfState_)) return text;
    std::string out;
    bool done = false;
    switch (code) {
    case kCodeEuc: done = ConvertWhole(EucName(), kCp932, text, out); break;
    case kCodeJis: done = EncodeJis(text, out, false); break;
    default: done = ConvertWhole(kUtf8, kCp932, text, out); break;
    }
    return done ? out : text;
}

std::string CKanjiConverter::ConvertUnicode(int code, std::string_view utf8, bool jisKanaShift) const
{
    if (code < kCodeSjis || code > kCodeUnicode || !CodeAllowed(code, nkfState_)) code = kCodeSjis;
    std::string out;
    switch (code) {
    case kCodeUnicode: return Utf8WithRawBytes(utf8);
    case kCodeEuc:
        if (EncodeEucFromUtf8(utf8, out)) return out;
        break;
    case kCodeJis:
        if (EncodeJis(textcodec::Utf8ToCp932(utf8), out, jisKanaShift)) return out;
        break;
    default: break;
    }
    return textcodec::Utf8ToCp932(utf8);
}

KanjiSource CKanjiConverter::DetectSourceCode(std::string_view text)
{
    bool nonAscii = false;
    bool jisEscape = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) nonAscii = true;
        else if (b == 0x1b && !jisEscape) jisEscape = HasJisEscapeAt(text, i);
    }
    if (jisEscape) return KanjiSource::Jis;
    if (!nonAscii) return std::find(text.begin(), text.end(), '\x1b') == text.end() ? KanjiSource::Ascii
                                                                                   : KanjiSource::Cp932;
    if (IsUtf8Piece(text)) return KanjiSource::Utf8;
    const bool cp932 = IsValidPiece(kCp932, text);
    const bool euc = IsValidPiece(EucName(), text);
    if (euc && (!cp932 || AmbiguousTextIsEuc(text))) return KanjiSource::Euc;
    return KanjiSource::Cp932;
}

std::string CKanjiConverter::DecodeToUtf8(KanjiSource source, std::string_view text, bool* usedKanaShift) const
{
    bool kana = false;
    std::string out;
    if (nkfState_ != kNkfMissing) {
        switch (source) {
        case KanjiSource::Ascii:
        case KanjiSource::Cp932: break;
        case KanjiSource::Jis:
            if (DecodeJis(text, out, kana)) {
                if (usedKanaShift) *usedKanaShift = kana;
                return out;
            }
            break;
        case KanjiSource::Euc: {
            const Iconv toUtf8(kUtf8, EucName());
            if (!toUtf8.ok()) break;
            DecodeAppend(toUtf8.get(), text, out);
            return out;
        }
        case KanjiSource::Utf8: {
            if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
            // A well-formed page is already the editor's form; anything else
            // keeps its stray bytes as raw bytes.
            if (textcodec::IsValidUtf8(text)) return std::string(text);
            // Not through iconv: glibc passes the old five- and six-byte
            // forms, which are no UTF-8.
            {
                OutBuffer buf(out);
                for (std::size_t i = 0; i < text.size();) {
                    char32_t c = 0;
                    const std::size_t n =
                        static_cast<unsigned char>(text[i]) < 0x80 ? 1 : textcodec::DecodeUtf8(text, i, c);
                    if (n == 0) {
                        AppendRawByte(buf, static_cast<unsigned char>(text[i++]));
                    } else {
                        buf.Put(text.substr(i, n));
                        i += n;
                    }
                }
            }
            return out;
        }
        }
    }
    return textcodec::Cp932ToUtf8(text);
}

std::string CKanjiConverter::ConvertToCp932Detected(const std::string& text) const
{
    if (nkfState_ == kNkfMissing) return text;
    const KanjiSource source = DetectSourceCode(text);
    if (source == KanjiSource::Ascii || source == KanjiSource::Cp932) return text;
    return textcodec::Utf8ToCp932(DecodeToUtf8(source, text));
}

int ProbeNkfState(const std::function<bool(const char* to, const char* from)>& canOpen)
{
    auto both = [&](const char* other) { return canOpen(other, kCp932) && canOpen(kCp932, other); };
    const bool euc = both("EUC-JP-MS") || both("EUC-JP");
    if (!euc || !both(kJis)) return kNkfMissing;
    return both(kUtf8) ? kNkfFull : kNkfNoUtf8;
}

int ProbeNkfState() { return ProbeNkfState(CanOpen); }
