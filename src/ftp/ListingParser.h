// Readers of UNIX long-listing lines ("drwxr-xr-x 2 web users 4096 Jan 5
// 12:34 name"): ParseListingLine for the session's entries, RemoteAttrTable
// for the permission and owner columns of the remote list (which also reads
// MLSD lines). Pure functions and a plain table; any thread, no reports.
#pragma once
#include "ftp/FtpDirEntry.h"

#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Every run of two or more blanks becomes one blank.
std::string NormaliseListingLine(std::string_view line);

// Never fails: a line it cannot read becomes an entry named by the whole
// (normalised) line. The name of a long-listing line is its exact bytes after
// the date; a link's name ends before " -> ". `now` gives the year of dates
// without one and the replacement for dates outside 1970..2036.
FtpDirEntry ParseListingLine(std::string_view line, std::time_t now);
FtpDirEntry ParseListingLine(std::string_view line);
// An MLSD line ("type=file;size=5; name") by ParseMlsdLine, any other by
// ParseListingLine.
FtpDirEntry ParseAnyListingLine(std::string_view line, std::time_t now);

// Reads "Mon D HH:MM" or "Mon D YYYY" as local time; English month names, any
// case. A date with a time is the most recent such date that is not more
// than a day ahead of `now`. False when the text is no such date.
bool ParseListingDate(std::string_view month, std::string_view day, std::string_view timeOrYear,
                      std::time_t now, std::int64_t& out);

// "%04d/%02d/%02d  %02d:%02d" in local time: the date column of both lists
// of the FTP page and of "tagloom2-ftp ls".
std::string FormatEntryDate(std::int64_t time);

// Permissions, owner and name of every listing line since the last Clear,
// looked up by entry name for the remote list's attribute and owner columns.
class RemoteAttrTable {
public:
    static constexpr std::size_t kCapacity = 50000;

    struct Row {
        std::string permissions; // e.g. drwxr-xr-x (LIST field 0, or from MLSD's mode)
        std::string owner;       // LIST field 2, or MLSD's owner
        std::string name;
    };

    void Clear();
    // The file manager's OnListingLine: one row per line, read as the
    // session reads it; lines past the capacity are not stored.
    void Store(std::string_view line);
    std::size_t Count() const { return rows_.size(); }
    const Row& At(std::size_t index) const { return rows_[index]; }

    // The first row with the entry's exact name whose permissions begin with
    // "d" for a directory entry, or do not for a file. False (and both texts
    // empty) when there is none.
    bool Lookup(const FtpDirEntry& entry, std::string& permissions, std::string& owner) const;

private:
    std::vector<Row> rows_;
    // First row per name, for directories and for files: a full-page listing
    // would otherwise cost rows x entries comparisons.
    std::unordered_map<std::string, std::size_t> firstDir_;
    std::unordered_map<std::string, std::size_t> firstFile_;
};
