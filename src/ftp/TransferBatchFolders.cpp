// The batch's folders: an upload makes each remote folder it needs and goes
// into it, a download makes each local one; both come back to where they
// started, by the absolute name, whatever happened inside.
#include "ftp/TransferBatch.h"

#include "base/Paths.h"
#include "ftp/FileOpTexts.h"
#include "ftp/FtpTexts.h"
#include "ftp/PublishExcludes.h"

#include <algorithm>

namespace {

// The first real failure inside a folder stands for the folder.
void KeepFirst(std::string& reason, const std::string& child)
{
    // A child's reason counts only if it is a real failure: an empty reason or kSkipMark (a file
    // the user chose to keep) never stands for the folder.
    if (reason.empty() && !child.empty() && child != TransferBatch::kSkipMark) reason = child;
}

} // namespace

TransferBatch::Step TransferBatch::UploadFolder(const std::string& local, const std::string& name,
                                                const std::string& shown, const Listing& listing, int depth,
                                                BatchResult& result, std::string& reason)
{
    // A folder nested past kMaxDepth is reported and skipped; Step::Next lets the batch go on with
    // the next row.
    if (depth > kMaxDepth) {
        reason = ftptext::kTooDeep;
        prompt_.Message(batchtext::Failed(true, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    std::optional<std::vector<FileRow>> children = LocalRows(local);
    if (!children) {
        reason = ftptext::kCannotOpen + local;
        prompt_.Message(batchtext::Failed(true, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    SortRows(*children, 0, false);
    const auto found = listing.find(name);
    // A remote file already holding the folder's name blocks it; only this folder fails.
    if (found != listing.end() && !found->second.IsDirectory()) {
        reason = std::string(fileoptext::kSameName) + ": " + shown;
        prompt_.Message(batchtext::Failed(true, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    std::string back;
    // The absolute folder is saved before entering it. The folder is made only when the parent's
    // listing lacks the name; if it is already there, it is entered as it is.
    if (!session_.GetCurrentDir(back) || (found == listing.end() && !session_.MakeDir(name))
        || !session_.ChangeDir(name))
        return AfterFailure(true, shown, result, reason);
    Listing here;
    Step step = Step::Next;
    // The new folder's own listing feeds its children's overwrite checks and the name-clash test
    // of nested folders.
    if (!ListHere(here)) {
        step = AfterFailure(true, shown, result, reason);
    } else {
        for (const FileRow& child : *children) {
            if (Stopped(result)) break;
            // The preview-file rule applies to files only; a folder with such a name is still
            // uploaded.
            if (!child.folder && IsPreviewFileName(child.name, o_.previewPrefix)) continue;
            std::string why;
            const std::string path = paths::Join(local, child.name);
            const std::string childShown = shown + "/" + child.shown;
            step = child.folder ? UploadFolder(path, child.name, childShown, here, depth + 1, result, why)
                                : UploadFile(path, child.name, childShown, here, result, why);
            KeepFirst(reason, why);
            if (step == Step::Stop) break;
        }
    }
    // If returning to the saved folder fails, the batch stops, since later rows would otherwise
    // land in the wrong remote folder.
    if (session_.IsConnected() && !session_.ChangeDir(back)) return Step::Stop;
    // A connection that dropped anywhere inside the folder stops the whole batch.
    return session_.IsConnected() ? step : Step::Stop;
}

TransferBatch::Step TransferBatch::DownloadFolder(const std::string& name, const std::string& local,
                                                  const std::string& shown, int depth, BatchResult& result,
                                                  std::string& reason)
{
    if (depth > kMaxDepth) {
        reason = ftptext::kTooDeep;
        prompt_.Message(batchtext::Failed(false, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    // A local file standing where the folder should go, or a folder chain that could not be made,
    // skips this folder.
    if (paths::IsExistingFile(local) || !paths::MakeFolderChain(local)) {
        reason = ftptext::kCannotWrite + local;
        prompt_.Message(batchtext::Failed(false, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    std::string back;
    if (!session_.GetCurrentDir(back) || !session_.ChangeDir(name)) return AfterFailure(false, shown, result, reason);
    Step step = Step::Next;
    std::vector<FileRow> children;
    // A failed listing that the session reports as empty is just an empty folder; any other
    // failure goes through AfterFailure, and children stays empty.
    if (session_.List())
        children = RemoteRows(session_.Entries(), true);
    else if (!session_.LastListWasEmpty())
        step = AfterFailure(false, shown, result, reason);
    SortRows(children, 0, false);
    for (const FileRow& child : children) {
        // Checked at the top so that a child returning Stop ends the loop before the next child.
        if (step == Step::Stop || Stopped(result)) break;
        const std::string childShown = shown + "/" + child.shown;
        std::string why;
        // A server-supplied name that is not a safe path component is never written locally; it is
        // logged and shown, becomes the reason, and the loop goes on.
        if (!paths::IsSafeComponent(child.name)) {
            why = ftptext::kUnsafeName + childShown;
            session_.Report(FtpLogKind::Error, why);
            prompt_.Message(why, PromptIcon::Error);
        } else {
            const std::string path = paths::Join(local, child.name);
            step = child.folder ? DownloadFolder(child.name, path, childShown, depth + 1, result, why)
                                : DownloadFile(child, path, childShown, result, why);
        }
        KeepFirst(reason, why);
    }
    if (session_.IsConnected() && !session_.ChangeDir(back)) return Step::Stop;
    return session_.IsConnected() ? step : Step::Stop;
}
