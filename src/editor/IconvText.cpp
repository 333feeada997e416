#include "editor/IconvText.h"

#include "base/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace iconvtext {


bool CanOpen(const char* to, const char* from) { return Iconv(to, from).ok(); }

const char* EucName()
{
    static const char* const name = CanOpen("EUC-JP-MS", kCp932) ? "EUC-JP-MS" : "EUC-JP";
    return name;
}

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

void OutBuffer::Reserve(std::size_t more)
{
    if (out_.size() - used_ < more) out_.resize(std::max(used_ + more, out_.size() + out_.size() / 2 + 4096));
}

void OutBuffer::Put(char b)
{
    Reserve(1);
    out_[used_++] = b;
}

void OutBuffer::Put(std::string_view s)
{
    Reserve(s.size());
    std::memcpy(Cursor(), s.data(), s.size());
    used_ += s.size();
}

void OutBuffer::PutNcr(char32_t c)
{
    Reserve(16);
    char* p = Cursor();
    *p++ = '&';
    *p++ = '#';
    p = std::to_chars(p, p + 10, static_cast<std::uint32_t>(c)).ptr;
    *p++ = ';';
    used_ = static_cast<std::size_t>(p - out_.data());
}

void OutBuffer::PutRawByte(unsigned char b)
{
    const char32_t c = textcodec::kRawBytePlane + b;
    Put(static_cast<char>(0xE0 | (c >> 12)));
    Put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    Put(static_cast<char>(0x80 | (c & 0x3F)));
}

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

// One whole-text conversion. When iconv cannot open the conversion the
// caller gets no value and keeps the text as it was, as the converter's
// callers have always done when the converter is missing.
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
        buf.PutRawByte(static_cast<unsigned char>(*ip));
        ++ip;
        --il;
        iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace iconvtext
