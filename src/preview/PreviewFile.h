// Writing the temporary preview file that the preview browsers load. A file
// that cannot be written is reported to the caller, which shows the message
// and skips that refresh; the page and its unsaved text stay as they are.
// Any thread; no Qt.
#pragma once
#include <string>

namespace preview {

// Writes the editor's code page 932 text to `path` with CR LF line ends (a
// lone LF becomes CR LF, as the original text-mode write did; a lone CR is
// kept). Returns "" on success, otherwise a UTF-8 message naming the file and
// the reason. A failed write leaves no half-written file claimed as done: the
// caller must not refresh the browser.
std::string WritePreviewFile(const std::string& path, const std::string& cp932Text);

} // namespace preview
