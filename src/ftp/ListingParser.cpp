#include "ftp/ListingParser.h"

#include <array>
#include <cstdio>

namespace {

std::vector<std::string_view> SplitBlanks(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = line.find(' ', start);
        if (blank == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
}

// Position of the eighth blank and the number of blanks (counted up to nine;
// more makes no difference to either reader).
struct BlankScan {
    std::size_t count = 0;
    std::size_t eighth = std::string_view::npos;
};

BlankScan ScanBlanks(std::string_view line)
{
    BlankScan scan;
    for (std::size_t i = 0; i < line.size() && scan.count < 9; ++i) {
        if (line[i] != ' ') continue;
        if (++scan.count == 8) scan.eighth = i;
    }
    return scan;
}

bool ParseDigits(std::string_view text, int& out)
{
    if (text.empty() || text.size() > 9) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

int MonthIndex(std::string_view month)
{
    static constexpr std::array<const char*, 12> kNames = {
        "january", "february", "march", "april", "may", "june",
        "july", "august", "september", "october", "november", "december"};
    if (month.size() < 3) return -1;
    for (std::size_t m = 0; m < kNames.size(); ++m) {
        const std::string_view full = kNames[m];
        if (month.size() > full.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < month.size() && same; ++i) {
            char c = month[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == full[i];
        }
        if (same) return static_cast<int>(m);
    }
    return -1;
}

std::string CutName(std::string_view name)
{
    return std::string(name.substr(0, kFtpMaxNameLength));
}

} // namespace

std::string NormaliseListingLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

bool ParseListingDate(std::string_view month, std::string_view day, std::string_view timeOrYear,
                      std::time_t now, std::int64_t& out)
{
    const int monthIndex = MonthIndex(month);
    int dayNumber = 0;
    if (monthIndex < 0 || !ParseDigits(day, dayNumber) || dayNumber < 1 || dayNumber > 31) return false;

    std::tm nowLocal{};
    localtime_r(&now, &nowLocal);
    std::tm tm{};
    tm.tm_mon = monthIndex;
    tm.tm_mday = dayNumber;
    tm.tm_isdst = -1;
    const std::size_t colon = timeOrYear.find(':');
    if (colon != std::string_view::npos) {
        int hour = 0;
        int minute = 0;
        if (!ParseDigits(timeOrYear.substr(0, colon), hour) || !ParseDigits(timeOrYear.substr(colon + 1), minute)
            || hour > 23 || minute > 59)
            return false;
        tm.tm_year = nowLocal.tm_year;
        tm.tm_hour = hour;
        tm.tm_min = minute;
    } else {
        int year = 0;
        if (timeOrYear.size() != 4 || !ParseDigits(timeOrYear, year)) return false;
        // Times were 32-bit seconds: a year the field cannot hold reads as now.
        if (year < 1970 || year > 2036) {
            out = static_cast<std::int64_t>(now);
            return true;
        }
        tm.tm_year = year - 1900;
    }
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    out = static_cast<std::int64_t>(t);
    return true;
}

FtpDirEntry ParseListingLine(std::string_view line, std::time_t now)
{
    const std::string normal = NormaliseListingLine(line);
    FtpDirEntry entry;
    entry.name = CutName(normal);

    const std::vector<std::string_view> fields = SplitBlanks(normal);
    if (!fields[0].empty() && fields[0][0] == 'd') entry.attributes = kFtpAttrDirectory;
    if (fields.size() > 4) {
        std::int64_t size = 0;
        for (char c : fields[4]) {
            if (c < '0' || c > '9' || size > (INT64_MAX - 9) / 10) break;
            size = size * 10 + (c - '0');
        }
        entry.size = size;
    }
    if (fields.size() > 7) {
        std::int64_t time = 0;
        if (ParseListingDate(fields[5], fields[6], fields[7], now, time))
            entry.creationTime = entry.accessTime = entry.modificationTime = time;
    }
    const BlankScan scan = ScanBlanks(normal);
    if (scan.count >= 8) entry.name = CutName(std::string_view(normal).substr(scan.eighth + 1));
    return entry;
}

FtpDirEntry ParseListingLine(std::string_view line)
{
    return ParseListingLine(line, std::time(nullptr));
}

std::string FormatEntryDate(std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d  %02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min);
    return text;
}

void RemoteAttrTable::Clear()
{
    rows_.clear();
    firstDir_.clear();
    firstFile_.clear();
}

void RemoteAttrTable::Store(std::string_view line)
{
    if (rows_.size() >= kCapacity) return;
    const std::string normal = NormaliseListingLine(line);
    const std::vector<std::string_view> fields = SplitBlanks(normal);
    Row row;
    row.permissions = std::string(fields[0]);
    if (fields.size() > 2) row.owner = std::string(fields[2]);
    const BlankScan scan = ScanBlanks(normal);
    if (scan.count >= 8)
        row.name = normal.substr(scan.eighth + 1);
    else if (!normal.empty())
        row.name = normal.substr(1);

    const bool isDir = !row.permissions.empty() && row.permissions[0] == 'd';
    (isDir ? firstDir_ : firstFile_).try_emplace(row.name, rows_.size());
    rows_.push_back(std::move(row));
}

bool RemoteAttrTable::Lookup(const FtpDirEntry& entry, std::string& permissions, std::string& owner) const
{
    const auto& index = entry.IsDirectory() ? firstDir_ : firstFile_;
    const auto it = index.find(entry.name);
    if (it == index.end()) {
        permissions.clear();
        owner.clear();
        return false;
    }
    permissions = rows_[it->second].permissions;
    owner = rows_[it->second].owner;
    return true;
}
