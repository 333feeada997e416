// tagloom2-text: the character codes of a site's pages on the command line.
// `detect` prints one line per page (path, code, line end, stray bytes, by
// tabs); `convert` rewrites pages in place, each file replaced atomically,
// and prints one line per page. Refusals and their reasons go to standard
// error. Exit status 0 success, 1 when any page was refused or could not be
// read or written, 2 usage.
#include "editor/PageText.h"
#include "editor/SiteConvert.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <thread>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: tagloom2-text detect FILE|DIR...\n"
    "       tagloom2-text convert --to utf8|sjis|euc|jis [--eol crlf|lf|cr] [--dry-run] [--force] FILE|DIR...\n";

// Pages in flight at once: enough for the disk flushes to overlap.
constexpr std::size_t kWorkers = 8;

struct PageResult {
    std::string out;
    std::string err;
    bool failed = false;
};

PageResult Process(const std::string& path, bool detect, const siteconvert::Target& target, bool dryRun)
{
    PageResult r;
    if (detect) {
        std::string bytes, error;
        if (!pagetext::ReadFile(path, bytes, error)) {
            r.err = path + ": " + error + "\n";
            r.failed = true;
            return r;
        }
        const siteconvert::PageReport report = siteconvert::Report(bytes, kNkfFull);
        r.out = path + "\t" + report.code + "\t" + report.lineEnd + "\t" + std::to_string(report.stray) + "\n";
        return r;
    }
    const siteconvert::PageRun run = siteconvert::RunPage(path, target, dryRun, kNkfFull);
    if (!run.error.empty()) {
        r.err = path + ": " + run.error + "\n";
        r.failed = true;
        return r;
    }
    const siteconvert::PagePlan& plan = run.plan;
    switch (plan.outcome) {
    case siteconvert::Outcome::Unchanged: r.out = path + "\tunchanged\n"; break;
    case siteconvert::Outcome::Refused:
        r.out = path + "\trefused\n";
        r.err = path + ": " + plan.reason + "\n";
        r.failed = true;
        break;
    case siteconvert::Outcome::Converted:
        if (!plan.unheld.empty()) r.err = path + ": &#N; written at " + siteconvert::Positions(plan.unheld) + "\n";
        r.out = path + (dryRun ? "\twould convert\n" : "\tconverted\n");
        break;
    }
    return r;
}

int Usage(const std::string& why)
{
    if (!why.empty()) std::cerr << "tagloom2-text: " << why << "\n";
    std::cerr << kUsage;
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("");
    const std::string command = args[0];
    if (command != "detect" && command != "convert") return Usage("unknown command " + command);
    siteconvert::Target target;
    target.code = -1;
    bool dryRun = false;
    std::vector<std::string> names;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued = a == "--to" || a == "--eol";
        if (command == "convert" && valued) {
            if (i + 1 >= args.size()) return Usage(a + " needs a value");
            const std::string value = args[++i];
            if (a == "--to" && (target.code = siteconvert::CodeOfOption(value)) < 0) return Usage("unknown code " + value);
            if (a == "--eol" && (target.lineBreak = siteconvert::LineBreakOfOption(value)) < 0)
                return Usage("unknown line end " + value);
        } else if (command == "convert" && a == "--dry-run") {
            dryRun = true;
        } else if (command == "convert" && a == "--force") {
            target.force = true;
        } else if (a == "--") {
            names.insert(names.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option " + a);
        } else {
            names.push_back(a);
        }
    }
    if (command == "convert" && target.code < 0) return Usage("convert needs --to");
    if (names.empty()) return Usage("no FILE or DIR");

    int status = kExitOk;
    std::vector<std::string> missing;
    const std::vector<std::string> pages = siteconvert::CollectPages(names, missing);
    for (const std::string& m : missing) {
        std::cerr << m << ": no such file or folder\n";
        status = kExitFailed;
    }
    // Each page is read, planned and written on a worker, so that the
    // flushes of the atomic writes overlap; the lines come out in page order.
    std::vector<std::promise<PageResult>> promises(pages.size());
    std::vector<std::future<PageResult>> results;
    for (auto& p : promises) results.push_back(p.get_future());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < pages.size(); i = next++)
            promises[i].set_value(Process(pages[i], command == "detect", target, dryRun));
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::min<std::size_t>(kWorkers, pages.size());
    for (std::size_t w = 0; w < count; ++w) workers.emplace_back(work);
    for (auto& r : results) {
        const PageResult result = r.get();
        std::cout << result.out << std::flush;
        std::cerr << result.err;
        if (result.failed) status = kExitFailed;
    }
    for (std::thread& t : workers) t.join();
    return status;
}
