// What a drag from one of the FTP page's lists carries, and what a drop on
// them may bring: rows of the page's own lists (their folder and names, as
// bytes), or files from the desktop's file manager (file:// URLs). Rows of
// the local list go out as file URLs too, so the desktop takes them.
// Interface thread.
#pragma once
#include <QMimeData>

#include <optional>
#include <string>
#include <vector>

struct DraggedRows {
    bool local = false;
    std::string folder; // with its trailing "/"
    std::vector<std::string> names;
    bool operator==(const DraggedRows&) const = default;
};

QMimeData* MakeRowDrag(const DraggedRows& rows);
// The page's own rows, when the drag came from one of its lists.
std::optional<DraggedRows> ReadRowDrag(const QMimeData& data);
// The local files and folders among the URLs of a drop, grouped by folder
// in the order they came; addresses that are not local files are left out.
std::vector<DraggedRows> DroppedLocalFiles(const QMimeData& data);
