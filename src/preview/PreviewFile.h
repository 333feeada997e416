// Writing the temporary preview file that the preview browsers load. A file
// that cannot be written is reported to the caller, which shows the message
// and skips that refresh; the page and its unsaved text stay as they are.
// Any thread; no Qt.
#pragma once
#include <string>
#include <string_view>

namespace preview {

// Writes the editor's text (UTF-8) to `path` with CR LF line ends (a lone LF
// becomes CR LF, as the original text-mode write did; a lone CR is kept),
// after a UTF-8 byte-order mark: the mark outranks any charset the page
// declares, so every page previews with all its characters, whatever code it
// is saved in. Returns "" on success, otherwise a UTF-8 message naming the
// file and the reason. A failed write leaves no half-written file claimed as
// done: the caller must not refresh the browser.
std::string WritePreviewFile(const std::string& path, const std::string& utf8Text);

// True when the start of a page tells its own character code: a byte-order
// mark, or "charset" before the body begins (a meta element or its
// http-equiv form). Such a page is loaded as it stands; any other page is
// handed to the browser as Shift_JIS, because the browser's own guess would
// take a page of a few half-width katakana for Western text.
bool DeclaresCharset(std::string_view pageStart);

} // namespace preview
