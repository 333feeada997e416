/*
 * Answers the FTP page's file-operation questions through a prompt that the FTP module builds
 * afresh for each question; when the module cannot be loaded, every question returns its cancelled
 * default.
 */
#include "app/ui/ProgramPrompt.h"

#include "page/ui/FtpModule.h"

std::unique_ptr<FileOpPrompt> ProgramPrompt::Dialogs() const
{
    // The unique_ptr owns the module's new prompt, so that prompt lasts only for the one question
    // asked through it.
    const FtpModuleEntry* module = ftpmodule::Load();
    return std::unique_ptr<FileOpPrompt>(module ? module->createPrompt(Parent()) : nullptr);
}

std::optional<std::string> ProgramPrompt::AskFolderName(const std::string& title)
{
    const auto dialogs = Dialogs();
    return dialogs ? dialogs->AskFolderName(title) : std::nullopt;
}

ItemChoice ProgramPrompt::AskRename(const std::string& title, const std::string& oldName)
{
    const auto dialogs = Dialogs();
    return dialogs ? dialogs->AskRename(title, oldName) : ItemChoice{};
}

ItemAnswer ProgramPrompt::AskDelete(const std::string& text)
{
    const auto dialogs = Dialogs();
    return dialogs ? dialogs->AskDelete(text) : ItemAnswer::Skip;
}

ItemChoice ProgramPrompt::AskPermissions(const std::string& name, unsigned mode)
{
    const auto dialogs = Dialogs();
    return dialogs ? dialogs->AskPermissions(name, mode) : ItemChoice{};
}
