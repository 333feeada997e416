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

// Shift_JIS to ISO-2022-JP. Every control character (and so every line end)
// is written in ASCII mode, as iconv does; the text ends in ASCII mode.
bool EncodeJis(std::string_view in, std::string& out)
{
    const JisTable& table = Jis();
    const Iconv decoder(kUcs4, kCp932);
    if (!table.ok() || !decoder.ok()) return false;
    out.clear();
    OutBuffer buf(out);
    buf.Reserve(in.size() + in.size() / 4 + 64);
    bool kanji = false;
    auto toAscii = [&] {
        if (kanji) buf.Put(kEscAscii);
        kanji = false;
    };
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            std::size_t end = i + 1;
            while (end < in.size() && static_cast<unsigned char>(in[end]) < 0x80) ++end;
            toAscii();
            buf.Put(in.substr(i, end - i));
            i = end;
            continue;
        }
        unsigned char j1, j2;
        if (cp932::CharLengthAt(in, i) == 2 && table.ToJis(b, static_cast<unsigned char>(in[i + 1]), j1, j2)) {
            if (!kanji) buf.Put(kEscKanji);
            kanji = true;
            buf.Reserve(2);
            char* p = buf.Cursor();
            p[0] = static_cast<char>(j1);
            p[1] = static_cast<char>(j2);
            buf.Advance(2);
            i += 2;
            continue;
        }
        toAscii();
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
    toAscii();
    return true;
}

bool HasJisEscapeAt(std::string_view text, std::size_t i)
{
    static constexpr std::string_view kEscapes[] = {"\x1b$B", "\x1b$@", "\x1b(J", "\x1b(B", "\x1b(I"};
    return std::any_of(std::begin(kEscapes), std::end(kEscapes),
                       [&](std::string_view e) { return text.compare(i, e.size(), e) == 0; });
}

// ISO-2022-JP (with the half-width kana of ESC ( I, which glibc's decoder
// does not know) to code page 932, by way of the EUC form of each JIS code:
// EUC-JP-MS decodes JIS X 0208 codes to the same characters as code page 932.
bool DecodeJis(std::string_view in, std::string& out)
{
    const Iconv cd(kCp932, EucName());
    const Iconv decoder(kUcs4, EucName());
    if (!cd.ok() || !decoder.ok()) return false;
    out.clear();
    std::string euc;
    euc.reserve(in.size() + in.size() / 8 + 16);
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
                i += it->esc.size();
                continue;
            }
        }
        if (b >= 0x80) { // not JIS at all: the byte stays as it is
            ConvertAppend(cd.get(), decoder.get(), euc, out);
            euc.clear();
            out.push_back(static_cast<char>(b));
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
    ConvertAppend(cd.get(), decoder.get(), euc, out);
    return true;
}

// uchardet's answer for text that is valid both as code page 932 and as
// EUC-JP; an empty view when it names neither.
std::string_view UchardetJapanese(std::string_view text)
{
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> ud(uchardet_new(), uchardet_delete);
    if (!ud || uchardet_handle_data(ud.get(), text.data(), text.size()) != 0) return {};
    uchardet_data_end(ud.get());
    const std::string_view name = uchardet_get_charset(ud.get()) ? uchardet_get_charset(ud.get()) : "";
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

int RareInEuc(std::string_view text)
{
    int rare = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
        } else if (b == 0x8E || b == 0x8F) {
            ++rare;
            i += b == 0x8E ? 2 : 3;
        } else {
            if ((b >= 0xA9 && b <= 0xAF) || b >= 0xF5) ++rare;
            i += 2;
        }
    }
    return rare;
}

bool AmbiguousTextIsEuc(std::string_view text)
{
    const std::string_view named = UchardetJapanese(text);
    if (!named.empty()) return named == "EUC-JP";
    return RareInEuc(text) < RareInCp932(text);
}

} // namespace

std::string CKanjiConverter::Convert(int code, const std::string& text) const
{
    if (code < kCodeSjis || code > kCodeUnicode) code = kCodeSjis;
    if (nkfState_ == kNkfMissing || code == kCodeSjis) return text;
    if (code == kCodeUnicode && nkfState_ != kNkfFull) return text;
    std::string out;
    bool done = false;
    switch (code) {
    case kCodeEuc: done = ConvertWhole(EucName(), kCp932, text, out); break;
    case kCodeJis: done = EncodeJis(text, out); break;
    default: done = ConvertWhole(kUtf8, kCp932, text, out); break;
    }
    return done ? out : text;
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
    if (textcodec::IsValidUtf8(text)) return KanjiSource::Utf8;
    const bool cp932 = IsValidIn(kCp932, text);
    const bool euc = IsValidIn(EucName(), text);
    if (euc && (!cp932 || AmbiguousTextIsEuc(text))) return KanjiSource::Euc;
    return KanjiSource::Cp932;
}

std::string CKanjiConverter::ConvertToCp932Detected(const std::string& text) const
{
    if (nkfState_ == kNkfMissing) return text;
    std::string out;
    bool done = false;
    switch (DetectSourceCode(text)) {
    case KanjiSource::Ascii:
    case KanjiSource::Cp932: return text;
    case KanjiSource::Jis: done = DecodeJis(text, out); break;
    case KanjiSource::Euc: done = ConvertWhole(kCp932, EucName(), text, out); break;
    case KanjiSource::Utf8: {
        std::string_view body = text;
        if (body.substr(0, 3) == "\xef\xbb\xbf") body.remove_prefix(3);
        done = ConvertWhole(kCp932, kUtf8, body, out);
        break;
    }
    }
    return done ? out : text;
}

int ProbeNkfState(const std::function<bool(const char* to, const char* from)>& canOpen)
{
    auto both = [&](const char* other) { return canOpen(other, kCp932) && canOpen(kCp932, other); };
    const bool euc = both("EUC-JP-MS") || both("EUC-JP");
    if (!euc || !both(kJis)) return kNkfMissing;
    return both(kUtf8) ? kNkfFull : kNkfNoUtf8;
}

int ProbeNkfState() { return ProbeNkfState(CanOpen); }
