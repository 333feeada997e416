// The FTP page's keys on either list: Enter opens a folder or transfers the
// selected files, Backspace goes up, Delete deletes (after the question),
// F2 renames, F5 refreshes. Ctrl+A is the views' own select-all.
#include "base/CommandIds.h"
#include "ftp/ui/FileListModel.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"

#include <QAbstractItemView>
#include <QListView>
#include <QShortcut>
#include <QTreeView>

namespace {

// The row the keyboard stands on in whichever view the list shows.
int CurrentRow(const FtpListView& list)
{
    const QAbstractItemView* view = list.Style() == ListStyle::Details ? static_cast<QAbstractItemView*>(list.Details())
                                                                       : static_cast<QAbstractItemView*>(list.Icons());
    return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

} // namespace

void FtpPanel::SetupKeys()
{
    for (FtpFileSide* side : {local_, remote_}) {
        const bool local = side == local_;
        auto key = [this, side](QKeySequence sequence, std::function<void()> action) {
            auto* shortcut = new QShortcut(sequence, side->List(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, std::move(action));
        };
        auto enter = [this, side, local] {
            const int row = CurrentRow(*side->List());
            if (row < 0 || row >= static_cast<int>(side->Rows().size())) return;
            if (side->Model()->Row(row).folder && side->SelectedRows().size() <= 1) {
                local ? ActivateLocalRow(row) : ActivateRemoteRow(row);
                return;
            }
            local ? UploadSelection() : DownloadSelection();
        };
        key(QKeySequence(Qt::Key_Return), enter);
        key(QKeySequence(Qt::Key_Enter), enter);
        key(QKeySequence(Qt::Key_Backspace), [this, local] { local ? LocalUp() : RemoteUp(); });
        key(QKeySequence(Qt::Key_Delete), [this, local] { OnCommand(local ? ID_FTP_LOCAL_DELETE : ID_FTP_REMOTE_DELETE); });
        key(QKeySequence(Qt::Key_F2), [this, local] { OnCommand(local ? ID_FTP_LOCAL_RENAME : ID_FTP_REMOTE_RENAME); });
        key(QKeySequence(Qt::Key_F5), [this] { Refresh(); });
    }
}
