// Path helpers shared by every subsystem. Paths are native byte strings with
// "/" as the separator; a "folder" in the program's sense always ends in "/".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace paths {

constexpr char kSeparator = '/';

std::string WithTrailingSeparator(std::string_view path);   // "a/b" -> "a/b/", "" -> ""
std::string WithoutTrailingSeparators(std::string_view path); // "/a/b//" -> "/a/b", "/" -> "/"
std::string FolderOf(std::string_view path);                // "/a/b.html" -> "/a/", "b.html" -> ""
std::string FileNameOf(std::string_view path);              // "/a/b.html" -> "b.html"
std::string BaseNameWithoutExtension(std::string_view path);// "/a/b.tar.gz" -> "b.tar"
std::string ExtensionOf(std::string_view path);             // "b.HTML" -> "HTML", "" when none
std::string Join(std::string_view folder, std::string_view name);

// `path` made absolute against `base` (an absolute folder), leading "./"
// pieces dropped: "./a.html" in "/w/" -> "/w/a.html". An absolute path or ""
// stays as it is.
std::string Absolute(std::string_view path, std::string_view base);
// The same against the current working folder.
std::string Absolute(std::string_view path);

// True when `text` starts with an address scheme ("http:", "mailto:", ...):
// a letter, then letters, digits, '+', '-' or '.', then ':'.
bool HasScheme(std::string_view text);

// `path` as written into a link from a page in `baseFolder`: an absolute path
// becomes relative to the folder ("../" per level up, "/" between pieces, "."
// and ".." pieces of both resolved by name, no leading "./"); the folder
// itself is "./". An address with a scheme, a relative path, an empty path,
// or any path when `baseFolder` is not absolute, stays as entered.
std::string RelativeTo(std::string_view baseFolder, std::string_view path);

bool IsExistingFolder(const std::string& path);
bool IsExistingFile(const std::string& path);

// The folder of the running executable, with a trailing separator.
std::string ExecutableFolder();
std::string ExecutablePath();

// Creates `folder` and every missing parent. True when it exists afterwards.
bool MakeFolderChain(const std::string& folder);

// A name taken from outside (a remote listing, a dropped list) that may be
// used as one path component inside a folder: not "", ".", "..", and no "/"
// or NUL byte.
bool IsSafeComponent(std::string_view name);

// Splits `text` at `sep` into pieces with blanks and tabs trimmed at both ends.
std::vector<std::string> SplitTrimmed(std::string_view text, char sep);

} // namespace paths
