// Which local files a publish leaves out: the program's preview files
// (<prefix><digits>.html), dot files and dot folders except .htaccess, and
// an account's own glob patterns. Pure logic; any thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// `*` and `?` stay within one path component, `**` spans components,
// `[abc]`, `[a-z]` and `[!x]` match one character. A pattern without "/"
// is matched against the file or folder name in any folder; one with "/"
// against the whole path relative to the published folder ("a/b.html",
// a leading "/" anchors nothing more). Case-sensitive, as the servers are.
bool PublishGlobMatch(std::string_view pattern, std::string_view path);

// The preview file a page's editor writes beside it: <prefix>NNNN.html,
// four digits or more. Never published, listed or uploaded.
bool IsPreviewFileName(std::string_view name, std::string_view prefix);

class PublishExcludes {
public:
    // `previewPrefix` is the setting PREVIEW_NAME ("Tagview"); `patterns`
    // is the account's list, one pattern a line; blank lines and lines
    // starting with "#" are ignored.
    PublishExcludes(std::string previewPrefix, std::string_view patterns);
    // `path` is relative to the published folder, "/" between components;
    // `folder` tells a folder (whose whole tree is then left out).
    bool Excludes(std::string_view path, bool folder) const;

private:
    std::string previewPrefix_;
    std::vector<std::string> patterns_;
};
