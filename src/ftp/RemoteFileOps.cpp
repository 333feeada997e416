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

enum class Target { Free, File, Folder, Unknown };

// What the new name of a rename already names. RNTO replaces an existing
// file without a word on most servers, so the rename must look first: a
// fresh listing for a plain name (it sees folders too, and needs no SIZE),
// a stat for a name in another folder.
Target RenameTarget(RemoteSession& session, const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        RemoteFileStat stat;
        if (!session.StatFile(name, stat)) return Target::Unknown;
        return stat.exists ? Target::File : Target::Free;
    }
    if (!session.List()) return session.LastListWasEmpty() ? Target::Free : Target::Unknown;
    for (const FtpDirEntry& e : session.Entries())
        if (e.name == name) return e.IsDirectory() ? Target::Folder : Target::File;
    return Target::Free;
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
        if (choice.answer != ItemAnswer::Ok || choice.name.empty() || choice.name == row.name) continue;
        const Target target = RenameTarget(session, choice.name);
        if (target == Target::Unknown || target == Target::Folder) {
            // Unknown: the check failed, and a blind RNTO could replace a file.
            prompt.Message(target == Target::Folder ? fileoptext::kSameName : fileoptext::kRenameFailed,
                           PromptIcon::Warning);
            if (!session.IsConnected()) break;
            continue;
        }
        if (target == Target::File && !prompt.YesNoDefaultNo(fileoptext::RenameOverwrite(ShownName(choice.name))))
            continue;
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
        // A folder goes with everything in it (RemoveDir recursive).
        const ItemAnswer answer = question.Ask(prompt, row.shown, row.folder ? fileoptext::kDeleteFolderContents : nullptr);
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
