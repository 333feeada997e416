/*
 * Carries out the local list's file operations. Each operation that takes a prompt walks the
 * selected rows in order, asks its question per row, shows any failure as a warning message and
 * goes on with the next row, so one bad row does not end the batch. Rename checks the new name and
 * an existing target itself before handing the move to RenameNoReplace, which uses renameat2 and
 * falls back to link plus unlink. Delete only ever hands paths to the supplied trash function.
 * ReadProperties combines stat and lstat, so a link's own kind is reported beside its target's
 * data.
 */
#include "ftp/LocalFileOps.h"

#include "base/Paths.h"
#include "ftp/FileOpPrompt.h"
#include "base/SystemError.h"
#include "ftp/DeleteQuestion.h"
#include "ftp/FileOpTexts.h"
#include "ftp/FtpTexts.h"
#include "ftp/Permissions.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace localops {

namespace {

// Every failure is reported this way, as a warning; the callers then continue their loops rather
// than return.
void Fail(Prompt& prompt, const std::string& text) { prompt.Message(text, PromptIcon::Warning); }

// Local time with seconds for the properties dialog; the 32-byte buffer holds the 20 characters of
// "YYYY/MM/DD  HH:MM:SS" and the terminator.
std::string DateTimeText(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d  %H:%M:%S", &local);
    return text;
}

// lstat, not stat, so a dangling symbolic link still counts as an existing name that a new folder
// or rename target must not take.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

bool MakeFolder(FileOpPrompt& prompt, const std::string& folder)
{
    const std::optional<std::string> name = prompt.AskFolderName(fileoptext::kMakeDirLocalTitle);
    // A cancelled dialog or an empty name ends quietly with false, so the list is not refilled and
    // no message is shown.
    if (!name || name->empty()) return false;
    if (!paths::IsSafeComponent(*name)) {
        Fail(prompt, std::string(fileoptext::kMakeDirFailed) + "\n" + ftptext::kUnsafeName + *name);
        return false;
    }
    // The 0777 request is reduced by the process umask.
    if (::mkdir(paths::Join(folder, *name).c_str(), 0777) != 0) {
        Fail(prompt, std::string(fileoptext::kMakeDirFailed) + "\n" + SystemErrorText(errno));
        return false;
    }
    return true;
}

RenameResult RenameNoReplace(const std::string& from, const std::string& to, int* error)
{
    // Records errno for the caller and maps EEXIST to Exists, so a name taken by another item is
    // reported as a name clash rather than a general failure.
    auto failed = [error](int err) {
        if (error) *error = err;
        return err == EEXIST ? RenameResult::Exists : RenameResult::Failed;
    };
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RenameResult::Done;
    // Only EINVAL and ENOSYS lead to the fallback; every other error, EEXIST included, is final.
    if (errno != EINVAL && errno != ENOSYS) return failed(errno);

    // A file system without RENAME_NOREPLACE: link() refuses an existing
    // target just as surely. Folders cannot be linked; for them only a check
    // just before rename() is possible there.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return failed(errno);
    if (S_ISDIR(st.st_mode)) {
        if (Exists(to)) return failed(EEXIST);
        return ::rename(from.c_str(), to.c_str()) == 0 ? RenameResult::Done : failed(errno);
    }
    // link fails with EEXIST when the target exists, which the lambda turns into Exists; once it
    // succeeds both names point at the file and removing the old one completes the move.
    if (::link(from.c_str(), to.c_str()) != 0) return failed(errno);
    if (::unlink(from.c_str()) != 0) {
        const int err = errno;
        ::unlink(to.c_str()); // the old name stays the only one
        return failed(err);
    }
    return RenameResult::Done;
}

bool Rename(FileOpPrompt& prompt, const std::string& folder, const std::vector<FileRow>& rows)
{
    // Each row gets its own dialog; StopAll ends the whole loop, while a skipped row, a cancelled
    // dialog or an empty name only moves on to the next row.
    for (const FileRow& row : rows) {
        const ItemChoice choice = prompt.AskRename(fileoptext::kRenameLocalTitle, row.shown);
        if (choice.answer == ItemAnswer::StopAll) break;
        if (choice.answer != ItemAnswer::Ok || choice.name.empty()) continue;
        // A "/" would move the item into another folder, not rename it.
        if (!paths::IsSafeComponent(choice.name)) {
            Fail(prompt, fileoptext::kRenameFailed);
            continue;
        }
        const std::string target = paths::Join(folder, choice.name);
        // This check lets the same-name message appear before any move is tried; a name that
        // appears after it is still caught by RenameNoReplace as Exists.
        if (Exists(target)) {
            Fail(prompt, fileoptext::kSameName);
            continue;
        }
        switch (RenameNoReplace(paths::Join(folder, row.name), target)) {
        case RenameResult::Done: break;
        case RenameResult::Exists: Fail(prompt, fileoptext::kSameName); break;
        case RenameResult::Failed: Fail(prompt, fileoptext::kRenameFailed); break;
        }
    }
    // Always true, so the list is refilled even when every row was skipped or failed.
    return true;
}

bool Delete(FileOpPrompt& prompt, const std::string& folder, const std::vector<FileRow>& rows, const TrashFn& trash)
{
    // Made once before the loop, so whatever it keeps between rows lasts for the whole batch.
    DeleteQuestion question;
    for (const FileRow& row : rows) {
        const ItemAnswer answer = question.Ask(prompt, row.shown, fileoptext::kDeleteToTrash);
        if (answer == ItemAnswer::StopAll) break;
        if (answer == ItemAnswer::Skip) continue;
        const std::string path = paths::Join(folder, row.name);
        std::string why;
        // The trash function may leave `why` empty; the message then shows only the headline and
        // the item's shown name.
        if (!trash(path, why)) {
            std::string text = std::string(fileoptext::kTrashFailed) + "\n" + ShownName(path);
            if (!why.empty()) text += "\n" + why;
            Fail(prompt, text);
        }
    }
    return true;
}

std::vector<std::string> EditorPaths(const std::string& folder, const std::vector<FileRow>& rows)
{
    std::vector<std::string> out;
    // Rows marked as folders are left out; files keep the order of the selection.
    for (const FileRow& row : rows)
        if (!row.folder) out.push_back(paths::Join(folder, row.name));
    return out;
}

std::optional<Properties> ReadProperties(const std::string& path, std::string* why)
{
    struct stat st;
    struct stat own;
    // stat follows a link and lstat does not; both must succeed, so for a dangling link stat fails
    // and its errno becomes the reason.
    if (::stat(path.c_str(), &st) != 0 || ::lstat(path.c_str(), &own) != 0) {
        if (why) *why = SystemErrorText(errno);
        return std::nullopt;
    }
    Properties p;
    p.path = path;
    p.folder = S_ISDIR(st.st_mode);
    p.link = S_ISLNK(own.st_mode);
    // A folder's size is always reported as 0 whatever stat gives.
    p.size = p.folder ? 0 : static_cast<std::int64_t>(st.st_size);
    p.modified = DateTimeText(st.st_mtime);
    p.accessed = DateTimeText(st.st_atime);
    p.changed = DateTimeText(st.st_ctime);
    // The type comes from the followed stat, so it is only 'd', '-' or '?', never 'l'; the link
    // itself is reported through `link`.
    const char type = p.folder ? 'd' : S_ISREG(st.st_mode) ? '-' : '?';
    p.attributes = permissions::AttributesText(type, st.st_mode & permissions::kAllBits);
    p.mode = permissions::ModeText(st.st_mode & permissions::kAllBits);
    // A uid or gid without an entry in the user or group database is shown as its number.
    const passwd* user = ::getpwuid(st.st_uid);
    p.owner = user ? user->pw_name : std::to_string(st.st_uid);
    const group* grp = ::getgrgid(st.st_gid);
    p.group = grp ? grp->gr_name : std::to_string(st.st_gid);
    return p;
}

} // namespace localops
