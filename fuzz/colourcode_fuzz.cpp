// The colour code dialog's field readers and the loupe's view planning on
// arbitrary input. The readers must never give a value outside 0..255 per
// byte, and the plan must stay inside the snapshot and the loupe window.
#include "controls/LoupeGeometry.h"
#include "html/ColourCode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
int TakeInt(const uint8_t*& data, size_t& size)
{
    int32_t v = 0;
    const size_t n = size < sizeof v ? size : sizeof v;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Three fields split at the first two commas, and the whole as hex.
    const size_t a = text.find(','), b = a == std::string_view::npos ? a : text.find(',', a + 1);
    if (b != std::string_view::npos) {
        const auto c = colourcode::FromDecimalFields(text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1));
        if (c && (*c >> 24) != 0) std::abort();
    }
    if (const auto c = colourcode::FromHexField(text.substr(0, 6))) {
        if ((*c >> 24) != 0) std::abort();
        if (colourcode::FromHexField(colourcode::HexDigits(*c)) != c) std::abort();
    }

    const int cx = TakeInt(data, size), cy = TakeInt(data, size);
    const int w = TakeInt(data, size) & 0xFFFF, h = TakeInt(data, size) & 0xFFFF;
    const int n = TakeInt(data, size) % 64, side = TakeInt(data, size) % 1024;
    const loupe::Rect snapshot{0, 0, w, h};
    const int windowSide = loupe::NormaliseSize(side);
    const loupe::View v = loupe::PlanView({cx, cy}, snapshot, n, windowSide);
    if (!v.source.Empty()) {
        if (v.source.x < 0 || v.source.y < 0 || v.source.x + v.source.width > w || v.source.y + v.source.height > h)
            std::abort();
        if (v.dest.x < 0 || v.dest.y < 0 || v.dest.x + v.dest.width > windowSide ||
            v.dest.y + v.dest.height > windowSide)
            std::abort();
    }
    return 0;
}
