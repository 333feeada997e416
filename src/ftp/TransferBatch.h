// One batch upload or download of the FTP page: the selected rows, in list
// order, over one session; a folder goes with everything in it. Runs on the
// page's worker and touches no widget: it gets a snapshot of the selection,
// asks through `prompt` (which the page answers on the interface thread) and
// reports through `progress`. An upload never truncates the file it
// replaces: it goes to a temporary name and is renamed over the old file
// once the server has confirmed it. The caller clears the session's cancel
// flag before the batch and refills the list after it.
#pragma once
#include "ftp/FileOpPrompt.h"
#include "ftp/FileRows.h"
#include "ftp/OverwriteQuestion.h"
#include "ftp/RemoteSession.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace batchtext {
inline constexpr const char* kUploadFailed = "アップロード失敗";
inline constexpr const char* kDownloadFailed = "ダウンロード失敗";
inline constexpr const char* kCancelled = "中止しました";
inline std::string Overwrite(const std::string& shownName) { return overwritetext::Headline(shownName); }
// "アップロード失敗" / "ダウンロード失敗" with the file and why.
std::string Failed(bool upload, const std::string& shownName, const std::string& reason);
// The temporary name an upload is sent under, beside its target.
std::string TemporaryName(const std::string& name);
// Why a transfer failed, in words, when the session said nothing itself.
std::string FailureReason(const RemoteSession& session);
// Renames the complete upload `temp` over `name`; where the server will not
// rename onto an existing file (SFTP; `refused` remembers it for the next
// file), the old file is deleted first. False when the new copy stays under
// the temporary name.
bool RenameOver(RemoteSession& session, const std::string& temp, const std::string& name, bool& refused);
// Removes what a failed or cancelled upload left under the temporary name
// `temp`, as far as the connection still serves; the cancel flag stays as it was.
void RemovePartial(RemoteSession& session, const std::string& temp);
} // namespace batchtext

enum class ItemOutcome { Done, Skipped, Failed, Cancelled };

// Where the bar stands, and what happens to each selected row. Called on the
// batch's thread.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void ItemStarted(std::uint64_t size) = 0; // one file; 0 also between files
    virtual void Moved(std::uint64_t bytes) = 0;      // bytes of the current file so far
    // Row `index` of the batch begins, and ends; `reason` says why it failed.
    virtual void RowStarted(int /*index*/) {}
    virtual void RowEnded(int /*index*/, ItemOutcome /*outcome*/, const std::string& /*reason*/) {}
};

struct TransferOptions {
    bool askOverwrite = true; // ISCHKOVER
    int transMode = 0;        // TRANS_MODE: 0 by FTPTransBinary.txt, 1 ASCII, 2 binary
    std::string settingFolder{};
    std::string localFolder{}; // with its trailing "/"
    // A download to a chosen name (the save dialog of a double click); empty:
    // each file under its own name in localFolder.
    std::string targetName{};
    // The program's preview files (<prefix>NNNN.html) are never uploaded.
    std::string previewPrefix{};
    // The remote folder the rows belong to; empty: the current one.
    std::string remoteFolder{};
};

enum class BatchEnd {
    Completed,    // every item was tried
    Cancelled,    // the cancel flag stopped it; "中止しました" went to the log
    Disconnected, // the connection dropped; one message was shown
};

struct BatchResult {
    BatchEnd end = BatchEnd::Completed;
    int transferred = 0; // files
};

class TransferBatch {
public:
    TransferBatch(RemoteSession& session, FileOpPrompt& prompt, TransferProgress& progress, TransferOptions options)
        : session_(session), prompt_(prompt), progress_(progress), o_(std::move(options)), rule_(o_.askOverwrite)
    {
    }

    // Local rows into the session's current remote folder.
    BatchResult Upload(const std::vector<FileRow>& rows);
    // Remote rows of the current remote folder into the local folder.
    BatchResult Download(const std::vector<FileRow>& rows);

    // How deep a folder selection is followed.
    static constexpr int kMaxDepth = 64;
    // The reason a step gives for a file the user chose to keep.
    static constexpr const char* kSkipMark = "\x01skipped";

private:
    enum class Step { Next, Stop };
    using Listing = std::map<std::string, FtpDirEntry>;
    bool Binary(const std::string& name) const;
    bool ListHere(Listing& listing);
    Step AfterFailure(bool upload, const std::string& shown, BatchResult& result, std::string& reason);
    FtpProgressFn ProgressFn();
    Step UploadFile(const std::string& local, const std::string& name, const std::string& shown,
                    const Listing& listing, BatchResult& result, std::string& reason);
    Step ReplaceRemote(const std::string& temp, const std::string& name);
    Step UploadFolder(const std::string& local, const std::string& name, const std::string& shown,
                      const Listing& listing, int depth, BatchResult& result, std::string& reason);
    Step DownloadFile(const FileRow& row, const std::string& target, const std::string& shown, BatchResult& result,
                      std::string& reason);
    Step DownloadFolder(const std::string& name, const std::string& local, const std::string& shown, int depth,
                        BatchResult& result, std::string& reason);
    bool Stopped(BatchResult& result);
    bool BeginRow(int index, BatchResult& result);
    ItemOutcome EndRow(int index, std::string reason, bool nothingMoved, const BatchResult& result);
    bool EnterFolder(bool upload, const std::vector<FileRow>& rows, BatchResult& result);

    RemoteSession& session_;
    FileOpPrompt& prompt_;
    TransferProgress& progress_;
    TransferOptions o_;
    OverwriteRule rule_;
    bool renameOverRefused_ = false; // the server will not rename onto an existing file
    bool cancelReported_ = false;
};
