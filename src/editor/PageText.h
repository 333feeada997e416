// Reading a page file into the editor's form and naming its preview file.
#pragma once
#include <string>
#include <string_view>

namespace pagetext {

// Reads the whole file. Returns false with `error` (UTF-8, for the user)
// when it cannot be read.
bool ReadFile(const std::string& path, std::string& bytes, std::string& error);

// The editor's form of a text: every line end (CR LF, a lone CR or a lone
// LF) becomes CR LF. A last line without a line end stays without one, so
// that a page read and saved keeps its bytes.
std::string ToEditorLines(std::string_view bytes);

// The `SaveLineBreak` of the first line end in `bytes`; `fallback` when the
// text has none.
int DetectLineBreak(std::string_view bytes, int fallback);

// ReadFile, then ToEditorLines. No code conversion happens.
bool LoadFile(const std::string& path, std::string& text, std::string& error);

// The preview file of a page: <folder>/<prefix><id as four digits>.html,
// where folder is `lastRwDir` for an unsaved page, the path itself when it is
// an existing folder, else the folder of the path. Also returns that folder.
struct PreviewName {
    std::string folder; // ends in "/"
    std::string path;
};
PreviewName NamePreviewFile(const std::string& pagePath, const std::string& lastRwDir, const std::string& prefix,
                            int editorId);

} // namespace pagetext
