#include "ftp/TransferBatch.h"

#include "base/Paths.h"
#include "ftp/FtpTexts.h"
#include "ftp/FtpTransferRules.h"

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

// Lists the current remote folder for the overwrite question; `listed` is
// false when the listing failed for another reason than being empty.
bool TransferBatch::RemoteHas(const std::string& name, bool& listed)
{
    listed = true;
    if (!session_.List()) {
        listed = session_.LastListWasEmpty();
        return false;
    }
    for (const FtpDirEntry& e : session_.Entries())
        if (e.name == name) return true;
    return false;
}

// A connection that is gone makes every further item fail the same way:
// one message ends the batch. A cancel ends it without a word.
TransferBatch::Step TransferBatch::AfterFailure(const char* message, BatchResult& result)
{
    if (session_.IsCancelled() || session_.LastFailure() == FtpFailure::Cancelled) {
        result.end = BatchEnd::Cancelled;
        return Step::Stop;
    }
    if (!session_.IsConnected()) {
        prompt_.Message(ftptext::kServerClosed, PromptIcon::Error);
        result.end = BatchEnd::Disconnected;
        return Step::Stop;
    }
    prompt_.Message(message, PromptIcon::Error);
    return Step::Next;
}

BatchResult TransferBatch::Upload(const std::vector<FileRow>& rows)
{
    BatchResult result;
    for (const FileRow& row : rows) {
        if (session_.IsCancelled()) return {BatchEnd::Cancelled, result.transferred};
        progress_.ItemStarted(0);
        if (row.folder) continue;
        if (o_.askOverwrite) {
            bool listed = true;
            const bool exists = RemoteHas(row.name, listed);
            if (!listed) {
                if (AfterFailure(batchtext::kUploadFailed, result) == Step::Stop) return result;
                continue;
            }
            if (exists && !prompt_.YesNo(batchtext::Overwrite(row.shown))) continue;
        }
        progress_.ItemStarted(static_cast<std::uint64_t>(row.size));
        if (session_.Upload(paths::Join(o_.localFolder, row.name), row.name, Binary(row.name), 0, ProgressFn()))
            ++result.transferred;
        else if (AfterFailure(batchtext::kUploadFailed, result) == Step::Stop)
            return result;
    }
    progress_.ItemStarted(0);
    return result;
}

BatchResult TransferBatch::Download(const std::vector<FileRow>& rows)
{
    BatchResult result;
    for (const FileRow& row : rows) {
        if (session_.IsCancelled()) return {BatchEnd::Cancelled, result.transferred};
        progress_.ItemStarted(0);
        if (row.folder) continue;
        // The listed name is the server's word: it may only name a file
        // inside the local folder ("../x", "a/b" and "link -> target" may not).
        if (!paths::IsSafeComponent(row.name)) {
            const std::string text = ftptext::kUnsafeName + row.shown;
            session_.Report(FtpLogKind::Error, text);
            prompt_.Message(text, PromptIcon::Error);
            continue;
        }
        const std::string& localName = o_.targetName.empty() ? row.name : o_.targetName;
        const std::string target = paths::Join(o_.localFolder, localName);
        if (o_.askOverwrite && paths::IsExistingFile(target)
            && !prompt_.YesNo(batchtext::Overwrite(ShownName(localName))))
            continue;
        progress_.ItemStarted(static_cast<std::uint64_t>(row.size));
        if (session_.Download(row.name, target, false, Binary(row.name), ProgressFn()))
            ++result.transferred;
        else if (AfterFailure(batchtext::kDownloadFailed, result) == Step::Stop)
            return result;
    }
    progress_.ItemStarted(0);
    return result;
}
