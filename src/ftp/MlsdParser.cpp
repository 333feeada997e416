/*
 * Reads MLSD lines into FtpDirEntry values and provides the size and time helpers that the LIST
 * reader also uses. ParseMlsdLine first lets LooksLikeMlsd reject other lines, then walks the
 * "fact=value;" pairs up to the first blank and collects type, sizes, time, mode and owner.
 * Everything after that blank is the name. The type then decides whether the entry is skipped, a
 * folder, a link or a file, and the octal mode becomes the permission text.
 */
#include "ftp/MlsdParser.h"

#include "base/Ascii.h"
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Accepts only a non-empty run of decimal digits and leaves `out` untouched otherwise; callers
// give it at most four characters.
bool Digits(std::string_view text, int& out)
{
    int value = 0;
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

// "rwxr-xr-x" of the low nine bits of an octal mode text.
std::string ModeText(std::string_view octal)
{
    unsigned mode = 0;
    if (octal.size() > 2 && octal[0] == '0' && (octal[1] == 'o' || octal[1] == 'O')) octal.remove_prefix(2); // Python's oct()
    if (octal.empty() || octal.size() > 6) return {};
    for (char c : octal) {
        if (c < '0' || c > '7') return {};
        mode = mode * 8 + static_cast<unsigned>(c - '0');
    }
    std::string out = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        if (!(mode & (1u << (8 - bit)))) out[static_cast<std::size_t>(bit)] = '-';
    return out;
}

} // namespace

std::int64_t ParseFtpSize(std::string_view text)
{
    std::int64_t size = 0;
    for (char c : text) {
        // Stops at the first non-digit, or before size*10+9 could pass INT64_MAX, and keeps the
        // digits read so far: "123abc" gives 123.
        if (c < '0' || c > '9' || size > (INT64_MAX - 9) / 10) break;
        size = size * 10 + (c - '0');
    }
    return size;
}

bool LooksLikeMlsd(std::string_view line)
{
    const std::size_t equals = line.find('=');
    const std::size_t semicolon = line.find(';');
    const std::size_t blank = line.find(' ');
    // The first "=" must come before the first ";", and that ";" before any blank; a LIST line has
    // its blank after the permission field, so it fails this test.
    return equals != std::string_view::npos && semicolon != std::string_view::npos && equals < semicolon
        && (blank == std::string_view::npos || semicolon < blank);
}

bool ParseFtpTimeVal(std::string_view text, std::int64_t& out)
{
    // The first fourteen characters must all be digits; only a "." may follow them, and the
    // fraction is never read.
    if (text.size() < 14) return false;
    int year, month, day, hour, minute, second;
    if (!Digits(text.substr(0, 4), year) || !Digits(text.substr(4, 2), month) || !Digits(text.substr(6, 2), day)
        || !Digits(text.substr(8, 2), hour) || !Digits(text.substr(10, 2), minute)
        || !Digits(text.substr(12, 2), second))
        return false;
    if (text.size() > 14 && text[14] != '.') return false;
    // The checks are per field; 60 seconds is let through, and timegm turns such a second into the
    // next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, which is what MLSD and MDTM send.
    out = static_cast<std::int64_t>(::timegm(&tm));
    return true;
}

std::string FormatFtpTimeVal(std::int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    // The inverse of ParseFtpTimeVal, in UTC and without a fraction.
    gmtime_r(&t, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<FtpDirEntry> ParseMlsdLine(std::string_view line)
{
    if (!LooksLikeMlsd(line)) return std::nullopt;
    FtpDirEntry entry;
    std::string type;
    std::string mode;
    std::string owner;
    std::string ownerName;
    std::string uid;
    bool haveSize = false;
    std::size_t pos = 0;
    // Facts up to the blank before the name; a value ends at its ";" and may
    // hold blanks or "=" (type=OS.unix=slink:/target).
    while (pos < line.size() && line[pos] != ' ') {
        const std::size_t semicolon = line.find(';', pos);
        // A fact without a closing ";" before the name makes the line unreadable as a whole.
        if (semicolon == std::string_view::npos) return std::nullopt;
        const std::string_view fact = line.substr(pos, semicolon - pos);
        pos = semicolon + 1;
        const std::size_t equals = fact.find('=');
        // A fact without "=" is skipped.
        if (equals == std::string_view::npos) continue;
        const std::string name = ascii::Lowered(fact.substr(0, equals));
        const std::string_view value = fact.substr(equals + 1);
        if (name == "type") {
            type = std::string(value);
        } else if (name == "size" || (name == "sizd" && !haveSize)) {
            entry.size = ParseFtpSize(value);
            haveSize = name == "size";
        } else if (name == "modify") {
            std::int64_t time = 0;
            if (ParseFtpTimeVal(value, time)) {
                // All three times come from modify; exactTime marks them as full seconds from the
                // server.
                entry.creationTime = entry.accessTime = entry.modificationTime = time;
                entry.exactTime = true;
            }
        } else if (name == "unix.mode") {
            mode = std::string(value);
        } else if (name == "unix.ownername") {
            ownerName = std::string(value);
        } else if (name == "unix.owner") {
            owner = std::string(value);
        } else if (name == "unix.uid") {
            uid = std::string(value);
        }
    }
    // Reaching the end of the line without a blank means there is no name.
    if (pos >= line.size() || line[pos] != ' ') return std::nullopt;
    // The name is everything after the first blank, so blanks inside it survive.
    const std::string_view name = line.substr(pos + 1);
    if (name.empty() || name.size() > kFtpMaxNameLength) return std::nullopt;
    entry.name = std::string(name);

    const std::string kind = ascii::Lowered(type);
    // cdir and pdir are the folder itself and its parent, so they give no entry.
    if (kind == "cdir" || kind == "pdir") return std::nullopt;
    char letter = '-';
    if (kind == "dir") {
        entry.attributes = kFtpAttrDirectory;
        letter = 'd';
    } else if (kind.rfind("os.unix=slink", 0) == 0 || kind.rfind("os.unix=symlink", 0) == 0) {
        entry.attributes = kFtpAttrLink;
        letter = 'l';
        const std::size_t colon = type.find(':');
        if (colon != std::string::npos) entry.linkTarget = type.substr(colon + 1);
        // A target ending in "/" marks the link as leading to a folder as well.
        if (!entry.linkTarget.empty() && entry.linkTarget.back() == '/') entry.attributes |= kFtpAttrDirectory;
    } else if (kind != "file" && !kind.empty() && kind.rfind("os.", 0) != 0) {
        return std::nullopt;
    }
    const std::string bits = ModeText(mode);
    if (!bits.empty()) entry.permissions = letter + bits;
    // The owner is unix.ownername, else unix.owner, else unix.uid.
    entry.owner = !ownerName.empty() ? ownerName : !owner.empty() ? owner : uid;
    return entry;
}
