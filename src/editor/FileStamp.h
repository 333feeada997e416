// What a page's file looked like on disk when the page last read or wrote
// it, so that a change made by another program (an editor, an FTP download,
// a converter) is noticed, and a second open of the same file is recognised
// whatever name leads to it. Plain values; any thread.
#pragma once
#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;

    // The file behind `path` now (links followed); exists false when there is none.
    static FileStamp Of(const std::string& path);

    // True when the file was there and is now a different one or has other
    // content: another size, another modification time, or a replacement (a
    // save by rename gives a new inode). A file gone since is no change to
    // report: there is nothing to reload.
    bool ChangedSince(const FileStamp& before) const;
    // The same file (device and inode) as `other`; false when either is missing.
    bool SameFileAs(const FileStamp& other) const;
};
