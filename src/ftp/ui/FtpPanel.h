// The FTP page: the local side, the remote side, the log list and the
// progress bar, laid out with two splitter bars. Carries out the commands of
// the FTP menu, of the context menus 154 and 155 and of the buttons; every
// command that talks to the server goes through the session controller's
// worker, one at a time. The last folders of the current account follow
// every navigation at once. Interface thread only.
#pragma once
#include "ftp/AccountSecrets.h"
#include "ftp/FileRows.h"
#include "ftp/TransferQueue.h"
#include "ftp/ui/FtpLogList.h"
#include "ftp/ui/FtpPageModule.h"
#include "ftp/FtpPageLayout.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CIconButton;
class CSplitBarH;
class CSplitBarV;
class FtpFileSide;
class AccountSecrets;
class AccountSession;
class TrustQuestion;
class FtpSessionController;
class GradientProgressCtrl;
class FileOpPrompt;
class QDialog;
class QMimeData;
class QPushButton;
class QTabWidget;
class QTimer;
class TransferQueueModel;
class TransferQueueView;
class QUrl;
class SettingsRecord;
struct AccountLogin;
struct PreparedPublish;
struct FtpAccount;

class FtpPanel : public QWidget, public FtpPageControl {
    Q_OBJECT
public:
    FtpPanel(SettingsRecord& settings, FileOpPrompt& prompt, QWidget* parent = nullptr);
    ~FtpPanel() override; // a running command is cancelled and joined first

    // The FTP menu's and the context menus' commands (not 32913).
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    QWidget* Widget() override { return this; }
    // "接続先設定", then the connect step when it closes with "接続".
    void RunConnectDialog() override;
    // The connect step with the current account (SEL_POS): logs out of an
    // open connection first. False when it could not start (busy, no account).
    bool ConnectCurrent();
    void Disconnect();
    void Refresh();

    bool Connected() const { return connected_; }
    bool Busy() const;
    // The page shows that it waits for the server (FtpPanelBusy.cpp).
    bool BusySignShown() const;
    // Runs a command on the session's worker with the busy state; `onDone`
    // runs on the interface thread after it. False while busy or not
    // connected. The file operations plug in here.
    bool RunSessionJob(std::function<void(AccountSession&)> job, std::function<void()> onDone);

    // Where the two lists stand and what is selected in them.
    const std::string& LocalFolder() const { return localFolder_; }
    const std::string& RemoteFolder() const { return remoteFolder_; }
    std::vector<std::string> SelectedLocalPaths() const;
    std::vector<FileRow> SelectedLocalRows() const;
    std::vector<FileRow> SelectedRemoteRows() const;

    // Navigation as the buttons, the path fields and double clicks do it.
    void LocalUp();
    void LocalBrowse();
    void OpenTypedLocalFolder();
    void RemoteUp();
    void OpenTypedRemoteFolder();
    void ActivateLocalRow(int row);
    void ActivateRemoteRow(int row);
    void UploadSelection();
    void DownloadSelection();
    // Adds rows of the current folders to the queue and starts it when idle;
    // a selection may be added while a batch runs.
    // `localFolder`: where the local files are, when not the local list's folder.
    void QueueTransfer(bool upload, std::vector<FileRow> rows, const std::string& localFolder = {});
    // A drop on the remote list (`onRemote`) or the local one: rows dragged
    // from the other list, or files from the desktop (FtpPanelDrop.cpp).
    bool CanDropOnList(bool onRemote, const QMimeData& data) const;
    bool DropOnList(bool onRemote, const QMimeData& data);
    // "中止": the running batch stops at its next block, waiting items are
    // cancelled (they stay listed for a retry).
    void CancelTransfers();
    void RetryFailed();
    // Closing the page: asks first while transfers are unfinished.
    bool CanClose() override;
    // "サイトへ公開": the plan of the local folder shown against the remote
    // one, then the ticked items (FtpPanelPublish.cpp).
    void PublishSite();

    FtpFileSide& Local() const { return *local_; }
    FtpFileSide& Remote() const { return *remote_; }
    FtpLogList* Log = nullptr;                 // 1045
    GradientProgressCtrl* Progress = nullptr;  // 1054
    QPushButton* CancelButton = nullptr;       // "中止", Esc
    CIconButton* PublishButton = nullptr;      // "サイトへ公開", at the end of the remote path row
    QTabWidget* BottomTabs = nullptr;          // the log and the queue list
    TransferQueueView* QueueView = nullptr;
    const TransferQueue& Queue() const { return queue_; }
    FtpSessionController& Controller() const { return *controller_; }

    // Seams: how a modal dialog runs (the main frame's), and how a local file
    // is opened (the desktop's URL opener, never by running it).
    std::function<int(QDialog&)> ExecDialog;
    std::function<bool(const QUrl&)> OpenUrl;
    // Asks for a password no keyring holds (a dialog with a box to remember
    // it for this run); nothing when the user cancels.
    std::function<std::optional<SecretAnswer>(const FtpAccount&, SecretKind)> AskSecret;
    // Who answers the trust questions of a login (the trust dialog); they
    // reach it from the worker through the page's prompt.
    void SetTrustUi(TrustQuestion* trust);
    // The accounts' secrets: the program's keyring and this run's memory,
    // unless a test gives its own.
    void SetSecrets(AccountSecrets* secrets) { secrets_ = secrets; }
    AccountSecrets& Secrets();
    // The folder whose .ssh an SFTP login uses; empty: $HOME.
    void SetSshHome(const std::string& home) { sshHome_ = home; }

signals:
    // Connection, busy state or folders changed: menu states need a look.
    void StateChanged();
    void ContextMenuRequested(const QString& menuName, const QPoint& globalPos);
    // "エディタで編集": the selected local files, one page each.
    void OpenPagesRequested(const QStringList& paths);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static bool IsFileOperation(int id);
    bool FileOperationEnabled(int id) const;
    void RunFileOperation(int id);
    bool LocalItemsInTransfer();
    FtpAccount* Account() const;
    bool GatherSecrets(const FtpAccount& account, AccountLogin& login);
    // The publish login's name ("scheme://user@host:port") of the current account.
    std::string PublishServer() const;
    void QueuePublish(const std::string& localRoot, const std::string& server, std::shared_ptr<PreparedPublish> prepared);
    bool StartPublishBatch(); // batch_ holds items of a publish run
    void ShowQueueAndStart();
    void FillLocal(bool first);
    void FillRemote(bool first);
    void ListRemote(std::vector<std::string> candidates);
    void SetLocalFolder(const std::string& folder);
    void SetRemoteFolder(const std::string& folder);
    void AfterSessionCommand();
    void ClearLists();
    void OnBusyChanged(bool busy);
    void OnProgress(quint64 size, quint64 bytes);
    void OnBatchFinished(bool upload, int end);
    void StartQueued();
    void OnRowBegan(int index);
    void OnRowFinished(int index, int outcome, const QString& reason);
    void QueueProgress(quint64 size, quint64 bytes);
    void EndQueueBatch();
    void SetupQueue();
    void SetupPublish();
    void SetupKeys();
    void StartDownload(std::vector<FileRow> rows, std::string folder, std::string targetName);
    void SetListStyle(int mode);
    void SetupLayoutSettings();
    void SetupBusySign();
    void SetupDrops();
    void ShowBusySign(bool on);
    void KeepLayoutSettings();
    void Place();

    SettingsRecord& settings_;
    FileOpPrompt& prompt_;
    FtpLogList::Listener logListener_;
    FtpSessionController* controller_;
    std::unique_ptr<TrustQuestion> trustDialog_;
    AccountSecrets* secrets_ = nullptr;
    std::string sshHome_;
    FtpFileSide* local_;
    FtpFileSide* remote_;
    CSplitBarV* vSplitter_;
    CSplitBarH* hSplitter_;
    QTimer* busyTimer_ = nullptr;
    ftplayout::SplitShares shares_;
    ftplayout::SplitterMoves moves_;
    bool connected_ = false;
    std::string home_;
    std::string localFolder_;
    std::string remoteFolder_;
    quint64 progressSize_ = 0;
    std::uint64_t progressScale_ = 1;
    TransferQueue queue_;
    TransferQueueModel* queueModel_ = nullptr;
    std::vector<int> batch_; // the queue items of the running batch
    int reached_ = 0;        // how many of them the batch has started
    bool refillLocal_ = false, refillRemote_ = false;
    bool disconnectPending_ = false; // 切断 waits for the cancelled batch to end
    TransferRate rate_;
    std::uint64_t movedBefore_ = 0, lastBytes_ = 0; // bytes of the run's earlier files; of the current one
    qint64 runStarted_ = 0;
    // The publish run whose items the queue holds: its plan and record, and
    // the login it was planned for.
    std::shared_ptr<PreparedPublish> publish_;
    std::string publishServer_;
    int publishRun_ = 0;
};
