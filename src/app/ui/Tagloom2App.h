// The application object: owns the settings record and the pending page
// request, splits the command line, and carries the commands that create
// pages (new, open, recent files, dropped files, FTP connect) and the About
// box. Pages are never opened directly: a command sets PendingOpen and
// PendingPath and asks the main frame for a new child, whose view consumes
// the request while it initialises. Interface thread only.
#pragma once
#include "app/ui/FrameOwner.h"
#include "page/ui/PageRequest.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class QMdiSubWindow;

class CTagloom2App : public QObject, public FrameOwner {
    Q_OBJECT
public:
    // Builds and loads the settings record (programPath decides where the INI
    // file lies; nkfState is the converter probe's answer).
    CTagloom2App(const std::string& programPath, int nkfState, FileOpPrompt* prompt);
    // Takes a settings record already loaded.
    CTagloom2App(std::unique_ptr<SettingsRecord> settings, FileOpPrompt* prompt);
    ~CTagloom2App() override;

    // Start-up after the single-instance check: creates the main frame, takes
    // the command-line names and opens the first pages. False ends the program.
    bool InitInstance(const std::vector<std::string>& arguments);

    // Destroys the main frame, which saves the settings file; a file that
    // could not be written is reported to the user once.
    void DestroyMainFrame();

    SettingsRecord& Settings() override { return *settings_; }
    CMainFrame* MainFrame() const { return mainFrame_; }
    FileOpPrompt& UserPrompt() override { return *prompt_; }
    int PendingPageKind() const override { return PendingOpen; }
    const std::string& PendingPagePath() const override { return PendingPath; }
    void SettingsNotSaved(const std::string& reason) override { SettingsSaveError = reason; }

    int PendingOpen = StartupPage;
    std::string PendingPath;
    std::vector<std::string> CommandLineFiles;
    bool FtpPageOpen = false;
    // Why the settings file could not be written when the main frame went
    // away; shown once by DestroyMainFrame.
    std::string SettingsSaveError;
    QMdiSubWindow* FtpPageFrame = nullptr;

    void OnFileNew();
    void OnFileOpen();
    void OpenRecentFile(int index);
    void OpenPath(const std::string& path) override;
    // One page per path, in order: the FTP page's "edit in the editor" and
    // the open dialog. A list, never one joined text, so any byte a file name
    // may hold ("#KUGIRI#" too) reaches the page unchanged.
    void OpenPages(const std::vector<std::string>& paths) override;
    // Files handed over by a later start: one page each, then the main
    // window comes to the front.
    void OpenHandedOverFiles(const std::vector<std::string>& paths);
    void OnAppAbout();
    // "接続" (32913): the one FTP window, opened or brought to the front,
    // then its account list and the connection.
    void OnFtpConnect();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

private:
    void OpenNewDocument();

    std::unique_ptr<SettingsRecord> settings_;
    FileOpPrompt* prompt_;
    CMainFrame* mainFrame_ = nullptr;
};
