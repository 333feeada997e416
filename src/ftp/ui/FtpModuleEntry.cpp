// The FTP module's entry: the program finds this one symbol after loading the
// module and makes its FTP pages through it.
#include "ftp/ui/FtpPageModule.h"
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/PasswordMove.h"
#include "ftp/ui/ProgramSecrets.h"
#include "ftp/ui/QtFileOpPrompt.h"

namespace {

// Builds the panel and installs the host's dialog runner. Only the hooks that are set get
// connected, with the panel as context, so each connection ends when the panel is deleted.
FtpPageControl* CreatePage(SettingsRecord& settings, FileOpPrompt& prompt, FtpPageHooks hooks, QWidget* parent)
{
    auto* panel = new FtpPanel(settings, prompt, parent);
    panel->ExecDialog = std::move(hooks.execDialog);
    if (hooks.stateChanged) QObject::connect(panel, &FtpPanel::StateChanged, panel, hooks.stateChanged);
    if (hooks.contextMenuRequested)
        QObject::connect(panel, &FtpPanel::ContextMenuRequested, panel, hooks.contextMenuRequested);
    if (hooks.pagesRequested) QObject::connect(panel, &FtpPanel::OpenPagesRequested, panel, hooks.pagesRequested);
    return panel;
}

FileOpPrompt* CreatePrompt(QWidget* parent)
{
    return new QtFileOpPrompt(parent);
}

void MovePasswords(SettingsRecord& settings, Prompt& prompt)
{
    MovePasswordsToKeyring(settings, ProgramSecrets(), prompt);
}

// abi comes first so the program can compare it before using any of the function pointers.
constexpr FtpModuleEntry kEntry{kFtpModuleAbi, &CreatePage, &CreatePrompt, &MovePasswords};

} // namespace

// extern "C" and default visibility keep the name unmangled and exported, so the program can look
// it up by TAGLOOM2_FTP_MODULE_ENTRY.
extern "C" __attribute__((visibility("default"))) const FtpModuleEntry* tagloom2_ftp_module()
{
    return &kEntry;
}
