// The program's prompt: Qt's message boxes and file dialogs (QtPrompt),
// and the FTP page's file-operation questions answered by the FTP module's
// dialogs. Only the FTP page asks those, so the module is loaded by then;
// without it they come back cancelled. Owned by the program's main function;
// interface thread only.
#pragma once
#include "base/ui/QtPrompt.h"
#include "ftp/FileOpPrompt.h"

class ProgramPrompt : public QtPrompt, public FileOpPrompt {
public:
    using QtPrompt::QtPrompt;

    std::optional<std::string> AskFolderName(const std::string& title) override;
    ItemChoice AskRename(const std::string& title, const std::string& oldName) override;
    ItemAnswer AskDelete(const std::string& text) override;
    ItemChoice AskPermissions(const std::string& name, unsigned mode) override;

private:
    // The module's dialogs, parented to the main window; null without the module.
    std::unique_ptr<FileOpPrompt> Dialogs() const;
};
