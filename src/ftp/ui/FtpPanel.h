// The FTP page: the local side, the remote side, the log list and the
// progress bar, laid out with two splitter bars. Carries out the commands of
// the FTP menu, of the context menus 154 and 155 and of the buttons; every
// command that talks to the server goes through the session controller's
// worker, one at a time. The last folders of the current account follow
// every navigation at once. Interface thread only.
#pragma once
#include "ftp/FileRows.h"
#include "ftp/ui/FtpLogList.h"
#include "ftp/ui/FtpPageModule.h"
#include "ftp/FtpPageLayout.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSplitBarH;
class CSplitBarV;
class FtpFileSide;
class FtpSession;
class FtpSessionController;
class GradientProgressCtrl;
class FileOpPrompt;
class QDialog;
class QUrl;
class SettingsRecord;
class ThreadPrompt;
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
    // Runs a command on the session's worker with the busy state; `onDone`
    // runs on the interface thread after it. False while busy or not
    // connected. The file operations plug in here.
    bool RunSessionJob(std::function<void(FtpSession&)> job, std::function<void()> onDone);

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

    FtpFileSide& Local() const { return *local_; }
    FtpFileSide& Remote() const { return *remote_; }
    FtpLogList* Log = nullptr;                 // 1045
    GradientProgressCtrl* Progress = nullptr;  // 1054
    FtpSessionController& Controller() const { return *controller_; }

    // Seams: how a modal dialog runs (the main frame's), and how a local file
    // is opened (the desktop's URL opener, never by running it).
    std::function<int(QDialog&)> ExecDialog;
    std::function<bool(const QUrl&)> OpenUrl;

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
    FtpAccount* Account() const;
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
    void StartDownload(std::vector<FileRow> rows, std::string folder, std::string targetName);
    void SetListStyle(int mode);
    void Place();

    SettingsRecord& settings_;
    FileOpPrompt& prompt_;
    FtpLogList::Listener logListener_;
    FtpSessionController* controller_;
    ThreadPrompt* jobPrompt_; // the file operations' questions from the worker
    FtpFileSide* local_;
    FtpFileSide* remote_;
    CSplitBarV* vSplitter_;
    CSplitBarH* hSplitter_;
    ftplayout::SplitPositions positions_;
    ftplayout::SplitterMoves moves_;
    bool positionsSet_ = false;
    bool connected_ = false;
    std::string home_;
    std::string localFolder_;
    std::string remoteFolder_;
    quint64 progressSize_ = 0;
    std::uint64_t progressScale_ = 1;
};
