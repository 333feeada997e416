// The program's prompt with the FTP page's file-operation questions answered
// by the dialogs of FileOpDialogs.h and PermissionDialog.h, parented to the
// main window. Interface thread only.
#pragma once
#include "base/ui/QtPrompt.h"
#include "ftp/FileOpPrompt.h"

class QtFileOpPrompt : public QtPrompt, public FileOpPrompt {
public:
    using QtPrompt::QtPrompt;

    std::optional<std::string> AskFolderName(const std::string& title) override;
    ItemChoice AskRename(const std::string& title, const std::string& oldName) override;
    ItemAnswer AskDelete(const std::string& text) override;
    ItemChoice AskPermissions(const std::string& name, unsigned mode) override;
    OverwriteAnswer AskOverwrite(const OverwriteQuestion& q) override;
};
