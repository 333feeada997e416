/*
 * Reads a file's device, inode, size and modification time through stat() on the path, and
 * compares two such stamps either for any difference or for being the same device and inode.
 */
#include "editor/FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::Of(const std::string& path)
{
    FileStamp stamp;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return stamp;
}

bool FileStamp::ChangedSince(const FileStamp& before) const
{
    // A before-stamp taken with no file there, or a file missing now, gives false whatever else
    // differs.
    return before.exists && exists && !(*this == before);
}

bool FileStamp::SameFileAs(const FileStamp& other) const
{
    return exists && other.exists && device == other.device && inode == other.inode;
}
