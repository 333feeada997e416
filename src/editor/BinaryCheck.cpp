#include "editor/BinaryCheck.h"

#include "base/Cp932.h"
#include "base/TextCodec.h"

#include <cstdint>
#include <cstring>

namespace binarycheck {
namespace {

// Tab, LF, VT, FF, CR; ESC starts the shifts of JIS text; 0x1A ends old DOS files.
bool IsTextControl(unsigned char b) { return b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r' || b == 0x1B || b == 0x1A; }

bool IsBadSingleByte(unsigned char b)
{
    if (b < 0x20) return !IsTextControl(b);
    // 0x7F and the code page 932 bytes that begin no character.
    return b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD || cp932::IsLeadByte(b);
}

} // namespace

bool LooksBinary(std::string_view bytes)
{
    if (bytes.empty()) return false;
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) return true;
    std::size_t characters = 0, bad = 0;
    for (std::size_t i = 0; i < bytes.size(); ++characters) {
        // Eight printable ASCII bytes at a time (no byte from 0x80 up, none
        // below 0x20, no 0x7F): most of a page is markup, and a large page
        // must not wait for this look.
        if (i + 8 <= bytes.size()) {
            constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
            constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
            std::uint64_t w;
            std::memcpy(&w, bytes.data() + i, 8);
            const std::uint64_t below20 = (w - 0x20 * kOnes) & ~w & kHigh;
            const std::uint64_t del = ((w ^ 0x7F * kOnes) - kOnes) & ~(w ^ 0x7F * kOnes) & kHigh;
            if (((w & kHigh) | below20 | del) == 0) {
                i += 8;
                characters += 7; // and one more by the loop
                continue;
            }
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A UTF-8 character needs a lead byte from C2 and a continuation byte
        // after it; the common three-byte form (E1-EC, EE, EF) is taken here
        // without the full decoder.
        auto continuation = [&](std::size_t k) {
            return k < bytes.size() && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
        };
        std::size_t n = 0;
        if (b >= 0xC2 && continuation(i + 1)) {
            char32_t c = 0;
            n = b >= 0xE1 && b <= 0xEF && b != 0xED && continuation(i + 2) ? 3 : textcodec::DecodeUtf8(bytes, i, c);
        }
        if (n == 0) {
            n = cp932::CharLengthAt(bytes, i);
            if (n == 1 && IsBadSingleByte(b)) ++bad;
        }
        i += n;
    }
    return bad * 10 > characters;
}

} // namespace binarycheck
