/*
 * Picks the folder each list opens by trying candidates in order: locally the first readable
 * folder, remotely the first CWD that succeeds, followed by PWD and a listing of wherever the
 * server ended up.
 */
#include "ftp/FolderChoice.h"

#include "ftp/RemoteSession.h"

#include <algorithm>

std::vector<std::string> FolderCandidates(const std::vector<std::string>& folders)
{
    std::vector<std::string> out;
    for (const std::string& f : folders)
        if (!f.empty() && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    return out;
}

std::optional<LocalFolder> OpenLocalFolder(const std::vector<std::string>& candidates)
{
    for (const std::string& candidate : candidates) {
        std::string folder = candidate;
        // The slash is added before reading, so the returned folder always ends in one.
        if (folder.back() != '/') folder += '/';
        if (std::optional<std::vector<FileRow>> rows = LocalRows(folder)) return LocalFolder{folder, std::move(*rows)};
    }
    return std::nullopt;
}

RemoteFolder OpenRemoteFolder(RemoteSession& session, const std::vector<std::string>& candidates, bool showDotFiles)
{
    RemoteFolder out;
    for (const std::string& candidate : candidates)
        if (session.ChangeDir(candidate)) {
            out.entered = true;
            break;
        }
    // A ChangeDir that lost the connection ends here with no folder or rows.
    if (!session.IsConnected()) return out;
    // The folder the server is really in: after a failed chain it is not the
    // one that was asked for, and uploads go where the server is.
    if (session.GetCurrentDir(out.folder) && (out.folder.empty() || out.folder.back() != '/')) out.folder += '/';
    if (!session.IsConnected()) return out;
    // A failed listing that the session marks as empty counts as listed with no rows.
    out.listed = session.List() || session.LastListWasEmpty();
    if (out.listed) out.rows = RemoteRows(session.Entries(), showDotFiles);
    return out;
}
