// The FTP page's operations on the remote list: make a directory, rename,
// delete and change permissions of the selected rows, one after the other in
// list order, asking through the prompt. Each works on a snapshot of the
// rows, so it may run on the transfer thread with a ThreadPrompt; names are
// the server's bytes and go back to it unchanged. A command does nothing
// while the session is not connected. Each returns true when the remote list
// should be refilled.
#pragma once
#include "ftp/FileRows.h"

#include <string>
#include <vector>

class RemoteSession;
class FileOpPrompt;

namespace remoteops {

// Asks for a name and makes the folder with `currentDir` + "/" + name. A failure is
// in the log only and leaves the list as it is.
bool MakeDir(RemoteSession& session, FileOpPrompt& prompt, const std::string& currentDir);

// A rename per row, names relative to the current directory; a failure
// shows "名前変更失敗" and goes on.
bool Rename(RemoteSession& session, FileOpPrompt& prompt, const std::vector<FileRow>& rows);

// A delete for a file, a recursive removal for a directory, each after the
// question unless "delete all without asking" was chosen before.
bool Delete(RemoteSession& session, FileOpPrompt& prompt, const std::vector<FileRow>& rows);

// The permission dialog per row, then the session's Chmod; a refusal shows "パーミッション変更失敗".
bool ChangePermissions(RemoteSession& session, FileOpPrompt& prompt, const std::vector<FileRow>& rows);

} // namespace remoteops
