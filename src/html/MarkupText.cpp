#include "html/MarkupText.h"

#include "base/Ascii.h"
#include "base/Cp932.h"
#include "base/TextCodec.h"

#include <cstring>

namespace markup {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// True when a tag starts at `i` (which holds '<').
bool StartsTag(std::string_view text, std::size_t i)
{
    if (i + 1 < text.size() && IsAsciiLetter(text[i + 1])) return true;
    return i + 2 < text.size() && text[i + 1] == '/' && IsAsciiLetter(text[i + 2]);
}

// Copies one tag starting at `i` ('<') into `out`, lowering its name and its
// attribute names; returns the position after its '>' (or the end).
std::size_t LowerTag(std::string_view text, std::size_t i, std::string& out)
{
    out += text[i++]; // '<'
    enum class State { Name, Between, AttrName, AfterName, Value } state = State::Name;
    while (i < text.size()) {
        const char c = text[i];
        const std::size_t n = cp932::CharLengthAt(text, i);
        if (n == 2) { // a double-byte character: part of whatever is being read
            out.append(text.substr(i, 2));
            i += 2;
            if (state == State::Between || state == State::AfterName) state = State::AttrName;
            continue;
        }
        if (state == State::Value) {
            if (c == '"' || c == '\'') { // a quoted value, copied as it stands
                const std::size_t close = text.find(c, i + 1);
                const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
                out.append(text.substr(i, end - i));
                i = end;
                state = State::Between;
                continue;
            }
            if (IsBlank(c)) {
                out += c;
                ++i;
                continue;
            }
            // An unquoted value runs to a blank or '>'.
            while (i < text.size() && !IsBlank(text[i]) && text[i] != '>') {
                const std::size_t m = cp932::CharLengthAt(text, i);
                out.append(text.substr(i, m));
                i += m;
            }
            state = State::Between;
            continue;
        }
        if (c == '>') {
            out += c;
            return i + 1;
        }
        if (c == '=' && (state == State::AttrName || state == State::AfterName)) {
            state = State::Value;
        } else if (IsBlank(c) || c == '/') {
            if (state == State::Name) state = State::Between;
            else if (state == State::AttrName) state = State::AfterName;
        } else if (state == State::Between || state == State::AfterName) {
            state = State::AttrName;
        }
        out += (state == State::Name || state == State::AttrName) ? ascii::ToLower(c) : c;
        ++i;
    }
    return i;
}

} // namespace

std::string ReferenceText(std::string_view text, bool greaterThan)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&#038;"; break;
        case '<': out += "&#060;"; break;
        case '"': out += "&#034;"; break;
        case '>':
            if (greaterThan) {
                out += "&#062;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

std::string AttributeText(std::string_view value) { return ReferenceText(value, false); }

std::string AddressText(std::string_view address)
{
    std::string out;
    out.reserve(address.size());
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : address) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes of a Japanese name stay as typed (browsers take them); what
        // an address may not hold as it is gets its %XX form.
        if (b <= 0x20 || b == 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string LowerTagNames(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, "<!--") == 0) { // a comment keeps its case, up to its end
            const std::size_t close = text.find("-->", i + 4);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 3;
            out.append(text.substr(i, end - i));
            i = end;
        } else if (text[i] == '<' && StartsTag(text, i)) {
            i = LowerTag(text, i, out);
        } else {
            const std::size_t n = cp932::CharLengthAt(text, i);
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string Cp932Markup(std::string_view utf8)
{
    std::string safe;
    safe.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t n = textcodec::DecodeUtf8(utf8, i, c);
        if (n == 0) { // not UTF-8: a stray byte stands for nothing that could be markup
            safe += "&#65533;";
            ++i;
            continue;
        }
        if (c >= textcodec::kRawBytePlane && c <= textcodec::kRawBytePlane + 0xFF)
            safe += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        else
            safe.append(utf8.substr(i, n));
        i += n;
    }
    return textcodec::Utf8ToCp932(safe);
}

} // namespace markup
