// The one way the program replaces a file's content (the settings file, a
// saved page): a temporary file beside the target, flushed to disk and renamed
// over it, so a crash, a full disk or a short write never leaves a half-written
// file behind. Any thread may call it; it reports by its return value only.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace safefile {

// Writes `bytes` to `path`. A symbolic link is written through: its final
// target gets the new content and the link stays a link. Permission bits: the
// existing file's when `mode` is empty (a new file gets 0666 less the umask),
// `mode` when given. Returns an error text, empty on success; on failure the
// temporary file is removed and the old file is untouched.
// Before writing, the temporary files that earlier saves of the same name
// left behind when their process was killed are removed (see below).
std::string WriteAtomically(const std::string& path, std::string_view bytes, std::optional<mode_t> mode);

// Removes the temporary files ".<name>.tmp-<pid>-..." of `path` (a final,
// resolved path) whose process no longer exists; files of running processes,
// of this process and anything that is not a regular file stay. Returns how
// many were removed.
int RemoveStaleTemporaries(const std::string& path);

} // namespace safefile
