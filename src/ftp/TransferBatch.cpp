// The batch's files: the overwrite question, the temporary upload name and
// what a failure or a cancel means for the rest. Folders are walked in
// TransferBatchFolders.cpp.
#include "ftp/TransferBatch.h"

#include "base/Paths.h"
#include "ftp/FileOpTexts.h"
#include "ftp/FtpTexts.h"
#include "ftp/FtpTransferRules.h"

#include <sys/stat.h>

namespace batchtext {

std::string Failed(bool upload, const std::string& shownName, const std::string& reason)
{
    std::string text = upload ? kUploadFailed : kDownloadFailed;
    text += "\n" + shownName;
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

std::string TemporaryName(const std::string& name) { return "." + name + ".tagloom2-part"; }

} // namespace batchtext

std::string batchtext::FailureReason(const RemoteSession& session)
{
    std::string text = session.LastFailureText();
    if (!text.empty()) return text;
    switch (session.LastFailure()) {
    case FtpFailure::TimedOut: return ftptext::kReplyTimedOut;
    case FtpFailure::ServerClosed: return ftptext::kServerClosed;
    case FtpFailure::NotConnected: return ftptext::kNotConnected;
    default: return {};
    }
}

bool batchtext::RenameOver(RemoteSession& session, const std::string& temp, const std::string& name, bool& refused)
{
    if (!refused && session.Rename(temp, name)) return true;
    if (!session.IsConnected()) return false;
    refused = true;
    return session.DeleteFile(name) && session.Rename(temp, name);
}

void batchtext::RemovePartial(RemoteSession& session, const std::string& temp)
{
    if (!session.IsConnected()) return;
    // The cancel flag would stop these calls too; it is raised again after.
    const bool wasCancelled = session.IsCancelled();
    session.SetCancel(false);
    // Looked for first: an SFTP upload removes its own temporary file, and
    // a delete of nothing would only put an error in the log.
    RemoteFileStat there;
    const bool canTell = session.Features().size || session.Features().mdtm;
    if (session.StatFile(temp, there) && (there.exists || !canTell)) session.DeleteFile(temp);
    session.SetCancel(wasCancelled);
}

bool TransferBatch::Binary(const std::string& name) const
{
    if (o_.transMode == 1) return false;
    if (o_.transMode == 2) return true;
    return IsBinaryByExtension(o_.settingFolder, name);
}

FtpProgressFn TransferBatch::ProgressFn()
{
    return [this](std::uint64_t bytes) { progress_.Moved(bytes); };
}

// The current remote folder by name; false when it could not be listed (an
// empty folder lists fine).
bool TransferBatch::ListHere(Listing& listing)
{
    listing.clear();
    if (!session_.List()) return session_.LastListWasEmpty();
    for (const FtpDirEntry& e : session_.Entries())
        if (e.name != "." && e.name != "..") listing.emplace(e.name, e);
    return true;
}

// The cancel flag ends the batch; its first notice says so in the log.
bool TransferBatch::Stopped(BatchResult& result)
{
    if (!session_.IsCancelled() && session_.LastFailure() != FtpFailure::Cancelled) return false;
    result.end = BatchEnd::Cancelled;
    if (!cancelReported_) {
        cancelReported_ = true;
        session_.Report(FtpLogKind::Error, batchtext::kCancelled);
    }
    return true;
}

// A connection that is gone makes every further item fail the same way:
// one message ends the batch. A cancel ends it without a box.
TransferBatch::Step TransferBatch::AfterFailure(bool upload, const std::string& shown, BatchResult& result,
                                                std::string& reason)
{
    if (Stopped(result)) {
        reason = batchtext::kCancelled;
        return Step::Stop;
    }
    if (!session_.IsConnected()) {
        reason = ftptext::kServerClosed;
        prompt_.Message(ftptext::kServerClosed, PromptIcon::Error);
        result.end = BatchEnd::Disconnected;
        return Step::Stop;
    }
    reason = batchtext::FailureReason(session_);
    prompt_.Message(batchtext::Failed(upload, shown, reason), PromptIcon::Error);
    return Step::Next;
}

// Puts the finished temporary file in place of the old one. A server that
// will not rename onto an existing name gets the old file deleted first;
// either way one complete copy exists at every moment.
TransferBatch::Step TransferBatch::ReplaceRemote(const std::string& temp, const std::string& name)
{
    return batchtext::RenameOver(session_, temp, name, renameOverRefused_) ? Step::Next : Step::Stop;
}

TransferBatch::Step TransferBatch::UploadFile(const std::string& local, const std::string& name,
                                              const std::string& shown, const Listing& listing, BatchResult& result,
                                              std::string& reason)
{
    struct stat st {};
    const bool localOk = ::stat(local.c_str(), &st) == 0;
    const auto found = listing.find(name);
    const bool exists = found != listing.end();
    if (exists && found->second.IsDirectory()) {
        reason = std::string(fileoptext::kSameName) + ": " + shown;
        prompt_.Message(batchtext::Failed(true, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    if (exists) {
        OverwriteQuestion q{shown, true, localOk ? static_cast<std::int64_t>(st.st_size) : -1,
                            localOk ? static_cast<std::int64_t>(st.st_mtime) : 0, found->second.size,
                            found->second.modificationTime, renameOverRefused_};
        if (!rule_.Replace(prompt_, q)) {
            reason = kSkipMark;
            return Step::Next;
        }
    }
    progress_.ItemStarted(localOk ? static_cast<std::uint64_t>(st.st_size) : 0);
    // The old file is never the one written to: a cancel, a failure or a
    // dropped connection must leave it whole.
    const std::string target = exists ? batchtext::TemporaryName(name) : name;
    bool ok = session_.Upload(local, target, Binary(name), 0, ProgressFn());
    if (ok && exists && ReplaceRemote(target, name) == Step::Stop) {
        ok = false;
        reason = batchtext::FailureReason(session_) + "\n" + ShownName(target);
        if (!session_.IsConnected()) return AfterFailure(true, shown, result, reason);
        prompt_.Message(batchtext::Failed(true, shown, reason), PromptIcon::Error);
        return Step::Next;
    }
    progress_.ItemStarted(0);
    if (ok) {
        ++result.transferred;
        return Step::Next;
    }
    // What a stopped upload sent is no file of the user's.
    if (exists || session_.LastFailure() == FtpFailure::Cancelled) batchtext::RemovePartial(session_, target);
    return AfterFailure(true, shown, result, reason);
}

// The rows were chosen in `remoteFolder`; the session may stand elsewhere by
// now. Where that folder is gone, no row may land in another one.
bool TransferBatch::EnterFolder(bool upload, const std::vector<FileRow>& rows, BatchResult& result)
{
    if (o_.remoteFolder.empty() || session_.ChangeDir(o_.remoteFolder)) return true;
    std::string reason;
    const Step step = AfterFailure(upload, ShownName(o_.remoteFolder), result, reason);
    for (std::size_t i = 0; i < rows.size(); ++i)
        progress_.RowEnded(static_cast<int>(i), result.end == BatchEnd::Cancelled ? ItemOutcome::Cancelled : ItemOutcome::Failed,
                           reason);
    if (step == Step::Stop && result.end == BatchEnd::Completed) result.end = BatchEnd::Disconnected;
    return false;
}

// Before each row: a batch that was stopped or lost its connection ends
// the row at once. True when the row is to be tried.
bool TransferBatch::BeginRow(int index, BatchResult& result)
{
    if (Stopped(result)) {
        progress_.RowEnded(index, ItemOutcome::Cancelled, batchtext::kCancelled);
        return false;
    }
    if (result.end == BatchEnd::Disconnected) {
        progress_.RowEnded(index, ItemOutcome::Failed, ftptext::kServerClosed);
        return false;
    }
    progress_.RowStarted(index);
    progress_.ItemStarted(0);
    return true;
}

// How a row went, from the reason its step gave; `nothingMoved` marks a file
// the user chose to keep without a reason (a "no" to all).
ItemOutcome TransferBatch::EndRow(int index, std::string reason, bool nothingMoved, const BatchResult& result)
{
    ItemOutcome outcome = ItemOutcome::Done;
    if (result.end == BatchEnd::Cancelled) outcome = ItemOutcome::Cancelled;
    else if (reason == kSkipMark) outcome = ItemOutcome::Skipped, reason.clear();
    else if (!reason.empty()) outcome = ItemOutcome::Failed;
    else if (nothingMoved) outcome = ItemOutcome::Skipped;
    progress_.RowEnded(index, outcome, reason);
    return outcome;
}

BatchResult TransferBatch::Upload(const std::vector<FileRow>& rows)
{
    BatchResult result;
    if (!EnterFolder(true, rows, result)) return result;
    Listing listing;
    bool listed = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileRow& row = rows[i];
        const int index = static_cast<int>(i);
        if (!BeginRow(index, result)) continue;
        std::string reason;
        if (!listed && !(listed = ListHere(listing))) {
            reason = batchtext::FailureReason(session_);
            if (reason.empty()) reason = ftptext::kListingRefused;
            if (AfterFailure(true, row.shown, result, reason) == Step::Stop) {
                progress_.RowEnded(index, result.end == BatchEnd::Cancelled ? ItemOutcome::Cancelled : ItemOutcome::Failed, reason);
                continue;
            }
            progress_.RowEnded(index, ItemOutcome::Failed, reason);
            continue;
        }
        const int before = result.transferred;
        const std::string local = paths::Join(o_.localFolder, row.name);
        const Step step = row.folder ? UploadFolder(local, row.name, row.shown, listing, 1, result, reason)
                                     : UploadFile(local, row.name, row.shown, listing, result, reason);
        if (step == Step::Stop && result.end == BatchEnd::Completed) result.end = BatchEnd::Disconnected;
        const ItemOutcome outcome = EndRow(index, reason, result.transferred == before && !row.folder, result);
        // What this batch put there is part of the folder now.
        if (outcome == ItemOutcome::Done && !row.folder) listing[row.name] = FtpDirEntry{};
    }
    progress_.ItemStarted(0);
    return result;
}

TransferBatch::Step TransferBatch::DownloadFile(const FileRow& row, const std::string& target,
                                                const std::string& shown, BatchResult& result, std::string& reason)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        OverwriteQuestion q{shown, false, row.size, 0, static_cast<std::int64_t>(st.st_size),
                            static_cast<std::int64_t>(st.st_mtime), false};
        q.sourceTime = row.time;
        if (!rule_.Replace(prompt_, q)) {
            reason = kSkipMark;
            return Step::Next;
        }
    }
    progress_.ItemStarted(static_cast<std::uint64_t>(row.size));
    const bool ok = session_.Download(row.name, target, false, Binary(row.name), ProgressFn());
    progress_.ItemStarted(0);
    if (ok) {
        ++result.transferred;
        return Step::Next;
    }
    return AfterFailure(false, shown, result, reason);
}

BatchResult TransferBatch::Download(const std::vector<FileRow>& rows)
{
    BatchResult result;
    if (!EnterFolder(false, rows, result)) return result;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileRow& row = rows[i];
        const int index = static_cast<int>(i);
        if (!BeginRow(index, result)) continue;
        std::string reason;
        // The listed name is the server's word: it may only name a file
        // inside the local folder ("../x", "a/b" and "link -> target" may not).
        if (!paths::IsSafeComponent(row.name)) {
            reason = ftptext::kUnsafeName + row.shown;
            session_.Report(FtpLogKind::Error, reason);
            prompt_.Message(reason, PromptIcon::Error);
            progress_.RowEnded(index, ItemOutcome::Failed, reason);
            continue;
        }
        const int before = result.transferred;
        const std::string& localName = o_.targetName.empty() ? row.name : o_.targetName;
        const std::string target = paths::Join(o_.localFolder, localName);
        const Step step = row.folder ? DownloadFolder(row.name, target, row.shown, 1, result, reason)
                                     : DownloadFile(row, target, ShownName(localName), result, reason);
        if (step == Step::Stop && result.end == BatchEnd::Completed) result.end = BatchEnd::Disconnected;
        EndRow(index, reason, result.transferred == before && !row.folder, result);
    }
    progress_.ItemStarted(0);
    return result;
}
