// The FTP page's connect step, both lists' fills and navigation, and the
// batch transfers. Every server command goes through the controller's worker.
#include "base/Paths.h"
#include "ftp/FileOpPrompt.h"
#include "base/SettingsRecord.h"
#include "ftp/AccountList.h"
#include "ftp/FolderChoice.h"
#include "ftp/AccountSecrets.h"
#include "ftp/AccountSession.h"
#include "ftp/FtpSession.h"
#include "ftp/FtpTransferRules.h"
#include "ftp/PublishExcludes.h"
#include "ftp/ui/AccountListDialog.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/GradientProgressCtrl.h"
#include "ftp/ui/TransferQueueModel.h"
#include "ftp/ui/TransferQueueView.h"

#include <QUrl>

namespace {
constexpr const char* kChooseFolder = "移動先を指定して下さい";
constexpr const char* kOpenFailed = "オープン失敗";
constexpr const char* kSaveFilter = "全て(*.*)|*.*||";
constexpr const char* kNoSuchFolder = "フォルダが見つかりません\n";
constexpr const char* kStopTransferToConnect = "転送を中止して接続しますか？";

// Why a login failed, with the server's own words where an FTP server refused.
std::string ConnectFailureText(AccountSession& session)
{
    std::string text = session.LastFailureText();
    if (session.IsSftp()) return text;
    const FtpSession& ftp = session.Ftp();
    if (ftp.LastFailure() == FtpFailure::Refused && !ftp.ReplyText().empty() && text != ftp.ReplyText())
        text += (text.empty() ? "" : "\n") + ftp.ReplyText();
    return text;
}

} // namespace

FtpAccount* FtpPanel::Account() const
{
    const std::optional<int> current = AccountList(settings_).Current();
    return current ? &settings_.Accounts[static_cast<std::size_t>(*current)] : nullptr;
}

void FtpPanel::RunConnectDialog()
{
    AccountListDialog dialog(settings_, settings_.GetProgramFolder(), prompt_, {}, this);
    dialog.SetSecrets(&Secrets());
    if (ExecDialog(dialog) == QDialog::Accepted) ConnectCurrent();
}

bool FtpPanel::ConnectCurrent()
{
    if (!Account()) return false;
    if (controller_->BatchRunning() && !prompt_.YesNo(kStopTransferToConnect)) return false;
    // Whatever runs is cancelled and joined before the new login.
    controller_->Stop();
    const FtpAccount* account = Account();
    AccountLogin login;
    login.home = sshHome_;
    if (!GatherSecrets(*account, login)) return false;
    auto home = std::make_shared<std::string>();
    auto ok = std::make_shared<bool>(false);
    auto why = std::make_shared<std::string>();
    auto trusted = std::make_shared<std::string>();
    const int index = settings_.SEL_POS;
    return controller_->RunSessionJob(
        [account = *account, login, home, ok, why, trusted](AccountSession& session) {
            *ok = session.Login(account, login);
            if (*ok) session.GetCurrentDir(*home);
            else *why = ConnectFailureText(session);
            *trusted = session.AlwaysTrusted();
        },
        [this, home, ok, why, trusted, index] {
            // "常に信頼する" keeps the certificate with the account it was asked for.
            if (!trusted->empty() && index >= 0 && index < settings_.ACCOUNT_NUM)
                settings_.Accounts[static_cast<std::size_t>(index)].TrustedCert = *trusted;
            ClearLists();
            connected_ = *ok && controller_->Connected();
            if (!connected_) {
                emit StateChanged();
                if (!why->empty()) prompt_.Message(*why, PromptIcon::Error);
                return;
            }
            home_ = *home;
            FillLocal(true);
            FillRemote(true);
        });
}

// The password (and an SFTP key's passphrase) from the account's keyring
// entry or this run's memory. Without a keyring the user is told once and
// asked for the password. False when the user cancelled.
bool FtpPanel::GatherSecrets(const FtpAccount& account, AccountLogin& login)
{
    AccountSecrets& secrets = Secrets();
    const bool sftp = account.Protocol == static_cast<int>(FtpProtocol::Sftp);
    const SecretStatus found = secrets.Find(account, SecretKind::Password, login.password);
    if (found == SecretStatus::Unavailable && secrets.ShouldTellUnavailable())
        prompt_.Message(accounttext::kNoKeyring, PromptIcon::Warning);
    // An SFTP login may go by key or agent alone, and an anonymous FTP login
    // needs no secret.
    if (found != SecretStatus::Ok && !IsAnonymousLogin(account) && (!sftp || found != SecretStatus::NotFound)) {
        std::optional<SecretAnswer> typed = AskSecret(account, SecretKind::Password);
        if (!typed) return false;
        login.password = typed->secret;
        if (typed->rememberForRun) secrets.Keep(account, SecretKind::Password, typed->secret, true);
    }
    if (sftp && !account.KeyFile.empty()) secrets.Find(account, SecretKind::Passphrase, login.passphrase);
    return true;
}

void FtpPanel::Disconnect()
{
    // A running batch or command is cancelled and joined before QUIT goes out.
    // A running batch is asked to stop and given the time to end the
    // transfer in step with the server (its closing reply may come late on
    // a slow line), so that QUIT can follow; the batch says 中止しました in
    // the log. A second 切断 does not wait.
    if (controller_->BatchRunning() && !disconnectPending_) {
        disconnectPending_ = true;
        queue_.CancelWaiting(batch_);
        controller_->Cancel();
        return;
    }
    disconnectPending_ = false;
    controller_->Stop();
    EndQueueBatch();
    queue_.CancelWaiting({});
    queueModel_->Reset();
    Progress->SetRange(0, 0);
    progressSize_ = 0;
    if (!controller_->Session().IsConnected()) {
        connected_ = false;
        ClearLists();
        emit StateChanged();
        return;
    }
    controller_->RunSessionJob([](AccountSession& session) { session.Logout(); }, [this] {
        connected_ = false;
        ClearLists();
        emit StateChanged();
    });
}

void FtpPanel::Refresh()
{
    FillRemote(false);
    FillLocal(false);
}

void FtpPanel::ClearLists()
{
    local_->Clear();
    remote_->Clear();
    Progress->SetRange(0, 0);
}

void FtpPanel::AfterSessionCommand()
{
    // A server that went away leaves the lists as they are and the page inert.
    if (!controller_->Session().IsConnected() && connected_) {
        connected_ = false;
        emit StateChanged();
    }
}

void FtpPanel::SetLocalFolder(const std::string& folder)
{
    localFolder_ = folder;
    local_->ShowFolder(folder);
    if (FtpAccount* account = Account()) account->LastLocalFolder = folder;
    emit StateChanged();
}

void FtpPanel::SetRemoteFolder(const std::string& folder)
{
    remoteFolder_ = folder;
    remote_->ShowFolder(folder);
    if (FtpAccount* account = Account()) account->LastRemoteFolder = folder;
    emit StateChanged();
}

void FtpPanel::FillLocal(bool first)
{
    FtpAccount* account = Account();
    if (!connected_ || !account) return;
    const std::string wanted =
        first && account->StartAtInitialFolders == 1 ? account->LocalInitialFolder : account->LastLocalFolder;
    std::optional<::LocalFolder> got = OpenLocalFolder(FolderCandidates(
        {wanted, account->LastLocalFolder, account->LocalInitialFolder, settings_.LAST_RWDIR,
         settings_.GetProgramFolder()}));
    local_->Clear();
    if (!got) return;
    // The pages' own preview files are the program's business, not the user's.
    std::erase_if(got->rows, [this](const FileRow& r) { return !r.folder && IsPreviewFileName(r.name, settings_.PREVIEW_NAME); });
    local_->Fill(std::move(got->rows));
    SetLocalFolder(got->folder);
}

void FtpPanel::FillRemote(bool first)
{
    const FtpAccount* account = Account();
    if (!connected_ || !account) return;
    std::string wanted =
        first && account->StartAtInitialFolders == 1 ? account->RemoteInitialFolder : account->LastRemoteFolder;
    if (wanted.empty()) wanted = home_;
    ListRemote(FolderCandidates({wanted, account->LastRemoteFolder, account->RemoteInitialFolder, home_}));
}

void FtpPanel::ListRemote(std::vector<std::string> candidates)
{
    const bool dots = settings_.DOT_VIEW == 1;
    auto result = std::make_shared<::RemoteFolder>();
    RunSessionJob(
        [candidates = std::move(candidates), dots, result](AccountSession& session) {
            *result = OpenRemoteFolder(session, candidates, dots);
        },
        [this, result] {
            if (!connected_) return;
            remote_->Clear();
            if (!result->folder.empty()) SetRemoteFolder(result->folder);
            remote_->Fill(std::move(result->rows));
        });
}

void FtpPanel::LocalUp()
{
    FtpAccount* account = Account();
    if (!connected_ || !account) return;
    account->LastLocalFolder = ParentFolder(account->LastLocalFolder);
    FillLocal(false);
}

void FtpPanel::LocalBrowse()
{
    FtpAccount* account = Account();
    if (!connected_ || !account) return;
    const std::optional<std::string> folder = prompt_.ChooseFolder(kChooseFolder, account->LastLocalFolder);
    if (!folder) return;
    account->LastLocalFolder = paths::WithTrailingSeparator(*folder);
    FillLocal(false);
}

void FtpPanel::OpenTypedLocalFolder()
{
    FtpAccount* account = Account();
    if (!connected_ || !account) return;
    const std::string typed = paths::WithTrailingSeparator(local_->TypedFolder());
    if (!paths::IsExistingFolder(typed)) {
        // Falling back to another folder without a word hid the typing error.
        prompt_.Message(kNoSuchFolder + ShownName(typed), PromptIcon::Warning);
        local_->ShowFolder(localFolder_);
        return;
    }
    account->LastLocalFolder = typed;
    FillLocal(false);
}

void FtpPanel::RemoteUp()
{
    FtpAccount* account = Account();
    if (!connected_ || !account || Busy()) return;
    ListRemote({ParentFolder(remoteFolder_.empty() ? account->LastRemoteFolder : remoteFolder_)});
}

void FtpPanel::OpenTypedRemoteFolder()
{
    const FtpAccount* account = Account();
    if (!connected_ || !account || Busy()) return;
    std::string typed = remote_->TypedFolder();
    if (typed.empty()) return;
    if (typed.back() != '/') typed += '/';
    // A folder the server refuses leaves the list where the server is, and says so.
    auto entered = std::make_shared<bool>(false);
    RunSessionJob([typed, entered](AccountSession& session) { *entered = session.ChangeDir(typed); },
                  [this, typed, entered] {
                      if (!*entered) {
                          prompt_.Message(kNoSuchFolder + ShownName(typed), PromptIcon::Warning);
                          remote_->ShowFolder(remoteFolder_);
                          return;
                      }
                      ListRemote({typed, remoteFolder_});
                  });
}

void FtpPanel::ActivateLocalRow(int row)
{
    if (!connected_ || row < 0 || row >= static_cast<int>(local_->Rows().size())) return;
    const FileRow& item = local_->Rows()[static_cast<std::size_t>(row)];
    if (item.folder) {
        if (FtpAccount* account = Account()) account->LastLocalFolder = localFolder_ + item.name + "/";
        FillLocal(false);
        return;
    }
    // Handed to the desktop as a document to show, never run as a program.
    if (!OpenUrl(QUrl::fromLocalFile(QString::fromStdString(localFolder_ + item.name))))
        prompt_.Message(kOpenFailed, PromptIcon::Warning);
}

void FtpPanel::ActivateRemoteRow(int row)
{
    if (!connected_ || Busy() || row < 0 || row >= static_cast<int>(remote_->Rows().size())) return;
    const FileRow item = remote_->Rows()[static_cast<std::size_t>(row)];
    if (item.folder) {
        ListRemote({remoteFolder_ + item.name + "/", remoteFolder_});
        return;
    }
    FileDialogOptions options;
    options.filter = kSaveFilter;
    options.defaultName = item.shown;
    options.startFolder = localFolder_;
    const std::optional<std::string> chosen = prompt_.ChooseSaveFile(options);
    if (!chosen) return;
    const std::string folder = paths::FolderOf(*chosen);
    if (FtpAccount* account = Account()) account->LastLocalFolder = folder;
    // The save dialog already asked about replacing the file.
    StartDownload({item}, folder, paths::FileNameOf(*chosen));
}

std::vector<std::string> FtpPanel::SelectedLocalPaths() const
{
    std::vector<std::string> paths;
    for (const FileRow& row : local_->SelectedRows()) paths.push_back(localFolder_ + row.name);
    return paths;
}

std::vector<FileRow> FtpPanel::SelectedLocalRows() const { return local_->SelectedRows(); }

std::vector<FileRow> FtpPanel::SelectedRemoteRows() const { return remote_->SelectedRows(); }

void FtpPanel::UploadSelection() { QueueTransfer(true, local_->SelectedRows()); }

void FtpPanel::DownloadSelection() { QueueTransfer(false, remote_->SelectedRows()); }

void FtpPanel::StartDownload(std::vector<FileRow> rows, std::string folder, std::string targetName)
{
    TransferOptions options{.askOverwrite = settings_.ISCHKOVER == 1 && targetName.empty(),
                            .transMode = settings_.TRANS_MODE,
                            .settingFolder = settings_.GetSettingFolder(),
                            .localFolder = std::move(folder),
                            .targetName = std::move(targetName)};
    if (!controller_->StartDownload(std::move(rows), std::move(options)))
        prompt_.Message("ダウンロードスレッド起動失敗", PromptIcon::Error);
}

void FtpPanel::OnProgress(quint64 size, quint64 bytes)
{
    if (size != progressSize_) {
        progressSize_ = size;
        progressScale_ = ProgressScale(size);
        Progress->SetRange(0, static_cast<int>(size / progressScale_));
    }
    Progress->SetPos(static_cast<int>(bytes / progressScale_));
}

void FtpPanel::OnBatchFinished(bool upload, int end)
{
    progressSize_ = 0;
    Progress->SetRange(0, 0);
    const bool queued = !batch_.empty();
    EndQueueBatch();
    AfterSessionCommand();
    if (disconnectPending_) {
        Disconnect();
        return;
    }
    if (!connected_) return;
    if (end == static_cast<int>(BatchEnd::Disconnected)) queue_.CancelWaiting({});
    // The lists are refilled once the queue has run dry, not between batches.
    if (queued && queue_.HasWaiting()) {
        StartQueued();
        if (Busy()) return;
    }
    runStarted_ = 0;
    QueueView->SetRate({});
    if (!queued) {
        if (end == static_cast<int>(BatchEnd::Cancelled)) return;
        (upload ? refillRemote_ : refillLocal_) = true;
    }
    if (refillRemote_) FillRemote(false);
    if (refillLocal_) FillLocal(false);
    refillRemote_ = refillLocal_ = false;
}
