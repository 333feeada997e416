// The FTP page as the program sees it. The page's widgets and everything
// below them (the FTP and SFTP engines, TLS, SSH) live in a module of their
// own that the program loads when the FTP page or one of its questions first
// needs it (page/ui/FtpModule.h), so that start-up maps none of those
// libraries. The module makes the pages; their parent owns them. Interface
// thread only.
#pragma once
#include "base/ui/CommandTarget.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class FileOpPrompt;
class Prompt;
class QDialog;
class QWidget;
class SettingsRecord;

// How the page reaches the window it sits in.
struct FtpPageHooks {
    std::function<int(QDialog&)> execDialog; // runs a modal dialog (the main frame's way)
    std::function<void()> stateChanged;      // connection, busy state or folders changed
    std::function<void(const QString& menuName, const QPoint& globalPos)> contextMenuRequested;
    std::function<void(const QStringList& paths)> pagesRequested; // "エディタで編集", one page each
};

// One FTP page: the FTP menu's and the context menus' commands (not 32913).
class FtpPageControl : public CommandTarget {
public:
    // The page's widget; deleting it (its parent does) deletes the page.
    virtual QWidget* Widget() = 0;
    // "接続先設定", then the connect step when it closes with "接続".
    virtual void RunConnectDialog() = 0;
    // Closing the page: asks first while transfers are unfinished.
    virtual bool CanClose() = 0;
};

// What the module hands the program. `abi` is kFtpModuleAbi of the program
// the module was built with; a module from another build is refused.
constexpr int kFtpModuleAbi = 2;

struct FtpModuleEntry {
    int abi;
    // A new page, a child of `parent`, that asks `prompt` its questions.
    FtpPageControl* (*createPage)(SettingsRecord& settings, FileOpPrompt& prompt, FtpPageHooks hooks,
                                  QWidget* parent);
    // The file-operation questions answered with the page's dialogs, parented
    // to `parent`; the caller deletes it.
    FileOpPrompt* (*createPrompt)(QWidget* parent);
    // Moves the passwords an older settings file holds into the desktop
    // keyring; the keyring library is the module's, so the program loads the
    // module for it only when the settings hold a password.
    void (*movePasswords)(SettingsRecord& settings, Prompt& prompt);
};

// The module's one exported symbol.
#define TAGLOOM2_FTP_MODULE_ENTRY "tagloom2_ftp_module"
extern "C" const FtpModuleEntry* tagloom2_ftp_module();
