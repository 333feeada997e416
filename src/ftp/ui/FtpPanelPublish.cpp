// The FTP page's "サイトへ公開": the plan is worked out on the worker (the
// local folder read, one stat per file about to be overwritten, never a
// listing) and shown in PublishDialog; the ticked items then join the
// transfer queue, one row each, and go out on the worker as a batch with the
// page's bar, 中止 and the queue's retry of what failed.
#include "base/CommandIds.h"
#include "base/SettingsRecord.h"
#include "controls/ui/IconButton.h"
#include "ftp/FileOpPrompt.h"
#include "ftp/AccountSession.h"
#include "ftp/FtpTransferRules.h"
#include "ftp/PublishPrepare.h"
#include "ftp/Publisher.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/PublishDialog.h"

#include <memory>

namespace {
// Shown when the prepared plan has no items at all, so there is nothing to put in the dialog.
constexpr const char* kNothingToPublish = "公開するファイルはありません";
// A retried item of a publish made over another login or into another folder.
constexpr const char* kOtherPublishTarget = "公開先が変わりました。もう一度「サイトへ公開」してください";

// Turns the ticked items of a plan into queue rows, in plan order. Each row keeps its item's index
// in plan.items, and StartPublishBatch uses that index to find the item again, so unticked items
// leave gaps: with items 0 to 3 and only 1 and 3 ticked, the rows carry indexes 1 and 3. Deleted
// items become rows marked for removal, and every row takes its size from the local side.
std::vector<PublishQueueRow> QueueRows(const PublishPlan& plan)
{
    std::vector<PublishQueueRow> rows;
    for (std::size_t i = 0; i < plan.items.size(); ++i) {
        const PublishItem& item = plan.items[i];
        if (!item.ticked) continue;
        PublishQueueRow row;
        row.row.name = item.path;
        row.row.shown = ShownName(item.path);
        row.row.type = TypeText(item.path);
        row.row.size = item.local.size;
        row.index = static_cast<int>(i);
        row.remove = item.action == PublishAction::Deleted;
        rows.push_back(std::move(row));
    }
    return rows;
}

// One line of counts for the end-of-batch message, e.g. 3 uploaded, 1 deleted and 0 failed.
std::string Summary(const PublishResult& result)
{
    return "公開しました: アップロード " + std::to_string(result.uploaded) + " 件、削除 " + std::to_string(result.deleted)
           + " 件、失敗 " + std::to_string(result.failed) + " 件";
}
} // namespace

// The toolbar button issues the same command as the menu entry, and it re-reads that command's
// enabled state each time the page emits StateChanged.
void FtpPanel::SetupPublish()
{
    PublishButton = FtpFileSide::MakeButton(this, QStyle::SP_DriveNetIcon, "サイトへ公開");
    PublishButton->setObjectName(QStringLiteral("ftpPublish"));
    connect(PublishButton, &QAbstractButton::clicked, this, [this] { OnCommand(ID_FTP_PUBLISH); });
    // The button follows the menu entry's state.
    auto update = [this] {
        CommandState state;
        OnUpdateCommand(ID_FTP_PUBLISH, state);
        PublishButton->setEnabled(state.enabled);
    };
    connect(this, &FtpPanel::StateChanged, PublishButton, update);
    // Called once here so the button starts in the right state before any StateChanged arrives.
    update();
}

// Gives the publish target as a server name built from the account's scheme, user, host and port,
// and an empty string when there is no account. StartPublishBatch compares this name with the one
// stored at queue time.
std::string FtpPanel::PublishServer() const
{
    const FtpAccount* account = Account();
    if (!account) return {};
    static constexpr const char* kSchemes[] = {"ftp", "ftps", "sftp"};
    // A protocol outside 0 to 2 falls back to index 0, "ftp", so the table is never read out of
    // range.
    return PublishServerName(kSchemes[account->Protocol >= 0 && account->Protocol <= 2 ? account->Protocol : 0],
                             account->UserName, account->Server, account->Port);
}

// Does nothing unless the page is connected, has an account and is idle. The PreparedPublish is
// shared: the worker fills it, and the interface thread reads it only in the completion, which
// runs after the worker has been joined.
void FtpPanel::PublishSite()
{
    const FtpAccount* account = Account();
    if (!connected_ || !account || Busy()) return;
    PublishRequest request;
    request.localRoot = localFolder_;
    request.remoteDir = remoteFolder_;
    request.server = PublishServer();
    request.previewName = settings_.PREVIEW_NAME;
    request.patterns = account->Excludes;
    auto prepared = std::make_shared<PreparedPublish>();
    RunSessionJob([request, prepared](AccountSession& session) { PreparePublish(session, request, *prepared); },
                  [this, request, prepared] {
                      // Notes from preparation go to the log as errors even when the preparation
                      // succeeded.
                      for (const std::string& note : prepared->notes) Log->Append(FtpLogKind::Error, note);
                      if (!prepared->ok) {
                          // A failed preparation with an empty error message ends without a
                          // prompt.
                          if (!prepared->error.empty()) prompt_.Message(prepared->error, PromptIcon::Error);
                          return;
                      }
                      if (prepared->plan.items.empty()) {
                          prompt_.Message(kNothingToPublish, PromptIcon::Information);
                          return;
                      }
                      PublishDialog dialog(prepared->plan, QString::fromStdString(request.localRoot),
                                           QString::fromStdString(prepared->remoteRoot), this);
                      // Closing the dialog any other way drops the plan. Only an accepted plan,
                      // with the user's ticks, replaces the prepared one.
                      if (ExecDialog(dialog) != QDialog::Accepted) return;
                      prepared->plan = dialog.Plan();
                      // localRoot and server come from the request made before the worker ran, not
                      // from the page's state at this moment.
                      QueuePublish(request.localRoot, request.server, prepared);
                  });
}

void FtpPanel::QueuePublish(const std::string& localRoot, const std::string& server,
                            std::shared_ptr<PreparedPublish> prepared)
{
    std::vector<PublishQueueRow> rows = QueueRows(prepared->plan);
    // With nothing ticked nothing is queued, and the previous publish stays in place.
    if (rows.empty()) return;
    // The run before this one is dropped with its record: its unfinished
    // files are in this plan again.
    publish_ = std::move(prepared);
    publishServer_ = server;
    // The incremented publishRun_ numbers this run, and every row added here carries it.
    queue_.AddPublish(++publishRun_, localRoot, publish_->remoteRoot, rows);
    ShowQueueAndStart();
}

// StartQueued calls this for batches whose first item has a publishRun. It rebuilds a plan from
// the batch's queue items through their publishIndex into publish_. It returns false, so that
// StartQueued ends the batch, when no publish is held or any index is out of range.
bool FtpPanel::StartPublishBatch()
{
    if (!publish_) return false;
    const QueueItem& first = queue_.Items()[static_cast<std::size_t>(queue_.IndexOf(batch_.front()))];
    // Both conditions must hold: the batch belongs to the newest run, and the account still yields
    // the server name recorded at queue time. A retried row from an older run fails even on the
    // same server, because publish_ now holds another run's items.
    const bool sameTarget = first.publishRun == publishRun_ && PublishServer() == publishServer_;
    auto prepared = publish_;
    PublishPlan plan;
    // std::exchange moves the retimed list into this batch and leaves it empty in publish_, so
    // later batches of the run do not carry it again.
    plan.retimed = std::exchange(prepared->plan.retimed, {}); // once, with the run's first batch
    for (int id : batch_) {
        const QueueItem& item = queue_.Items()[static_cast<std::size_t>(queue_.IndexOf(id))];
        if (item.publishIndex < 0 || item.publishIndex >= static_cast<int>(prepared->plan.items.size())) return false;
        plan.items.push_back(prepared->plan.items[static_cast<std::size_t>(item.publishIndex)]);
        // Each copied item is ticked in the batch's own plan, whatever its state in publish_.
        plan.items.back().ticked = true;
    }
    // The local root is taken from the queue item rather than the page, so a folder change after
    // queueing does not redirect the batch.
    const std::string localRoot = first.localFolder;
    // Settings are read here on the interface thread, and the job on the worker uses only these
    // copies.
    const int transMode = settings_.TRANS_MODE;
    const std::string settingFolder = settings_.GetSettingFolder();
    auto result = std::make_shared<PublishResult>();
    auto job = [localRoot, prepared, plan = std::move(plan), result, transMode, settingFolder,
                sameTarget](AccountSession& session, TransferProgress& progress) {
        BatchResult batch;
        // Nothing is sent. Every row is reported failed with the reason, and the failed count
        // equals the row count, so the summary shows them all.
        if (!sameTarget) {
            // Never with the record of another server: each item fails and says why.
            for (std::size_t i = 0; i < plan.items.size(); ++i)
                progress.RowEnded(static_cast<int>(i), ItemOutcome::Failed, kOtherPublishTarget);
            result->failed = static_cast<int>(plan.items.size());
            return batch;
        }
        PublishOptions options;
        // A TRANS_MODE of 2 sends everything as binary. A mode of 0 decides by extension through
        // the setting folder. Any other value sends as text.
        options.binary = [transMode, settingFolder](const std::string& name) {
            return transMode == 2 || (transMode == 0 && IsBinaryByExtension(settingFolder, name));
        };
        options.report = &progress;
        options.done = [&session](const std::string& line) { session.Report(FtpLogKind::Reply, line); };
        *result = Publisher(session, prepared->record, options).Run(localRoot, prepared->remoteRoot, plan);
        batch.transferred = result->uploaded;
        // Cancellation is checked before the connection, so a cancel that also dropped the link
        // ends as Cancelled.
        if (session.IsCancelled()) {
            batch.end = BatchEnd::Cancelled;
            session.Report(FtpLogKind::Error, batchtext::kCancelled);
        } else if (!session.IsConnected()) {
            batch.end = BatchEnd::Disconnected;
        }
        return batch;
    };
    // The batch reports as an upload. The summary gets a warning icon when any item failed or the
    // publisher stopped.
    return controller_->StartReportedJob(true, std::move(job), [this, result] {
        prompt_.Message(Summary(*result), result->failed > 0 || result->stopped ? PromptIcon::Warning
                                                                                : PromptIcon::Information);
    });
}
