// The font the interface draws its Japanese text with. Called by the
// program's start-up once the settings are read and before any window is
// made; interface thread only.
#pragma once
#include <string>

namespace interfacefont {

// When the editor shows `storedFace` (as stored in the settings) in its own
// fallback, the monospaced cut of the Japanese sans-serif the desktop draws
// with, the interface takes its Japanese characters from that same face:
// their glyphs are the same in both cuts, and each face loaded holds some
// 4 MB of the program's memory. Latin text keeps the desktop's font.
void ShareEditorFace(const std::string& storedFace);

} // namespace interfacefont
