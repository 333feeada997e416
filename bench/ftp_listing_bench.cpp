// Parsing a 50,000-entry UNIX listing: ParseListingLine for every line plus
// the RemoteAttrTable rows, side by side with a plain field split of the same
// text as the floor. Target: the whole parse within 0.5 s.
#include "ftp/ListingParser.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

int main()
{
    constexpr int kEntries = 50000;
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> lines;
    lines.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        char line[256];
        if (i % 3 == 0)
            std::snprintf(line, sizeof line, "drwxr-xr-x    2 web      users        4096 %s %2d  %04d dir  %d", kMonths[i % 12],
                          i % 28 + 1, 1990 + i % 40, i);
        else
            std::snprintf(line, sizeof line, "-rw-r--r--    1 web      users    %8d %s %2d %02d:%02d file name %d.html", i * 37,
                          kMonths[i % 12], i % 28 + 1, i % 24, i % 60, i);
        lines.emplace_back(line);
    }

    using Clock = std::chrono::steady_clock;
    const std::time_t now = std::time(nullptr);
    auto start = Clock::now();
    std::vector<FtpDirEntry> entries;
    entries.reserve(kEntries);
    RemoteAttrTable table;
    for (const std::string& line : lines) {
        table.Store(line);
        entries.push_back(ParseListingLine(line, now));
    }
    std::string permissions;
    std::string owner;
    std::size_t found = 0;
    for (const FtpDirEntry& e : entries) found += table.Lookup(e, permissions, owner);
    const double parse = std::chrono::duration<double>(Clock::now() - start).count();

    start = Clock::now();
    std::size_t words = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string word;
        while (in >> word) ++words;
    }
    const double split = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("listing of %d entries: parse + attribute table + lookups %.3f s (%zu looked up), "
                "plain istream field split %.3f s (%zu words); target <= 0.5 s: %s\n",
                kEntries, parse, found, split, words, parse <= 0.5 ? "met" : "MISSED");
    return parse <= 0.5 ? 0 : 1;
}
