// Which folder a list of the FTP page opens: the wanted one, else the first
// of its fallbacks that works. The remote side runs on the session's worker
// and shows the server's own folder (PWD) afterwards, never the wanted text,
// so what the list shows is where uploads land. Any thread; the remote
// function uses the session and must be the only one using it.
#pragma once
#include "ftp/FileRows.h"

#include <optional>
#include <string>
#include <vector>

class RemoteSession;

// Empty entries and repeats dropped, order kept.
std::vector<std::string> FolderCandidates(const std::vector<std::string>& folders);

struct LocalFolder {
    std::string folder; // with its trailing "/"
    std::vector<FileRow> rows;
};
// The first candidate that can be read, with its rows.
std::optional<LocalFolder> OpenLocalFolder(const std::vector<std::string>& candidates);

struct RemoteFolder {
    bool entered = false;  // a CWD of a candidate succeeded
    std::string folder;    // what PWD said afterwards, with a trailing "/"; empty when PWD failed
    bool listed = false;   // the listing was confirmed (an empty folder counts)
    std::vector<FileRow> rows;
};
// CWD to the first candidate that takes it, then PWD, then the listing
// ("LIST -a" or MLSD: hidden entries are dropped unless `showDotFiles`).
RemoteFolder OpenRemoteFolder(RemoteSession& session, const std::vector<std::string>& candidates, bool showDotFiles);
