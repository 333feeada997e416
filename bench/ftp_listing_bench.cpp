// Parsing a 50,000-entry UNIX listing: ParseListingLine for every line plus
// the RemoteAttrTable rows and a lookup per entry, side by side with a plain
// field split of the same text as the floor; each the best of five runs
// after one warm-up. Target: the whole parse within 0.5 s.
#include "ftp/ListingParser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
    // What the remote list does with a listing: the session's entries, the
    // attribute table's rows, and a lookup per entry.
    std::size_t found = 0;
    auto parseAll = [&] {
        std::vector<FtpDirEntry> entries;
        entries.reserve(kEntries);
        RemoteAttrTable table;
        for (const std::string& line : lines) {
            table.Store(line);
            entries.push_back(ParseListingLine(line, now));
        }
        std::string permissions;
        std::string owner;
        found = 0;
        for (const FtpDirEntry& e : entries) found += table.Lookup(e, permissions, owner);
    };
    // The floor: cutting every line into its blank-separated fields twice
    // (once for the entries, once for the table), as views, and copying the
    // name: the least any reading of the listing must do.
    std::size_t words = 0;
    auto splitAll = [&] {
        words = 0;
        std::vector<std::string> names;
        names.reserve(kEntries);
        for (int pass = 0; pass < 2; ++pass) {
            names.clear();
            for (const std::string& line : lines) {
                std::string_view rest(line);
                std::string_view last;
                while (!rest.empty()) {
                    const std::size_t start = rest.find_first_not_of(' ');
                    if (start == std::string_view::npos) break;
                    rest.remove_prefix(start);
                    const std::size_t end = std::min(rest.find(' '), rest.size());
                    last = rest.substr(0, end);
                    rest.remove_prefix(end);
                    ++words;
                }
                names.emplace_back(last);
            }
        }
    };
    auto best = [&](const std::function<void()>& run) {
        run(); // warm-up: caches, allocator, time zone
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            run();
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        }
        return best;
    };
    const double parse = best(parseAll);
    const double split = best(splitAll);

    std::printf("listing of %d entries, best of 5 after a warm-up: parse + attribute table + lookups %.3f s "
                "(%zu looked up), plain field split twice %.3f s (%zu fields), ratio %.1f; target <= 0.5 s: %s\n",
                kEntries, parse, found, split, words, parse / split, parse <= 0.5 ? "met" : "MISSED");
    return parse <= 0.5 ? 0 : 1;
}
