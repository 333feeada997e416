// The FTP page's operations on the local list: make a folder, rename and
// delete the selected rows, the paths to open in the editor, and what the
// properties dialog shows. Rows are a snapshot of the list; `folder` is the
// list's folder, ending in "/". Messages go through the prompt. Interface
// thread (the prompt is the page's own).
#pragma once
#include "ftp/FileRows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FileOpPrompt;

namespace localops {

// Asks for a name and makes the folder. An unusable name or a failure shows
// "ディレクトリ作成失敗" with the reason. True when the folder was made.
bool MakeFolder(FileOpPrompt& prompt, const std::string& folder);

enum class RenameResult { Done, Exists, Failed };
// Moves `from` to `to` without ever replacing an existing item, also one that
// appears after any check: renameat2 with RENAME_NOREPLACE, or link and
// unlink where the file system lacks it. `error` is errno on Failed.
RenameResult RenameNoReplace(const std::string& from, const std::string& to, int* error = nullptr);

// The rename dialog per row. A new name that is not one plain name (a "/",
// "." or "..") or a failed move shows "名前変更失敗"; an existing name,
// "同名ファイルあり". Returns true when the list should be refilled.
bool Rename(FileOpPrompt& prompt, const std::string& folder, const std::vector<FileRow>& rows);

// Moves `path` to the desktop's trash; false with a reason when the trash
// cannot take it. The UI library gives the real one (QFile::moveToTrash).
using TrashFn = std::function<bool(const std::string& path, std::string& why)>;

// The delete question per row ("以降確認ダイアログを出さずに全て削除" stops
// asking), then the trash. An item the trash will not take is reported and
// kept: nothing is deleted for good.
bool Delete(FileOpPrompt& prompt, const std::string& folder, const std::vector<FileRow>& rows, const TrashFn& trash);

// The paths of the selected files, in list order; folders are left out.
std::vector<std::string> EditorPaths(const std::string& folder, const std::vector<FileRow>& rows);

struct Properties {
    std::string path;
    bool folder = false;
    bool link = false;       // the path is a symbolic link; the rest is its target's
    std::int64_t size = 0;
    std::string modified;    // "YYYY/MM/DD  HH:MM:SS", local time
    std::string accessed;
    std::string changed;     // the status change
    std::string attributes;  // "-rw-r--r--"
    std::string mode;        // "644"
    std::string owner;
    std::string group;
};
// No value (and the reason in `why`) when the item cannot be read.
std::optional<Properties> ReadProperties(const std::string& path, std::string* why = nullptr);

} // namespace localops
