// Converting a 1,000-page Shift_JIS site to UTF-8: `tagloom2-text convert`
// against iconv(1) run once per page from a shell loop (each page written to
// a temporary file and moved over the original), both on a fresh copy of the
// same site. The pages are Debian's Japanese manual pages (manpages-ja) as
// HTML, 50 of them each used 20 times with its own number in the title.
//   bench/site_convert_bench [RUNS]       (default 5; the median is printed)
// Target: tagloom2-text takes at most 1.0x the loop's time.
#include "support/ProseCorpus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double TimeCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "tagloom2-site-bench";
    std::filesystem::remove_all(scratch);
    const std::filesystem::path site = scratch / "site";
    std::filesystem::create_directories(site);
    const std::vector<std::string> pages = prose::Pages(50);
    if (pages.empty()) {
        std::fprintf(stderr, "no pages: is manpages-ja installed?\n");
        return 1;
    }
    std::size_t bytes = 0;
    for (int n = 0; n < 1000; ++n) {
        std::string page = pages[n % pages.size()];
        page.insert(page.find("</title>"), " " + std::to_string(n));
        const std::string sjis = prose::InCode(page, "CP932");
        bytes += sjis.size();
        char name[32];
        std::snprintf(name, sizeof name, "page%04d.html", n);
        std::ofstream(site / name, std::ios::binary) << sjis;
    }
    const std::string program = std::string(TAGLOOM2_BUILD_DIR) + "/tagloom2-text";
    const std::string copy = (scratch / "copy").string();
    auto fresh = [&] {
        std::filesystem::remove_all(copy);
        std::filesystem::copy(site, copy);
    };
    std::vector<double> ours, loop;
    for (int r = 0; r < runs; ++r) {
        fresh();
        ours.push_back(TimeCommand("'" + program + "' convert --to utf8 '" + copy + "' >/dev/null"));
        fresh();
        loop.push_back(TimeCommand("sh -c 'for f in \"$0\"/*.html; do iconv -f CP932 -t UTF-8 \"$f\" > \"$f.tmp\" && "
                                   "mv \"$f.tmp\" \"$f\"; done' '"
                                   + copy + "'"));
    }
    std::filesystem::remove_all(scratch);
    const double a = Median(ours), b = Median(loop);
    std::printf("1000 Shift_JIS pages, %.1f MB, median of %d runs\n", bytes / 1e6, runs);
    std::printf("  tagloom2-text convert --to utf8   %8.1f ms\n", a);
    std::printf("  iconv in a shell loop             %8.1f ms\n", b);
    std::printf("  ratio                             %8.2fx (target <= 1.0x)\n", a / b);
    return a <= b ? 0 : 1;
}
