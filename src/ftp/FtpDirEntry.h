// One entry of a remote directory listing, as ParseListingLine builds it.
// A plain value: copied freely between the session, the file manager and
// tagloom2-ftp. Names are the server's bytes, unchanged.
#pragma once
#include <cstdint>
#include <string>

constexpr std::uint8_t kFtpAttrDirectory = 0x10;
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
    std::uint8_t attributes = 0; // kFtpAttrDirectory or 0
    std::string name;

    bool IsDirectory() const { return (attributes & kFtpAttrDirectory) != 0; }
};
