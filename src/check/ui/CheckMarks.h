// The check messages on the editor: a marker in the bookmark margin on each
// line with a message and a wavy underline at each place (errors red,
// warnings orange, information blue). Places are the editor's line and
// column (from 1, columns in code page 932 bytes). Interface thread only.
#pragma once
#include "check/HtmlCheck.h"

#include <vector>

class EditorControl;

namespace checkmarks {

// Marker and indicator numbers beside the editor's own (bookmark marker 1,
// address indicator 20).
constexpr int kErrorMarker = 2;
constexpr int kWarningMarker = 3;
constexpr int kInfoMarker = 4;
constexpr int kErrorIndicator = 21;
constexpr int kWarningIndicator = 22;
constexpr int kInfoIndicator = 23;

// Defines the markers and indicators on `editor`; once per editor.
void Install(EditorControl& editor);
// Replaces the marks with those of `messages`.
void Show(EditorControl& editor, const std::vector<htmlcheck::Message>& messages);
void Clear(EditorControl& editor);
// The editor position (UTF-8 byte) of a place; a place past a line's end
// goes to its end, a line past the text's end to the end of the text.
long PositionOf(const EditorControl& editor, int line, int column);
// Puts the caret at the place, shows it and gives the editor the focus.
void GoTo(EditorControl& editor, int line, int column);

} // namespace checkmarks
