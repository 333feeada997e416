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

// <folder><prefix><number as at least four digits>.html; `folder` ends in "/".
std::string PreviewFileName(const std::string& folder, const std::string& prefix, int number);

// Creates a new, empty preview file in `folder`, named with number `first`
// or, when a file of that name exists (a page of the user's, a file left by a
// crash), the next free number: an existing file is never taken over.
// Returns 0 with `path` set, else the errno of the failure (EACCES, EROFS,
// ENOENT, ...). Any thread; no Qt.
int ClaimPreviewFile(const std::string& folder, const std::string& prefix, int first, std::string& path);

// The marker attribute of the <base> element that WithBaseHref adds, so that
// the page-editing browser can leave it out of the source it hands back.
constexpr const char* kPreviewBaseMarker = "data-tagloom2-preview";

// The page text for a preview file written away from the page's folder: a
// <base href> naming `pageFolder` (a local folder ending in "/") goes right
// after the <head> tag (else after <html>, else after a leading doctype, else
// first), so relative pictures and links resolve beside the page. A page
// that has a <base> element of its own is left as it is.
std::string WithBaseHref(const std::string& pageText, const std::string& pageFolder);

} // namespace preview
