// Drag and drop on the FTP page's lists: rows of the local list dropped on
// the remote list upload, rows of the remote list dropped on the local list
// download, and files from the desktop's file manager dropped on either
// list upload into the remote folder. Every drop joins the transfer queue
// like the menu commands, with the same overwrite question.
#include "ftp/ui/FileDrag.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QListView>
#include <QTreeView>

#include <algorithm>

namespace {

// Takes the drag events of one list's views for the panel.
class DropFilter : public QObject {
public:
    DropFilter(FtpPanel& panel, bool remote) : QObject(&panel), panel_(panel), remote_(remote) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (panel_.CanDropOnList(remote_, *drag->mimeData())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (panel_.DropOnList(remote_, *drop->mimeData())) {
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default: return QObject::eventFilter(watched, event);
        }
    }

private:
    FtpPanel& panel_;
    bool remote_;
};

// The rows of `side` whose names the drag carries, in list order.
std::vector<FileRow> RowsNamed(const FtpFileSide& side, const std::vector<std::string>& names)
{
    std::vector<FileRow> rows;
    for (const FileRow& row : side.Rows())
        if (std::find(names.begin(), names.end(), row.name) != names.end()) rows.push_back(row);
    return rows;
}

} // namespace

void FtpPanel::SetupDrops()
{
    for (FtpFileSide* side : {local_, remote_}) {
        auto* filter = new DropFilter(*this, side == remote_);
        for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(side->List()->Details()),
                                        static_cast<QAbstractItemView*>(side->List()->Icons())})
            view->viewport()->installEventFilter(filter);
    }
}

bool FtpPanel::CanDropOnList(bool onRemote, const QMimeData& data) const
{
    if (!connected_) return false;
    if (const std::optional<DraggedRows> rows = ReadRowDrag(data))
        // From the other list, still showing the folder the rows came from.
        return rows->local == onRemote && rows->folder == (rows->local ? localFolder_ : remoteFolder_);
    return !DroppedLocalFiles(data).empty();
}

bool FtpPanel::DropOnList(bool onRemote, const QMimeData& data)
{
    if (!CanDropOnList(onRemote, data)) return false;
    if (const std::optional<DraggedRows> rows = ReadRowDrag(data)) {
        std::vector<FileRow> picked = RowsNamed(rows->local ? *local_ : *remote_, rows->names);
        if (picked.empty()) return false;
        QueueTransfer(rows->local, std::move(picked));
        return true;
    }
    // Files from the desktop: the rows as their folder lists them, so sizes,
    // dates and folders are known as for the local list's own rows.
    bool queued = false;
    for (const DraggedRows& group : DroppedLocalFiles(data)) {
        const std::optional<std::vector<FileRow>> listed = LocalRows(group.folder);
        if (!listed) continue;
        std::vector<FileRow> picked;
        for (const FileRow& row : *listed)
            if (std::find(group.names.begin(), group.names.end(), row.name) != group.names.end()) picked.push_back(row);
        if (picked.empty()) continue;
        QueueTransfer(true, std::move(picked), group.folder);
        queued = true;
    }
    return queued;
}
