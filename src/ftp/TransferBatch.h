// One batch upload or download of the FTP page: the selected rows, in list
// order, over one session. Runs on the transfer thread and touches no
// widget: it gets a snapshot of the selection, asks through `prompt` (which
// the page answers on the interface thread) and reports through `progress`.
// The caller clears the session's cancel flag before the batch and refills
// the list after it. Folders are skipped.
#pragma once
#include "base/Prompt.h"
#include "ftp/FileRows.h"
#include "ftp/RemoteSession.h"

#include <cstdint>
#include <string>
#include <vector>

namespace batchtext {
inline constexpr const char* kUploadFailed = "アップロード失敗";
inline constexpr const char* kDownloadFailed = "ダウンロード失敗";
inline std::string Overwrite(const std::string& shownName)
{
    return "同名のファイル" + shownName + "が存在します。上書きしますか？";
}
} // namespace batchtext

// Where the bar stands. Called on the batch's thread.
class TransferProgress {
public:
    virtual ~TransferProgress() = default;
    virtual void ItemStarted(std::uint64_t size) = 0; // 0 also between items
    virtual void Moved(std::uint64_t bytes) = 0;      // bytes of the current item so far
};

struct TransferOptions {
    bool askOverwrite = true; // ISCHKOVER
    int transMode = 0;        // TRANS_MODE: 0 by FTPTransBinary.txt, 1 ASCII, 2 binary
    std::string settingFolder{};
    std::string localFolder{}; // with its trailing "/"
    // A download to a chosen name (the save dialog of a double click); empty:
    // each file under its own name in localFolder.
    std::string targetName{};
};

enum class BatchEnd {
    Completed,    // every item was tried
    Cancelled,    // the cancel flag stopped it; nothing was shown
    Disconnected, // the connection dropped; one message was shown
};

struct BatchResult {
    BatchEnd end = BatchEnd::Completed;
    int transferred = 0;
};

class TransferBatch {
public:
    TransferBatch(RemoteSession& session, Prompt& prompt, TransferProgress& progress, TransferOptions options)
        : session_(session), prompt_(prompt), progress_(progress), o_(std::move(options))
    {
    }

    // Local rows into the session's current remote folder.
    BatchResult Upload(const std::vector<FileRow>& rows);
    // Remote rows of the current remote folder into the local folder.
    BatchResult Download(const std::vector<FileRow>& rows);

private:
    enum class Step { Next, Stop };
    bool Binary(const std::string& name) const;
    bool RemoteHas(const std::string& name, bool& listed);
    Step AfterFailure(const char* message, BatchResult& result);
    FtpProgressFn ProgressFn();

    RemoteSession& session_;
    Prompt& prompt_;
    TransferProgress& progress_;
    TransferOptions o_;
};
