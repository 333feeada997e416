/*
 * Turns remote listing entries and local directory entries into `FileRow` values through one
 * shared builder, and orders them. Rows keep the listed bytes in `name` for commands and a
 * displayable `shown` text. Sorting compares names and other text columns by unsigned bytes, sizes
 * by number, and always puts folders first. Building rows does not sort them; `SortRows` is a
 * separate step.
 */
#include "ftp/FileRows.h"

#include "base/Paths.h"
#include "base/Cp932.h"
#include "base/TextCodec.h"
#include "ftp/ListingParser.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

std::string FileRow::Text(int column) const
{
    switch (column) {
    case kColName: return shown;
    case kColDate: return date;
    // 1024 gives "1024 Byte".
    case kColSize: return folder ? std::string() : std::to_string(size) + " Byte";
    case kColType: return type;
    case kColAttributes: return attributes;
    case kColOwner: return owner;
    default: return {};
    }
}

std::string ShownName(std::string_view bytes)
{
    if (textcodec::IsValidUtf8(bytes)) return std::string(bytes);
    return textcodec::Cp932ToUtf8(bytes);
}

std::string TypeText(std::string_view name)
{
    // The last dot counts: "a.tar.GZ" gives ".gz", and ".bashrc" gives ".bashrc".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string type(name.substr(dot));
    cp932::LowerAsciiInPlace(type);
    return type;
}

namespace {

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

FileRow RowFor(std::string name, bool folder, std::int64_t time, std::int64_t size)
{
    FileRow row;
    row.shown = ShownName(name);
    row.folder = folder;
    row.date = FormatEntryDate(time);
    row.time = time;
    // Folders get size 0 and the "Folder" type whatever the listing or stat said.
    row.size = folder ? 0 : size;
    row.type = folder ? std::string(kFolderType) : TypeText(name);
    // Moved last because the lines above still read `name`.
    row.name = std::move(name);
    return row;
}

// The byte order of the old list: unsigned, shorter first on a common prefix.
int CompareBytes(std::string_view a, std::string_view b)
{
    // Unsigned bytes put bytes from 0x80 upward after ASCII; on a common prefix the shorter name
    // comes first ("ab" before "abc").
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareColumn(const FileRow& a, const FileRow& b, int column)
{
    switch (column) {
    case kColName: return CompareBytes(a.name, b.name);
    // By number, so 9 comes before 10; by text, "10 Byte" would come before "9 Byte".
    case kColSize: return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    // The date text "YYYY/MM/DD  HH:MM" sorts by time when compared byte by byte.
    default: return CompareBytes(a.Text(column), b.Text(column));
    }
}

} // namespace

std::vector<FileRow> RemoteRows(const std::vector<FtpDirEntry>& entries, bool showDotFiles)
{
    std::vector<FileRow> rows;
    rows.reserve(entries.size());
    for (const FtpDirEntry& e : entries) {
        if (IsDotOrDotDot(e.name)) continue;
        if (!showDotFiles && !e.name.empty() && e.name.front() == '.') continue;
        FileRow row = RowFor(e.name, e.IsDirectory(), e.modificationTime, e.size);
        row.attributes = e.permissions;
        row.owner = e.owner;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::vector<FileRow>> LocalRows(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<FileRow> rows;
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (IsDotOrDotDot(name)) continue;
        const std::string path = paths::Join(folder, name);
        struct stat st {};
        // A dangling link is still listed, as the link itself.
        if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) continue;
        rows.push_back(RowFor(std::move(name), S_ISDIR(st.st_mode), st.st_mtime, st.st_size));
    }
    ::closedir(dir);
    return rows;
}

void SortRows(std::vector<FileRow>& rows, int column, bool descending)
{
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const FileRow& a, const FileRow& b) {
        // The folder rule comes before `descending`, so folders stay on top in both directions.
        if (a.folder != b.folder) return a.folder;
        const int c = CompareColumn(a, b, column);
        // Equal rows compare false both ways, so `stable_sort` keeps their previous order.
        return descending ? c > 0 : c < 0;
    });
}

std::string ParentFolder(std::string_view folder)
{
    std::string_view f = folder;
    // "/a/b/" becomes "/a/b", the last slash is at 2, giving "/a/"; "/" is kept whole and yields
    // "/"; text without a slash comes back unchanged.
    if (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
    const std::size_t slash = f.rfind('/');
    if (slash == std::string_view::npos) return std::string(folder);
    return std::string(f.substr(0, slash + 1));
}
