// The idle look of the program's icon buttons: a grey copy of the icon in
// which black stays black. Pure; any thread.
#pragma once

namespace controls {

// The grey level of one pixel: 0.299 R + 0.587 G + 0.114 B, truncated; black stays 0.
constexpr int GreyLevel(int red, int green, int blue)
{
    return static_cast<int>(0.299 * red + 0.587 * green + 0.114 * blue);
}

} // namespace controls
