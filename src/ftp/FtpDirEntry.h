// One entry of a remote directory listing, as ParseListingLine (LIST) or
// ParseMlsdLine (MLSD) builds it; both fill the same fields, so the FTP page
// shows the same columns whichever the server offers. A plain value: copied
// freely between the session, the file manager and tagloom2-ftp. Names are
// the server's bytes, exactly.
#pragma once
#include <cstdint>
#include <string>

constexpr std::uint8_t kFtpAttrDirectory = 0x10;
// A symbolic link; with kFtpAttrDirectory when it is known to lead to a folder.
// (0x400 is the reparse-point bit of the original attribute word; only its
// low byte was kept, so links use the free bit 0x40 here.)
constexpr std::uint8_t kFtpAttrLink = 0x40;
// The name field of the original entry was a fixed array of 260 bytes.
constexpr std::size_t kFtpMaxNameLength = 259;

struct FtpDirEntry {
    // Seconds since 1970-01-01 00:00 UTC; the listing carries one date, so
    // the three are always equal (0 when the date could not be read).
    std::int64_t creationTime = 0;
    std::int64_t accessTime = 0;
    std::int64_t modificationTime = 0;
    // 64 bits: files over 2 GiB are common enough that a 32-bit size would lie.
    std::int64_t size = 0;
    std::uint8_t attributes = 0; // kFtpAttrDirectory, kFtpAttrLink or 0
    std::string name;
    std::string permissions; // "drwxr-xr-x" form; empty when the listing gave none
    std::string owner;
    std::string linkTarget; // where a link leads, when the listing says
    bool exactTime = false; // the time came from MLSD (UTC, to the second)

    bool IsDirectory() const { return (attributes & kFtpAttrDirectory) != 0; }
    bool IsLink() const { return (attributes & kFtpAttrLink) != 0; }
};
