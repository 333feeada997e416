#include "editor/BinaryCheck.h"

#include "base/Cp932.h"
#include "base/TextCodec.h"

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
        const auto b = static_cast<unsigned char>(bytes[i]);
        char32_t c = 0;
        std::size_t n = b >= 0x80 ? textcodec::DecodeUtf8(bytes, i, c) : 0;
        if (n == 0) {
            n = cp932::CharLengthAt(bytes, i);
            if (n == 1 && IsBadSingleByte(b)) ++bad;
        }
        i += n;
    }
    return bad * 10 > characters;
}

} // namespace binarycheck
