#include "base/TextCodec.h"

#include "base/Cp932.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <utility>
#include <vector>

namespace textcodec {
namespace {

// Code page 932 tables, built once from glibc's CP932 converter. Every code
// the code page defines decodes to its character, the NEC and IBM duplicates
// included; a character encodes to the one code Windows writes for it (so a
// duplicate such as EE E0 comes back as FB FC). A few characters that code
// page 932 holds under another code point of the same JIS character (the
// wave dash U+301C for U+FF5E and the like) encode as that character.
struct Tables {
    std::array<char16_t, 256> single{};          // 0 = not a single-byte character (U+0000 handled apart)
    std::vector<char16_t> dbcs = std::vector<char16_t>(65536, 0); // lead << 8 | trail
    std::vector<std::uint16_t> reverse = std::vector<std::uint16_t>(65536, 0); // code point -> code, 0 = none

    Tables()
    {
        iconv_t toU = iconv_open("UTF-16LE", "CP932");
        iconv_t fromU = iconv_open("CP932", "UTF-16LE");
        if (toU == reinterpret_cast<iconv_t>(-1) || fromU == reinterpret_cast<iconv_t>(-1)) return;
        auto decode = [&](const unsigned char* in, std::size_t n) -> char32_t {
            char inBuf[2] = {static_cast<char>(in[0]), n > 1 ? static_cast<char>(in[1]) : '\0'};
            char outBuf[8];
            char* ip = inBuf;
            char* op = outBuf;
            std::size_t il = n, ol = sizeof outBuf;
            iconv(toU, nullptr, nullptr, nullptr, nullptr);
            if (iconv(toU, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || op - outBuf != 2)
                return 0xFFFFFFFF;
            return static_cast<unsigned char>(outBuf[0]) | (static_cast<unsigned char>(outBuf[1]) << 8);
        };
        auto encode = [&](char16_t u) -> std::uint16_t { // the code Windows writes, 0 when none
            char inBuf[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            unsigned char out[2];
            char* ip = inBuf;
            char* op = reinterpret_cast<char*>(out);
            std::size_t il = 2, ol = 2;
            iconv(fromU, nullptr, nullptr, nullptr, nullptr);
            if (iconv(fromU, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) return 0;
            return ol == 1 ? out[0] : static_cast<std::uint16_t>(out[0] << 8 | out[1]);
        };
        auto usable = [](char32_t u) { return u != 0xFFFFFFFF && !(u >= kRawBytePlane && u <= kRawBytePlane + 0xFF); };
        for (int b = 0; b < 256; ++b) {
            if (cp932::IsLeadByte(static_cast<unsigned char>(b))) continue;
            const unsigned char in[1] = {static_cast<unsigned char>(b)};
            const char32_t u = decode(in, 1);
            // A byte that decodes to another byte's character (none in
            // glibc's table, but a one-way entry must never slip in) stays raw.
            if (usable(u) && encode(static_cast<char16_t>(u)) == b) single[b] = static_cast<char16_t>(u);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!cp932::IsTrailByte(static_cast<unsigned char>(trail))) continue;
                const unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                const char32_t u = decode(in, 2);
                if (usable(u) && u != 0) dbcs[lead << 8 | trail] = static_cast<char16_t>(u);
            }
        }
        auto decodes = [&](std::uint16_t code) -> char16_t { return code > 0xFF ? dbcs[code] : single[code]; };
        for (int code = 0; code < 65536; ++code) {
            const char16_t u = code > 0xFF ? dbcs[code] : (code < 256 ? single[code] : 0);
            if (u == 0 || reverse[u] != 0) continue;
            const std::uint16_t preferred = encode(u);
            if (preferred != 0 && decodes(preferred) == u) reverse[u] = preferred;
        }
        // One JIS character, two code points: the form code page 932 lacks
        // takes the code of the form it has.
        static constexpr std::pair<char16_t, char16_t> kSameJisCharacter[] = {
            {0x301C, 0xFF5E}, {0x2212, 0xFF0D}, {0x2016, 0x2225}, {0x00A2, 0xFFE0},
            {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015}};
        for (const auto& [other, held] : kSameJisCharacter)
            if (reverse[other] == 0) reverse[other] = reverse[held];
        iconv_close(toU);
        iconv_close(fromU);
    }
};

const Tables& T()
{
    static const Tables tables;
    return tables;
}

} // namespace

std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& c)
{
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) { c = b0; return 1; }
    std::size_t n;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { n = 2; c = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; c = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; c = b0 & 0x07; min = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

namespace {

// Shared core of both directions; `strict` stops at the first byte or
// character that needs the lossless escape.
bool ToUtf8(std::string_view in, std::string& out, bool strict)
{
    const Tables& t = T();
    // Written through a pointer into a buffer of the largest size the text
    // can take (three bytes for each byte): a 10 MB page decodes in one pass
    // without a size check per byte.
    const std::unique_ptr<char[]> buffer(new char[in.size() * 3 + 8]);
    char* o = buffer.get();
    auto put = [&o](char32_t c) {
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    const std::size_t n = in.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t i = 0; i < n;) {
        // ASCII is identical in both codes: the common case, copied in runs.
        std::size_t run = i;
        while (run + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, bytes + run, 8);
            if (word & 0x8080808080808080ULL) break;
            run += 8;
        }
        while (run < n && bytes[run] < 0x80) ++run;
        std::memcpy(o, bytes + i, run - i);
        o += run - i;
        i = run;
        // Then the run of characters beyond ASCII (Japanese text mostly is),
        // without going back through the ASCII scan between them.
        while (i < n && bytes[i] >= 0x80) {
            const unsigned char b = bytes[i];
            if (i + 1 < n && cp932::IsDoubleByteChar(b, bytes[i + 1])) {
                const char16_t u = t.dbcs[b << 8 | bytes[i + 1]];
                if (u != 0) {
                    put(u);
                } else {
                    // A code the code page leaves undefined: both bytes go raw,
                    // so that its trail byte cannot pair with the next byte and
                    // change every character after it.
                    if (strict) return false;
                    put(kRawBytePlane + b);
                    put(kRawBytePlane + bytes[i + 1]);
                }
                i += 2;
            } else if (t.single[b] != 0) {
                put(t.single[b]);
                ++i;
            } else {
                if (strict) return false;
                put(kRawBytePlane + b);
                ++i;
            }
        }
    }
    out.assign(buffer.get(), static_cast<std::size_t>(o - buffer.get()));
    return true;
}

bool FromUtf8(std::string_view in, std::string& out, bool strict)
{
    const Tables& t = T();
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t c;
        const std::size_t n = DecodeUtf8(in, i, c);
        if (n == 0) { // not UTF-8 at all: the byte goes through as it is
            if (strict) return false;
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        i += n;
        if (c >= kRawBytePlane && c <= kRawBytePlane + 0xFF) {
            out.push_back(static_cast<char>(c - kRawBytePlane));
            continue;
        }
        const std::uint16_t code = c < 0x10000 ? t.reverse[c] : 0;
        if (code != 0) {
            if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
            continue;
        }
        if (strict) return false;
        out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
    }
    return true;
}

} // namespace

std::string Cp932ToUtf8(std::string_view cp932)
{
    std::string out;
    ToUtf8(cp932, out, false);
    return out;
}

std::string Utf8ToCp932(std::string_view utf8)
{
    std::string out;
    FromUtf8(utf8, out, false);
    return out;
}

std::optional<std::string> Cp932ToUtf8Strict(std::string_view cp932)
{
    std::string out;
    if (!ToUtf8(cp932, out, true)) return std::nullopt;
    return out;
}

std::optional<std::string> Utf8ToCp932Strict(std::string_view utf8)
{
    std::string out;
    if (!FromUtf8(utf8, out, true)) return std::nullopt;
    return out;
}

std::size_t Cp932Length(char32_t c)
{
    if (c < 0x80 || (c >= kRawBytePlane && c <= kRawBytePlane + 0xFF)) return 1;
    const std::uint16_t code = c < 0x10000 ? T().reverse[c] : 0;
    if (code != 0) return code > 0xFF ? 2 : 1;
    std::size_t digits = 1;
    for (std::uint32_t n = c; n >= 10; n /= 10) ++digits;
    return 3 + digits; // "&#" N ";"
}

bool IsCp932Defined(unsigned char lead, unsigned char trail)
{
    return cp932::IsDoubleByteChar(lead, trail) && T().dbcs[lead << 8 | trail] != 0;
}

const char16_t* Cp932DoubleByteTable()
{
    return T().dbcs.data();
}

bool HasCp932Code(char32_t c)
{
    return c < 0x80 || (c >= kRawBytePlane && c <= kRawBytePlane + 0xFF) || (c < 0x10000 && T().reverse[c] != 0);
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        // Eight ASCII bytes at a time: most of a page is markup.
        std::uint64_t word;
        if (i + 8 <= bytes.size() && (std::memcpy(&word, bytes.data() + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) { ++i; continue; }
        char32_t c;
        const std::size_t n = DecodeUtf8(bytes, i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

} // namespace textcodec
