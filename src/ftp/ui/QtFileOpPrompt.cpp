/*
 * Answers each file-operation question with a modal dialog parented to Parent(). Each method
 * builds the dialog, runs exec() and returns the answer the dialog holds, whether or not it was
 * accepted.
 */
#include "ftp/ui/QtFileOpPrompt.h"

#include "ftp/ui/FileOpDialogs.h"
#include "ftp/ui/OverwriteDialog.h"
#include "ftp/ui/PermissionDialog.h"

std::optional<std::string> QtFileOpPrompt::AskFolderName(const std::string& title)
{
    FolderNameDialog dialog(QString::fromStdString(title), Parent());
    dialog.exec();
    // exec's result is not checked here; what a cancelled dialog yields is left to
    // FolderNameDialog.
    return dialog.Name();
}

ItemChoice QtFileOpPrompt::AskRename(const std::string& title, const std::string& oldName)
{
    RenameDialog dialog(QString::fromStdString(title), QString::fromStdString(oldName), Parent());
    dialog.exec();
    return dialog.Choice();
}

ItemAnswer QtFileOpPrompt::AskDelete(const std::string& text)
{
    DeleteItemDialog dialog(QString::fromStdString(text), Parent());
    dialog.exec();
    return dialog.Answer();
}

ItemChoice QtFileOpPrompt::AskPermissions(const std::string& name, unsigned mode)
{
    PermissionDialog dialog(QString::fromStdString(name), mode, Parent());
    dialog.exec();
    // Choice() itself folds the dialog's result and its stop-all flag into the answer.
    return dialog.Choice();
}

OverwriteAnswer QtFileOpPrompt::AskOverwrite(const OverwriteQuestion& q)
{
    OverwriteDialog dialog(q, Parent());
    dialog.exec();
    return dialog.Answer(); // Esc and the close box give いいえ
}
