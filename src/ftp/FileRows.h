// The rows of the FTP page's two file lists as plain values: built from a
// remote listing or a local folder, sorted as a header click asks. A row
// keeps the name's own bytes (the server's or the file system's), used for
// every command; only `shown` is for the eyes. Pure apart from reading a
// local folder; any thread.
#pragma once
#include "ftp/FtpDirEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The columns of both lists; the local list has the first four.
enum FileColumn : int { kColName = 0, kColDate = 1, kColSize = 2, kColType = 3, kColAttributes = 4, kColOwner = 5 };
constexpr int kLocalColumnCount = 4;
constexpr int kRemoteColumnCount = 6;

inline constexpr const char* kFolderType = "Folder";

struct FileRow {
    std::string name;  // the bytes, exactly as listed
    std::string shown; // UTF-8 where the bytes are UTF-8, else read as code page 932
    bool folder = false;
    std::string date;  // "YYYY/MM/DD  HH:MM", local time
    std::int64_t size = 0;
    std::int64_t time = 0; // the date's UTC seconds, for the overwrite question; 0 unknown
    std::string type;  // "Folder", or the extension with its dot in lower case, or ""
    std::string attributes; // remote only: "drwxr-xr-x"
    std::string owner;      // remote only

    // The text of a column as the list shows it; sizes as "N Byte", empty for folders.
    std::string Text(int column) const;
    bool operator==(const FileRow&) const = default;
};

// How names are shown: valid UTF-8 as it is, anything else as code page 932.
std::string ShownName(std::string_view bytes);
// The type column of a file name: ".html" for "A.HTML", "" without an extension.
std::string TypeText(std::string_view name);

// Rows of a remote listing: "." and ".." dropped, and names starting with a
// dot dropped unless `showDotFiles` (the server may list hidden entries
// whatever was asked, e.g. by MLSD).
std::vector<FileRow> RemoteRows(const std::vector<FtpDirEntry>& entries, bool showDotFiles);

// Rows of a local folder, "." and ".." dropped; no value when the folder
// cannot be read.
std::optional<std::vector<FileRow>> LocalRows(const std::string& folder);

// Stable: folders before files in either direction; the size column by
// number, every other column by its bytes; `descending` reverses all but
// the folder rule.
void SortRows(std::vector<FileRow>& rows, int column, bool descending);

// A list's sort state as a header click changes it: every click toggles the
// direction, also a click on another column.
struct SortState {
    int column = 0;
    int direction = 0; // 0 ascending, 1 descending
    void Click(int clicked)
    {
        column = clicked;
        direction = direction == 0 ? 1 : 0;
    }
};

// One folder up, the same rule for both sides: "/a/b/" -> "/a/"; the root
// stays the root ("/" -> "/"), where the old rule gave "" (the home folder).
std::string ParentFolder(std::string_view folder);
