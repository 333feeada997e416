// The iconv pieces the kanji-code converter is built from: descriptors that
// close themselves, an output buffer that grows by large steps, and whole-text
// conversions that write "&#N;" for what the target lacks (ConvertAppend) or
// keep undecodable bytes as U+F700 + byte (DecodeAppend). Internal to the
// converter; any thread, each call with its own descriptors.
#pragma once
#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace iconvtext {

inline constexpr char kCp932[] = "CP932";
inline constexpr char kUcs4[] = "UCS-4LE";
inline constexpr char kJis[] = "ISO-2022-JP";
inline constexpr char kUtf8[] = "UTF-8";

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

bool CanOpen(const char* to, const char* from);

// glibc's EUC-JP-MS holds every code page 932 character (NEC and IBM rows,
// user-defined area); plain EUC-JP is the fall-back of an iconv without it.
const char* EucName();

// Decodes all of `in` with `toUcs4`; true when it makes exactly one character.
bool DecodeExactly(iconv_t toUcs4, std::string_view in, char32_t& c, bool& incomplete);
// Decodes the one character at the start of `in`. False when the bytes there
// are no character of the source code.
bool DecodeOneChar(iconv_t toUcs4, std::string_view in, std::size_t& len, char32_t& c);

// Output buffer written in place: grows by large steps, never per character.
// The string gets its final size when the buffer goes.
class OutBuffer {
public:
    explicit OutBuffer(std::string& out) : out_(out), used_(out.size()) {}
    ~OutBuffer() { out_.resize(used_); }
    OutBuffer(const OutBuffer&) = delete;
    OutBuffer& operator=(const OutBuffer&) = delete;

    void Reserve(std::size_t more);
    char* Cursor() { return out_.data() + used_; }
    std::size_t Room() const { return out_.size() - used_; }
    void Advance(std::size_t n) { used_ += n; }
    void Put(char b);
    void Put(std::string_view s);
    void PutNcr(char32_t c);
    void PutRawByte(unsigned char b); // U+F700 + b in UTF-8

private:
    std::string& out_;
    std::size_t used_;
};

void ConvertAppend(iconv_t cd, iconv_t decoder, std::string_view in, std::string& out);
bool ConvertWhole(const char* to, const char* from, std::string_view in, std::string& out);
void DecodeAppend(iconv_t toUtf8, std::string_view in, std::string& out);
// True when all of `text` is valid in `code`; an incomplete character at the
// very end counts as valid.
bool IsValidIn(const char* code, std::string_view text);

} // namespace iconvtext
