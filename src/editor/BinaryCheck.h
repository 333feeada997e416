// Whether a file's bytes look like something other than text: a picture, an
// archive, a program. Opening asks before it shows such a file in the editor.
// Pure function; any thread.
#pragma once
#include <string_view>

namespace binarycheck {

// True when `bytes` hold a NUL byte, or when more than one character in ten
// is neither well-formed UTF-8 nor code page 932 text (control bytes other
// than tab, line ends, form feed, ESC and the end-of-file mark count too).
// An empty file is text.
bool LooksBinary(std::string_view bytes);

} // namespace binarycheck
