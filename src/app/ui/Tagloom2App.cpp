/*
 * Owns the settings and the main window, and turns the new, open, recent-file, FTP and about
 * commands into pages. A command sets PendingOpen and PendingPath, asks the main frame for a page,
 * then resets PendingOpen to NewPage, so each mode holds only while that page is created. Names
 * from the command line, the open dialog, the recent list and a second start all go through
 * OpenPath, which reuses a page already showing the same file.
 */
#include "app/ui/Tagloom2App.h"

#include "base/CommandIds.h"
#include "app/CommandLine.h"
#include "base/FileFilters.h"
#include "base/Paths.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/MainFrame.h"
#include "editor/FileStamp.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "ftp/AccountSecrets.h"
#include "ftp/ui/FtpPageModule.h"
#include "page/ui/FtpModule.h"

#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>
#include <QTimer>


// This constructor reads the settings itself; the other one takes settings that are already
// loaded.
CTagloom2App::CTagloom2App(const std::string& programPath, int nkfState, FileOpPrompt* prompt)
    : settings_(std::make_unique<SettingsRecord>(programPath, nkfState)), prompt_(prompt)
{
    settings_->Load();
}

CTagloom2App::CTagloom2App(std::unique_ptr<SettingsRecord> settings, FileOpPrompt* prompt)
    : settings_(std::move(settings)), prompt_(prompt)
{
}

CTagloom2App::~CTagloom2App()
{
    DestroyMainFrame();
}

bool CTagloom2App::InitInstance(const std::vector<std::string>& arguments)
{
    mainFrame_ = new CMainFrame(this);
    if (!mainFrame_->Create()) {
        delete mainFrame_;
        mainFrame_ = nullptr;
        return false;
    }

    // taken.dropped counts the names that were not kept; the warning below reports it against
    // commandline::kMaxNames.
    const commandline::FileNames taken = commandline::TakeFileNames(arguments);
    CommandLineFiles = taken.names;
    const std::size_t dropped = taken.dropped;
    if (!CommandLineFiles.empty()) PendingOpen = FromCommandLine;

    mainFrame_->show();
    // With PendingOpen set to FromCommandLine, this opens the command-line files instead of a new
    // page; otherwise it follows the new-page rules, which may ask for a folder.
    OnFileNew();
    mainFrame_->EnsureMenuBar();
    // Passwords of an older settings file move to the keyring once the
    // window is up, so the first paint waits neither for the keyring nor for
    // the FTP module that talks to it; without a stored password neither loads.
    QTimer::singleShot(0, mainFrame_, [this] {
        // The count is capped at kAccountCapacity, so a larger ACCOUNT_NUM cannot reach past the
        // stored accounts.
        if (!HoldPasswords(settings_->Accounts.data(), std::min(settings_->ACCOUNT_NUM, SettingsRecord::kAccountCapacity)))
            return;
        if (const FtpModuleEntry* ftp = ftpmodule::Load()) ftp->movePasswords(*settings_, *prompt_);
    });
    if (dropped > 0)
        prompt_->Message("コマンドラインのファイルが多すぎます。最初の " + std::to_string(commandline::kMaxNames) +
                             " 個だけを開きました（" + std::to_string(dropped) + " 個は開いていません）。",
                         PromptIcon::Warning);
    return true;
}

void CTagloom2App::DestroyMainFrame()
{
    // A second call, such as the destructor's after the main function's call, does nothing.
    if (!mainFrame_) return;
    delete mainFrame_;
    mainFrame_ = nullptr;
    // Deleting the main frame saves the settings. A failure recorded in SettingsSaveError is shown
    // once and then cleared.
    if (!SettingsSaveError.empty()) {
        prompt_->Message("設定ファイルを保存できませんでした。設定の変更は失われます。\n" + SettingsSaveError,
                         PromptIcon::Warning);
        SettingsSaveError.clear();
    }
}

void CTagloom2App::OpenNewDocument()
{
    mainFrame_->CreatePage();
}

void CTagloom2App::OnFileNew()
{
    if (PendingOpen == FromCommandLine) {
        const std::vector<std::string> names = CommandLineFiles;
        for (const std::string& name : names) {
            // An empty argument names no file: nothing to open.
            if (name.empty()) continue;
            OpenPath(name);
        }
        // Reset, so that the next New command makes an ordinary page.
        PendingOpen = NewPage;
        return;
    }
    if (PendingOpen == StartupPage) {
        PendingPath = settings_->LAST_RWDIR;
        OpenNewDocument();
        PendingOpen = NewPage;
        return;
    }
    // NEW_MODE 1 reuses the last folder; any other value asks for a folder. Cancelling makes no
    // page and leaves PendingOpen as it was.
    if (settings_->NEW_MODE == 1) {
        PendingPath = settings_->LAST_RWDIR;
    } else {
        const auto folder = prompt_->ChooseFolder("ﾌｧｲﾙの保存予定先(=ﾃﾝﾎﾟﾗﾘﾌｧｲﾙ作成先)を指定して下さい",
                                                  settings_->LAST_RWDIR);
        if (!folder) return;
        PendingPath = paths::WithTrailingSeparator(*folder);
    }
    PendingOpen = NewPage;
    OpenNewDocument();
}

void CTagloom2App::OnFileOpen()
{
    FileDialogOptions options;
    options.title = "開く";
    options.startFolder = settings_->LAST_RWDIR;
    options.defaultExtension = "html";
    options.filter = filefilters::kPages;
    OpenPages(prompt_->ChooseOpenFiles(options));
}

void CTagloom2App::OpenPages(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) OpenPath(path);
}

void CTagloom2App::OpenPath(const std::string& path)
{
    // A name relative to the folder the program was started in would mean
    // another file once the recent list or LAST_RWDIR use it later.
    PendingPath = paths::Absolute(path);
    // A file already open (under whatever name) brings its page to the front.
    const FileStamp wanted = FileStamp::Of(PendingPath);
    // Only an existing file is compared; a missing one always gets a new page. Pages without a
    // path are skipped.
    if (mainFrame_ && wanted.exists) {
        for (CTagloom2View* view : mainFrame_->Views()) {
            const EditingContent* page = view->Editing();
            if (!page || page->Page.FilePath.empty() || !FileStamp::Of(page->Page.FilePath).SameFileAs(wanted))
                continue;
            if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
                mainFrame_->MdiArea()->setActiveSubWindow(window);
            return;
        }
    }
    PendingOpen = OpenFile;
    OpenNewDocument();
    PendingOpen = NewPage;
}

void CTagloom2App::OnFtpConnect()
{
    if (!mainFrame_) return;
    // There is at most one FTP page: while it is open, the command brings it forward, and the
    // destroyed connection clears both fields when its view goes.
    if (FtpPageOpen && FtpPageFrame) {
        mainFrame_->MdiArea()->setActiveSubWindow(FtpPageFrame);
    } else {
        FtpPageOpen = true;
        PendingOpen = FtpPage;
        CTagloom2View* view = mainFrame_->CreatePage();
        PendingOpen = NewPage;
        if (view) {
            connect(view, &QObject::destroyed, this, [this] {
                FtpPageOpen = false;
                FtpPageFrame = nullptr;
            });
        } else {
            // No view was made, so the flag set above is taken back and no connect dialog runs.
            FtpPageOpen = false;
            return;
        }
        FtpPageFrame = mainFrame_->MdiArea()->activeSubWindow();
    }
    // Both paths end in the connect dialog of the FTP page's control, if its widget is a view that
    // has one.
    CTagloom2View* view = FtpPageFrame ? qobject_cast<CTagloom2View*>(FtpPageFrame->widget()) : nullptr;
    if (FtpPageControl* ftp = view ? view->Ftp() : nullptr) ftp->RunConnectDialog();
}

void CTagloom2App::OpenHandedOverFiles(const std::vector<std::string>& paths)
{
    if (!mainFrame_) return;
    OpenPages(paths);
    if (mainFrame_->isMinimized()) mainFrame_->showNormal();
    mainFrame_->raise();
    mainFrame_->activateWindow();
}

void CTagloom2App::OpenRecentFile(int index)
{
    // An index outside the list is ignored; a recent entry whose file is gone is reported and
    // removed from the list.
    if (index < 0 || index >= static_cast<int>(settings_->RecentFiles.size())) return;
    const std::string path = settings_->RecentFiles[static_cast<std::size_t>(index)];
    if (!path.empty() && paths::IsExistingFile(path)) {
        OpenPath(path);
        return;
    }
    prompt_->Message("パスが存在しません", PromptIcon::Warning);
    settings_->RemoveRecentFile(index);
}

void CTagloom2App::OnAppAbout()
{
    AboutDialog dialog(settings_->GetVersionText(), mainFrame_, &UserPrompt());
    dialog.exec();
}

bool CTagloom2App::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_FTP_CONNECT: OnFtpConnect(); return true;
    default: break;
    }
    // Each recent-file command opens the entry at its offset from ID_FILE_MRU_FILE1.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE5) {
        OpenRecentFile(id - ID_FILE_MRU_FILE1);
        return true;
    }
    return false;
}

bool CTagloom2App::OnUpdateCommand(int id, CommandState&)
{
    // Claims the same commands that OnCommand handles, and leaves the state argument unchanged for
    // them.
    return id == ID_FILE_NEW || id == ID_FILE_OPEN || id == ID_APP_ABOUT || id == ID_FTP_CONNECT
           || (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE5);
}
