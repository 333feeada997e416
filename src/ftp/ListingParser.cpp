#include "ftp/ListingParser.h"

#include "base/Ascii.h"
#include "ftp/MlsdParser.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// One blank-separated field of a line, by position, so the name can be
// taken from the line's own bytes.
struct Field {
    std::size_t start;
    std::size_t end;
};

// The first 12 fields at most: the date is searched among the first ten.
struct Fields {
    std::array<Field, 12> at;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    const Field& operator[](std::size_t i) const { return at[i]; }
};

Fields FieldsOf(std::string_view line)
{
    Fields fields;
    std::size_t i = 0;
    while (i < line.size() && fields.count < fields.at.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        fields.at[fields.count++] = {start, i};
    }
    return fields;
}

std::string_view FieldText(std::string_view line, const Field& field)
{
    return line.substr(field.start, field.end - field.start);
}

bool IsDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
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
        if (ascii::StartsWithNoCase(full, month)) return static_cast<int>(m);
    }
    return -1;
}

std::string CutName(std::string_view name)
{
    return std::string(name.substr(0, kFtpMaxNameLength));
}

constexpr std::time_t kOneDay = 24 * 60 * 60;

// mktime and localtime_r take the C library's time-zone lock and look at TZ
// on every call, and a listing of thousands of entries asks for the same few
// thousand local times again and again (the session and the remote list's
// attribute table each read every line). The answers are kept per thread;
// the program never changes its time zone while it runs.
class LocalTimes {
public:
    std::time_t FromLocal(const std::tm& tm) // tm_isdst -1: the zone decides
    {
        const std::uint64_t key =
            ((((static_cast<std::uint64_t>(tm.tm_year + 1900) * 13 + static_cast<std::uint64_t>(tm.tm_mon)) * 32
               + static_cast<std::uint64_t>(tm.tm_mday)) * 24 + static_cast<std::uint64_t>(tm.tm_hour)) * 60)
            + static_cast<std::uint64_t>(tm.tm_min);
        if (const auto it = times_.find(key); it != times_.end()) return it->second;
        if (times_.size() >= kMaxEntries) times_.clear();
        std::tm copy = tm;
        const std::time_t t = std::mktime(&copy);
        times_.emplace(key, t);
        return t;
    }

    // Two places, as the session and the attribute table each pass their own `now`.
    const std::tm& ToLocal(std::time_t now)
    {
        for (Now& slot : now_)
            if (slot.set && slot.time == now) return slot.local;
        Now& slot = now_[next_];
        next_ = 1 - next_;
        localtime_r(&now, &slot.local);
        slot.time = now;
        slot.set = true;
        return slot.local;
    }

private:
    static constexpr std::size_t kMaxEntries = 65536;
    struct Now {
        bool set = false;
        std::time_t time = 0;
        std::tm local{};
    };

    std::unordered_map<std::uint64_t, std::time_t> times_;
    Now now_[2];
    int next_ = 0;
};

LocalTimes& ThreadLocalTimes()
{
    thread_local LocalTimes times;
    return times;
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

    LocalTimes& times = ThreadLocalTimes();
    const std::tm nowLocal = times.ToLocal(now);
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
        // A date shown with a time is within the last half year: the most
        // recent such date not more than a day ahead of now (a server's
        // clock may run a little ahead, or sit in an earlier time zone).
        // Next year's date counts on New Year's Eve.
        for (int year = nowLocal.tm_year + 1; year >= nowLocal.tm_year - 1; --year) {
            std::tm copy = tm;
            copy.tm_year = year;
            const std::time_t candidate = times.FromLocal(copy);
            if (candidate != static_cast<std::time_t>(-1) && candidate <= now + kOneDay) {
                tm.tm_year = year;
                break;
            }
        }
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
    const std::time_t t = times.FromLocal(tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    out = static_cast<std::int64_t>(t);
    return true;
}

FtpDirEntry ParseListingLine(std::string_view line, std::time_t now)
{
    FtpDirEntry entry;
    const Fields fields = FieldsOf(line);
    // The date: month, day and time or year, right after the size. Searched
    // for rather than counted, so a listing without the group column reads too.
    std::size_t date = 0;
    std::int64_t time = 0;
    for (std::size_t i = 3; i + 2 < fields.size() && i <= 8 && date == 0; ++i) {
        if (IsDigits(FieldText(line, fields[i - 1]))
            && ParseListingDate(FieldText(line, fields[i]), FieldText(line, fields[i + 1]),
                                FieldText(line, fields[i + 2]), now, time)
            && fields[i + 2].end < line.size())
            date = i;
    }
    if (date == 0) {
        // Not a long listing (an MS-DOS line, a message): the whole line names it.
        const std::string normal = NormaliseListingLine(line);
        entry.name = CutName(normal);
        if (!normal.empty() && normal[0] == 'd') entry.attributes = kFtpAttrDirectory;
        return entry;
    }
    entry.permissions = std::string(FieldText(line, fields[0]));
    entry.owner = std::string(FieldText(line, fields[2]));
    entry.size = ParseFtpSize(FieldText(line, fields[date - 1]));
    entry.creationTime = entry.accessTime = entry.modificationTime = time;
    // The name is every byte after the one blank that follows the date:
    // runs of blanks and a leading blank are part of it.
    std::string_view name = line.substr(fields[date + 2].end + 1);
    const char kind = entry.permissions.empty() ? '-' : entry.permissions[0];
    if (kind == 'd') entry.attributes = kFtpAttrDirectory;
    if (kind == 'l') {
        entry.attributes = kFtpAttrLink;
        const std::size_t arrow = name.find(" -> ");
        if (arrow != std::string_view::npos) {
            entry.linkTarget = std::string(name.substr(arrow + 4));
            name = name.substr(0, arrow);
        }
        // A target written with a trailing "/" is a folder; otherwise the
        // listing does not say (MLSD does).
        if (!entry.linkTarget.empty() && entry.linkTarget.back() == '/') entry.attributes |= kFtpAttrDirectory;
    }
    entry.name = CutName(name);
    return entry;
}

FtpDirEntry ParseAnyListingLine(std::string_view line, std::time_t now)
{
    if (LooksLikeMlsd(line)) {
        if (std::optional<FtpDirEntry> entry = ParseMlsdLine(line)) return *entry;
    }
    return ParseListingLine(line, now);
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
    // The same reading as the session's entries, so a row is found by the
    // entry's exact name whether the server sent LIST or MLSD lines.
    FtpDirEntry entry = ParseAnyListingLine(line, std::time(nullptr));
    Row row{std::move(entry.permissions), std::move(entry.owner), std::move(entry.name)};
    (entry.IsDirectory() ? firstDir_ : firstFile_).try_emplace(row.name, rows_.size());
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
