// Reading a page file into the editor's form and naming its preview file.
#pragma once
#include <string>

namespace pagetext {

// Reads `path` line by line and appends CR LF to every line, so the text
// always ends in CR LF (an empty file gives ""). A CR before an LF belongs to
// the line end; a lone CR stays in the line. No code conversion happens.
// Returns false with `error` (UTF-8, for the user) when the file cannot be read.
bool LoadFile(const std::string& path, std::string& text, std::string& error);

// The same transformation on bytes already in memory.
std::string ToEditorLines(const std::string& bytes);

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
