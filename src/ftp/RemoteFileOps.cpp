#include "ftp/RemoteFileOps.h"

#include "ftp/FileOpPrompt.h"
#include "ftp/DeleteQuestion.h"
#include "ftp/FileOpTexts.h"
#include "ftp/RemoteSession.h"
#include "ftp/Permissions.h"

namespace remoteops {

namespace {

std::string RemoteJoin(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

} // namespace

bool MakeDir(RemoteSession& session, FileOpPrompt& prompt, const std::string& currentDir)
{
    if (!session.IsConnected()) return false;
    const std::optional<std::string> name = prompt.AskFolderName(fileoptext::kMakeDirRemoteTitle);
    if (!name || name->empty()) return false;
    return session.MakeDir(RemoteJoin(currentDir, *name));
}

bool Rename(RemoteSession& session, FileOpPrompt& prompt, const std::vector<FileRow>& rows)
{
    if (!session.IsConnected()) return false;
    for (const FileRow& row : rows) {
        const ItemChoice choice = prompt.AskRename(fileoptext::kRenameRemoteTitle, row.shown);
        if (choice.answer == ItemAnswer::StopAll) break;
        if (choice.answer != ItemAnswer::Ok || choice.name.empty()) continue;
        if (!session.Rename(row.name, choice.name)) {
            prompt.Message(fileoptext::kRenameFailed, PromptIcon::Warning);
            if (!session.IsConnected()) break;
        }
    }
    return true;
}

bool Delete(RemoteSession& session, FileOpPrompt& prompt, const std::vector<FileRow>& rows)
{
    if (!session.IsConnected()) return false;
    DeleteQuestion question;
    for (const FileRow& row : rows) {
        const ItemAnswer answer = question.Ask(prompt, row.shown);
        if (answer == ItemAnswer::StopAll) break;
        if (answer == ItemAnswer::Skip) continue;
        const bool done = row.folder ? session.RemoveDir(row.name, true) : session.DeleteFile(row.name);
        if (!done) {
            prompt.Message(row.folder ? fileoptext::kDeleteDirFailed : fileoptext::kDeleteFileFailed,
                           PromptIcon::Warning);
            if (!session.IsConnected()) break;
        }
    }
    return true;
}

bool ChangePermissions(RemoteSession& session, FileOpPrompt& prompt, const std::vector<FileRow>& rows)
{
    if (!session.IsConnected()) return false;
    for (const FileRow& row : rows) {
        const ItemChoice choice =
            prompt.AskPermissions(row.shown, permissions::ModeFromAttributes(row.attributes));
        if (choice.answer == ItemAnswer::StopAll) break;
        if (choice.answer != ItemAnswer::Ok) continue;
        // A refusal (550, 500 for a server without SITE CHMOD) changed
        // nothing, so it must not pass for done.
        if (!session.Chmod(row.name, choice.mode)) {
            prompt.Message(fileoptext::kChmodFailed, PromptIcon::Warning);
            if (!session.IsConnected()) break;
        }
    }
    return true;
}

} // namespace remoteops
