// The FTP page's file operations on the selected rows of either list. The
// local ones run here on the interface thread with the page's prompt; the
// remote ones run on the session's worker like every other server command,
// asking through the worker-side prompt, and refill the remote list after.
#include "ftp/ui/FtpPanel.h"

#include "base/CommandIds.h"
#include "ftp/AccountSession.h"
#include "ftp/LocalFileOps.h"
#include "ftp/RemoteFileOps.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/LocalTrash.h"
#include "ftp/ui/PropertiesDialog.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/ThreadPrompt.h"

#include <QStringList>

#include <memory>

namespace {
constexpr const char* kInTransfer = "転送中のファイルは変更できません\n";

// The unfinished queue item that reads or writes `path`, or one inside it
// when it is a folder.
const QueueItem* TransferUsing(const TransferQueue& queue, const std::string& path, bool folder)
{
    for (const QueueItem& item : queue.Items()) {
        if (item.state != QueueState::Waiting && item.state != QueueState::Running) continue;
        const std::string used = item.localFolder + item.row.name;
        if (used == path || (folder && used.compare(0, path.size() + 1, path + "/") == 0)) return &item;
    }
    return nullptr;
}
} // namespace

bool FtpPanel::IsFileOperation(int id)
{
    return (id >= ID_FTP_LOCAL_MKDIR && id <= ID_FTP_LOCAL_PROPERTIES)
           || (id >= ID_FTP_REMOTE_MKDIR && id <= ID_FTP_REMOTE_CHMOD);
}

bool FtpPanel::FileOperationEnabled(int id) const
{
    // Every operation waits for a connection; the local ones only refill
    // the local list, so a running batch does not hold them back. Those
    // on items want a selection (none after a right click on empty space).
    if (!connected_) return false;
    if (id != ID_FTP_LOCAL_MKDIR && id != ID_FTP_REMOTE_MKDIR
        && !(id >= ID_FTP_REMOTE_MKDIR ? remote_ : local_)->HasSelection())
        return false;
    if (id >= ID_FTP_REMOTE_MKDIR) return !Busy();
    return true;
}

// A rename or delete of a local item that the queue still reads or writes
// would pull it from under the transfer: refused with a word.
bool FtpPanel::LocalItemsInTransfer()
{
    for (const FileRow& row : SelectedLocalRows())
        if (TransferUsing(queue_, localFolder_ + row.name, row.folder)) {
            prompt_.Message(kInTransfer + row.shown, PromptIcon::Warning);
            return true;
        }
    return false;
}

void FtpPanel::RunFileOperation(int id)
{
    if (!FileOperationEnabled(id)) return;
    if ((id == ID_FTP_LOCAL_RENAME || id == ID_FTP_LOCAL_DELETE) && LocalItemsInTransfer()) return;
    switch (id) {
    case ID_FTP_LOCAL_MKDIR:
        if (localops::MakeFolder(prompt_, localFolder_)) FillLocal(false);
        return;
    case ID_FTP_LOCAL_RENAME:
        if (localops::Rename(prompt_, localFolder_, SelectedLocalRows())) FillLocal(false);
        return;
    case ID_FTP_LOCAL_DELETE:
        if (localops::Delete(prompt_, localFolder_, SelectedLocalRows(), MoveToTrash)) FillLocal(false);
        return;
    case ID_FTP_LOCAL_EDIT: {
        QStringList paths;
        for (const std::string& path : localops::EditorPaths(localFolder_, SelectedLocalRows()))
            paths << QString::fromStdString(path);
        if (!paths.isEmpty()) emit OpenPagesRequested(paths);
        return;
    }
    case ID_FTP_LOCAL_PROPERTIES:
        ShowLocalProperties(localFolder_, SelectedLocalRows(), prompt_, this, ExecDialog);
        return;
    default: break;
    }

    // The remote ones: the rows and the folder are copied for the worker.
    std::function<bool(RemoteSession&, FileOpPrompt&)> op;
    const std::vector<FileRow> rows = SelectedRemoteRows();
    switch (id) {
    case ID_FTP_REMOTE_MKDIR:
        op = [dir = remoteFolder_](RemoteSession& s, FileOpPrompt& p) { return remoteops::MakeDir(s, p, dir); };
        break;
    case ID_FTP_REMOTE_RENAME:
        op = [rows](RemoteSession& s, FileOpPrompt& p) { return remoteops::Rename(s, p, rows); };
        break;
    case ID_FTP_REMOTE_DELETE:
        op = [rows](RemoteSession& s, FileOpPrompt& p) { return remoteops::Delete(s, p, rows); };
        break;
    case ID_FTP_REMOTE_CHMOD:
        op = [rows](RemoteSession& s, FileOpPrompt& p) { return remoteops::ChangePermissions(s, p, rows); };
        break;
    default: return;
    }
    auto refill = std::make_shared<bool>(false);
    RunSessionJob([op = std::move(op), refill, asker = &controller_->WorkerPrompt()](RemoteSession& s) {
                      *refill = op(s, *asker);
                  },
                  [this, refill] {
                      if (*refill) FillRemote(false);
                  });
}
