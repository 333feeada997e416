// The FTP page's construction, layout and command table. Navigation, the
// connect step and transfers are in FtpPanelNavigation.cpp.
#include "ftp/ui/FtpPanel.h"

#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "base/SettingsRecord.h"
#include "controls/ui/IconButton.h"
#include "controls/ui/SplitBar.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/GradientProgressCtrl.h"
#include "ftp/ui/ProgramSecrets.h"
#include "ftp/ui/SecretDialog.h"
#include "ftp/ui/ThreadPrompt.h"
#include "ftp/ui/TransferQueueModel.h"
#include "ftp/ui/TrustDialog.h"

#include <QPushButton>
#include <QTabWidget>

#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QUrl>

namespace {
// Applies a computed PaneRect as the widget's geometry.
void SetRect(QWidget* widget, const PaneRect& r) { widget->setGeometry(r.x, r.y, r.w, r.h); }

} // namespace

FtpPanel::FtpPanel(SettingsRecord& settings, FileOpPrompt& prompt, QWidget* parent)
    : QWidget(parent), Log(new FtpLogList(this)), Progress(new GradientProgressCtrl(this)), settings_(settings),
      prompt_(prompt), logListener_(*Log)
{
    // These defaults run dialogs and open links directly; the host may replace them, as CreatePage
    // does with ExecDialog.
    ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
    OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    Log->setObjectName(QStringLiteral("ftpLog"));
    controller_ = new FtpSessionController(logListener_, prompt_, this);
    ThreadPrompt& workerPrompt = controller_->WorkerPrompt();
    // The session asks its trust questions through the worker prompt, since it works off the
    // interface thread.
    controller_->Session().SetTrust(&workerPrompt);
    // A prompt that answers trust questions itself (a test's script) does so;
    // otherwise the trust dialog.
    trustDialog_ = std::make_unique<QtTrustQuestion>(this);
    // The dynamic_cast succeeds only when the prompt also implements TrustQuestion. In that case
    // it answers certificate and host-key questions itself.
    auto* promptTrust = dynamic_cast<TrustQuestion*>(&prompt_);
    workerPrompt.SetTrustUi(promptTrust ? promptTrust : trustDialog_.get());
    AskSecret = [this](const FtpAccount& account, SecretKind kind) { return SecretDialog::Ask(account, kind, this); };
    local_ = new FtpFileSide(FtpFileSide::Kind::Local, this);
    remote_ = new FtpFileSide(FtpFileSide::Kind::Remote, this);
    Progress->SetColours(QColor(0, 0, 255), QColor(255, 0, 0), QColor(0xFF, 0xFF, 0xF4));
    Progress->SetRange(0, 0);
    vSplitter_ = new CSplitBarV(this);
    vSplitter_->AttachToControl(this, ftplayout::kCtlVSplitter);
    vSplitter_->SetMinimums(ftplayout::kMinListWidth, ftplayout::kMinListWidth);
    hSplitter_ = new CSplitBarH(this);
    hSplitter_->AttachToControl(this, ftplayout::kCtlHSplitter);
    hSplitter_->SetMinimums(ftplayout::kMinListHeight, ftplayout::kMinBottomHeight);
    // Each bar's movement is recorded under its control id in moves_. Place then lays out the page
    // using those moves and clears them.
    for (SplitBarBase* bar : {static_cast<SplitBarBase*>(vSplitter_), static_cast<SplitBarBase*>(hSplitter_)})
        connect(bar, &SplitBarBase::moved, this, [this, bar](int delta) {
            ftplayout::AddSplitterMove(moves_, bar->ControlId(), delta);
            Place();
        });

    // Each side starts with the sort stored in the settings, and the lambdas below write a header
    // click back into the settings.
    local_->SetSort({settings_.LIST1_SORT_COLUMN, settings_.LIST1_SORT_MODE});
    remote_->SetSort({settings_.LIST2_SORT_COLUMN, settings_.LIST2_SORT_MODE});
    connect(local_, &FtpFileSide::SortChanged, this, [this](SortState s) {
        settings_.LIST1_SORT_COLUMN = s.column;
        settings_.LIST1_SORT_MODE = s.direction;
    });
    connect(remote_, &FtpFileSide::SortChanged, this, [this](SortState s) {
        settings_.LIST2_SORT_COLUMN = s.column;
        settings_.LIST2_SORT_MODE = s.direction;
    });
    // SetListStyle also checks the range of the stored mode.
    SetListStyle(settings_.LIST_MODE);
    SetupLayoutSettings();

    connect(local_, &FtpFileSide::UpClicked, this, &FtpPanel::LocalUp);
    connect(local_, &FtpFileSide::SecondClicked, this, &FtpPanel::LocalBrowse);
    connect(local_, &FtpFileSide::PathEntered, this, &FtpPanel::OpenTypedLocalFolder);
    connect(local_, &FtpFileSide::RowActivated, this, &FtpPanel::ActivateLocalRow);
    connect(remote_, &FtpFileSide::UpClicked, this, &FtpPanel::RemoteUp);
    connect(remote_, &FtpFileSide::SecondClicked, this, &FtpPanel::OpenTypedRemoteFolder);
    connect(remote_, &FtpFileSide::PathEntered, this, &FtpPanel::OpenTypedRemoteFolder);
    connect(remote_, &FtpFileSide::RowActivated, this, &FtpPanel::ActivateRemoteRow);
    connect(local_, &FtpFileSide::ContextMenuAt, this, [this](const QPoint& at) {
        emit ContextMenuRequested(QString::fromUtf8(menus::kFtpLocalContextMenuName), at);
    });
    connect(remote_, &FtpFileSide::ContextMenuAt, this, [this](const QPoint& at) {
        emit ContextMenuRequested(QString::fromUtf8(menus::kFtpRemoteContextMenuName), at);
    });
    connect(controller_, &FtpSessionController::BusyChanged, this, &FtpPanel::OnBusyChanged);
    connect(controller_, &FtpSessionController::Progress, this, &FtpPanel::OnProgress);
    connect(controller_, &FtpSessionController::BatchFinished, this,
            [this](bool upload, int end, int) { OnBatchFinished(upload, end); });
    SetupQueue();
    SetupPublish();
    SetupKeys();
    SetupBusySign();
    SetupDrops();
    // Starts the page in the idle state: remote commands enabled, the log flushed and StateChanged
    // emitted once.
    OnBusyChanged(false);
}

FtpPanel::~FtpPanel()
{
    // The worker may be mid-transfer: cancel and join before the session,
    // the log list it reports to and the lists go.
    controller_->blockSignals(true);
    // Blocking signals first keeps BusyChanged and batch reports from reaching a panel that is
    // being torn down while Stop cancels and joins the worker.
    controller_->Stop();
    // The queue list reads the queue, a member that goes before the child
    // widgets would: the list and its model go first.
    delete BottomTabs;
    // The log list is deleted with the tabs, so its pointer is cleared too; OnBusyChanged checks
    // Log before flushing.
    BottomTabs = nullptr;
    Log = nullptr;
    delete queueModel_;
}

bool FtpPanel::Busy() const { return controller_->Busy(); }

void FtpPanel::SetTrustUi(TrustQuestion* trust) { controller_->WorkerPrompt().SetTrustUi(trust); }

// An injected secrets store takes the place of the program's own.
AccountSecrets& FtpPanel::Secrets() { return secrets_ ? *secrets_ : ProgramSecrets(); }

bool FtpPanel::RunSessionJob(std::function<void(AccountSession&)> job, std::function<void()> onDone)
{
    // Without a connection the job is refused and false is returned. Otherwise AfterSessionCommand
    // runs before the caller's onDone.
    if (!connected_) return false;
    return controller_->RunSessionJob(std::move(job), [this, onDone = std::move(onDone)] {
        AfterSessionCommand();
        if (onDone) onDone();
    });
}

void FtpPanel::OnBusyChanged(bool busy)
{
    // While a command runs, nothing else may reach the session: the remote
    // side's buttons and field wait, disconnect stays.
    remote_->SetCommandsEnabled(!busy);
    if (!busy && Log) Log->Flush(); // the command's last lines before anyone reads the log
    emit StateChanged();
}

void FtpPanel::SetListStyle(int mode)
{
    // An out-of-range mode such as 7 becomes 0 (details), and that value is what gets stored back.
    if (mode < 0 || mode > 3) mode = 0;
    settings_.LIST_MODE = mode;
    local_->SetStyle(static_cast<ListStyle>(mode));
    remote_->SetStyle(static_cast<ListStyle>(mode));
}

bool FtpPanel::OnCommand(int id)
{
    switch (id) {
    case ID_FTP_DISCONNECT: Disconnect(); return true;
    case ID_FTP_REFRESH: Refresh(); return true;
    case ID_FTP_PUBLISH: PublishSite(); return true;
    case ID_FTP_DOT_VIEW:
        // The value toggles between 1 and 0; any stored value other than 1 becomes 1.
        settings_.DOT_VIEW = settings_.DOT_VIEW == 1 ? 0 : 1;
        // While a batch runs, the list is refilled with the new switch once it ends.
        if (controller_->BatchRunning()) refillRemote_ = true;
        else FillRemote(false);
        return true;
    case ID_FTP_LIST_DETAILS:
    case ID_FTP_LIST_LIST:
    case ID_FTP_LIST_SMALL_ICONS:
    // The mode is the offset from ID_FTP_LIST_DETAILS, and SetListStyle turns any offset outside 0
    // to 3 into details.
    case ID_FTP_LIST_LARGE_ICONS: SetListStyle(id - ID_FTP_LIST_DETAILS); return true;
    case ID_FTP_LOCAL_UPLOAD: UploadSelection(); return true;
    case ID_FTP_REMOTE_DOWNLOAD: DownloadSelection(); return true;
    default:
        // Ids that are neither listed here nor file operations go back to the caller as not
        // handled.
        if (!IsFileOperation(id)) return false;
        RunFileOperation(id);
        return true;
    }
}

bool FtpPanel::OnUpdateCommand(int id, CommandState& state)
{
    // Refresh and publish need a connection with no command running.
    const bool ready = connected_ && !Busy();
    switch (id) {
    // Also while a login waits for a server that does not answer.
    case ID_FTP_DISCONNECT: state.enabled = connected_ || Busy(); return true;
    case ID_FTP_REFRESH:
    case ID_FTP_PUBLISH: state.enabled = ready; return true;
    // A selection joins the queue while a batch runs.
    case ID_FTP_LOCAL_UPLOAD: state.enabled = connected_ && local_->HasSelection(); return true;
    case ID_FTP_REMOTE_DOWNLOAD: state.enabled = connected_ && remote_->HasSelection(); return true;
    case ID_FTP_DOT_VIEW:
        state.checkable = true;
        state.checked = settings_.DOT_VIEW == 1;
        return true;
    case ID_FTP_LIST_DETAILS:
    case ID_FTP_LIST_LIST:
    case ID_FTP_LIST_SMALL_ICONS:
    case ID_FTP_LIST_LARGE_ICONS:
        state.checkable = true;
        // Checks the item whose offset from ID_FTP_LIST_DETAILS equals the stored mode.
        state.checked = settings_.LIST_MODE == id - ID_FTP_LIST_DETAILS;
        return true;
    default:
        if (!IsFileOperation(id)) return false;
        state.enabled = FileOperationEnabled(id);
        return true;
    }
}

void FtpPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Place();
}

void FtpPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Place();
}

void FtpPanel::Place()
{
    const int w = width();
    const int h = height();
    // This is read before moves_ is cleared. Clearing makes each splitter delta apply only once,
    // and the layout settings are kept only after a real splitter move.
    const bool moved = moves_.vertical != 0 || moves_.horizontal != 0;
    const ftplayout::Placement p = ftplayout::Place(w, h, moves_, shares_);
    moves_ = {};
    if (moved) KeepLayoutSettings();
    SetRect(local_->Up, p.localUp);
    SetRect(local_->Second, p.localBrowse);
    SetRect(local_->Path, p.localPath);
    SetRect(local_->List(), p.localList);
    SetRect(remote_->Up, p.remoteUp);
    SetRect(remote_->Second, p.remoteGo);
    // The publish button takes the end of the remote path row.
    PaneRect remotePath = p.remotePath;
    // The publish button is as wide as the go button, but never wider than the path field. With a
    // 300-pixel path and a 24-pixel go button, the path shrinks to 276 and the button starts at x
    // + 276.
    const int publish = std::min(remotePath.w, p.remoteGo.w);
    remotePath.w -= publish;
    SetRect(remote_->Path, remotePath);
    SetRect(PublishButton, {remotePath.x + remotePath.w, remotePath.y, publish, remotePath.h});
    SetRect(remote_->List(), p.remoteList);
    SetRect(vSplitter_, p.vSplitter);
    SetRect(hSplitter_, p.hSplitter);
    // 中止 sits at the right end of the progress bar's row, which grows to
    // the button's height; the log gives up the difference.
    PaneRect log = p.log;
    PaneRect bar = p.progress;
    // With a 14-pixel bar and a 24-pixel button, the row becomes 24 pixels, and the log loses 10
    // pixels while the bar moves up by 10.
    const int row = std::max(bar.h, CancelButton->sizeHint().height());
    log.h = std::max(0, log.h - (row - bar.h));
    bar.y -= row - bar.h;
    bar.h = row;
    // The cancel button takes at most a third of the bar's width.
    const int button = std::min(bar.w / 3, CancelButton->sizeHint().width());
    bar.w -= button;
    SetRect(BottomTabs, log);
    SetRect(Progress, bar);
    CancelButton->setGeometry(bar.x + bar.w, bar.y, button, bar.h);
}
