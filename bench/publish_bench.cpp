// tagloom2-ftp publish against lftp's "mirror -R" on the same vsftpd over
// loopback (started here from tools/ftp-servers, as root): a site of 1,000
// small files in 30 folders published to an empty folder, then again after
// one page was edited, three rounds with five edits each. A second vsftpd
// that logs every command (which slows each reply, so it is not timed) then
// takes the same two publishes: its log must show exactly one STOR and no
// listing (LIST, MLSD, NLST, STAT) for the edited page.
// Targets: the first publish at most 1.0x "lftp mirror -R --no-perms"; the
// edited-page publish at most 0.2x "lftp mirror -R --only-newer --no-perms",
// each the best of its rounds; the median of the per-edit ratios is shown
// beside it, as the machine's load moves single timings a lot.
// --no-perms: lftp otherwise sends a SITE CHMOD per file, which we do not.
// For scale, each edit is also sent alone by "curl -T" (a fresh process that
// logs in and stores the one file it is given: no walk, no record, no check),
// the least any client started for one upload pays; and the same figures for
// a deeper site (1,000 files in 100 folders two levels down), shown apart.
// Usage: bench/publish_bench [BUILD_DIR] (default ".")
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string ReadFrom(const std::string& path, std::size_t offset)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t SizeOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// 1,000 pages in `sections` folders, or, with `subfolders`, in that many
// folders inside each of them.
void MakeSite(const std::string& site, int sections, int subfolders)
{
    if (subfolders == 0) return bench::MakeFtpSite(site);
    std::system(("rm -rf '" + site + "'").c_str());
    const int folders = sections * subfolders;
    for (int folder = 0; folder < folders; ++folder) {
        const std::string dir =
            site + "/section " + std::to_string(folder / subfolders) + "/part " + std::to_string(folder % subfolders);
        std::system(("mkdir -p '" + dir + "'").c_str());
        for (int file = folder; file < 1000; file += folders) {
            std::ofstream out(dir + "/page" + std::to_string(file) + ".html");
            for (int line = 0; line < 20 + file % 40; ++line) out << "<p>page " << file << " line " << line << "</p>\n";
        }
    }
}

struct Figures {
    double oursFirst = 1e9, lftpFirst = 1e9, oursEdit = 1e9, lftpEdit = 1e9;
    std::vector<double> ours, lftp, curl, ratios; // one per edit
};

} // namespace

int main(int argc, char** argv)
{
    const std::string source = TAGLOOM2_SOURCE_DIR;
    const std::string build = argc > 1 ? argv[1] : ".";
    if (std::system("command -v lftp >/dev/null && command -v curl >/dev/null") != 0) {
        std::fprintf(stderr, "lftp and curl must be installed (Debian packages lftp, curl)\n");
        return 1;
    }
    const bench::RunFolder run("tagloom2-publish-bench");
    const std::string state = run / "vsftpd";
    const std::string logged = run / "vsftpd-logged";
    const std::string start = "bash " + source + "/tools/ftp-servers/start-vsftpd.sh ";
    if (std::system((start + state + " >/dev/null").c_str()) != 0
        || std::system(("VSFTPD_LOG_PROTOCOL=1 " + start + logged + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "vsftpd did not start (needs root)\n");
        return 1;
    }
    const std::string site = run / "site";
    const std::string data = run / "data";
    const std::string port = bench::ReadLine(state + "/port");
    auto ours = [&](const std::string& server) {
        return "XDG_DATA_HOME=" + data + " " + build + "/tagloom2-ftp 127.0.0.1:" + bench::ReadLine(server + "/port")
               + " publish " + site + " /pub/ours >" + data + ".out 2>/dev/null";
    };
    auto lftp = [&](const std::string& options) {
        return "lftp -c 'set ftp:ssl-allow no; set cmd:fail-exit yes; open -u anonymous, ftp://127.0.0.1:" + port
               + "; mirror -R --no-perms " + options + " " + site + " /pub/lftp' >/dev/null 2>&1";
    };
    // One page edited (size and time), as after a save; lftp judges by time.
    std::string page = "section 7/page7.html";
    auto edit = [&] { std::system(("sleep 1; echo '<p>edited</p>' >> '" + site + "/" + page + "'").c_str()); };
    auto curl = [&] {
        std::string url;
        for (char c : page) url += c == ' ' ? std::string("%20") : std::string(1, c);
        return "curl -sS --ftp-create-dirs -T '" + site + "/" + page + "' ftp://127.0.0.1:" + port + "/pub/curl/" + url
               + " >/dev/null";
    };

    auto measure = [&](int sections, int subfolders) {
        Figures f;
        std::printf("round  first: tagloom2-ftp  lftp     ratio   one edited: tagloom2-ftp  lftp     ratio   curl -T\n");
        for (int round = 0; round < 3; ++round) {
            std::system(("rm -rf '" + state + "/root/pub/ours' '" + state + "/root/pub/lftp' '" + state
                         + "/root/pub/curl' '" + data + "'")
                            .c_str());
            MakeSite(site, sections, subfolders);
            const double of = bench::TimeCommand(ours(state));
            const double lf = bench::TimeCommand(lftp(""));
            std::printf("%-5d        %7.3f s  %6.3f s  %5.2f\n", round + 1, of, lf, of / lf);
            f.oursFirst = std::min(f.oursFirst, of);
            f.lftpFirst = std::min(f.lftpFirst, lf);
            for (int e = 0; e < 5; ++e) {
                edit();
                const double oe = bench::TimeCommand(ours(state));
                const double le = bench::TimeCommand(lftp("--only-newer"));
                const double ce = bench::TimeCommand(curl());
                std::printf("                                                %7.3f s  %6.3f s  %5.2f   %6.3f s\n", oe,
                            le, oe / le, ce);
                f.oursEdit = std::min(f.oursEdit, oe);
                f.lftpEdit = std::min(f.lftpEdit, le);
                f.ours.push_back(oe);
                f.lftp.push_back(le);
                f.curl.push_back(ce);
                f.ratios.push_back(oe / le);
            }
        }
        return f;
    };
    auto report = [&](const Figures& f, const char* shape) {
        std::printf("publish of 1,000 files in %s over loopback, vsftpd:\n", shape);
        std::printf("  first publish, best of 3: tagloom2-ftp %.3f s, lftp mirror -R %.3f s, ratio %.2f (target <= 1.0)\n",
                    f.oursFirst, f.lftpFirst, f.oursFirst / f.lftpFirst);
        std::printf("  one page edited, best of %zu: tagloom2-ftp %.3f s, lftp mirror -R --only-newer %.3f s, ratio %.2f "
                    "(target <= 0.2)\n",
                    f.ours.size(), f.oursEdit, f.lftpEdit, f.oursEdit / f.lftpEdit);
        std::printf("  one page edited, medians: tagloom2-ftp %.3f s, lftp %.3f s, curl -T alone %.3f s; "
                    "ratio per edit %.2f (curl -T alone %.2f)\n",
                    Median(f.ours), Median(f.lftp), Median(f.curl), Median(f.ratios), Median(f.curl) / Median(f.lftp));
    };

    const Figures flat = measure(30, 0);

    std::system(("rm -rf '" + data + "'").c_str());
    bench::MakeFtpSite(site);
    bench::TimeCommand(ours(logged));
    edit();
    const std::string log = logged + "/vsftpd.log";
    const std::size_t mark = SizeOf(log);
    bench::TimeCommand(ours(logged));
    const std::string seen = ReadFrom(log, mark);
    const int stored = Count(seen, "\"STOR ");
    const int listed = Count(seen, "\"LIST") + Count(seen, "\"MLSD") + Count(seen, "\"NLST") + Count(seen, "\"STAT");
    const bool one = Count(ReadFrom(data + ".out", 0), "published: 1 uploaded, 0 deleted, 0 failed") == 1;
    const bool exact = stored == 1 && listed == 0 && one;
    if (!exact)
        std::fprintf(stderr, "%d STOR and %d listings in the server log; one upload reported: %s\n", stored, listed,
                     one ? "yes" : "no");

    std::printf("the deeper site, 1,000 files in 100 folders two levels down:\n");
    page = "section 7/part 7/page77.html";
    const Figures deep = measure(10, 10);

    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null; bash " + source
                 + "/tools/ftp-servers/stop.sh " + logged + " >/dev/null; rm -rf '" + site + "' '" + data + "' '"
                 + data + ".out'")
                    .c_str());

    report(flat, "30 folders");
    std::printf("  edited-page publish: exactly one STOR and no listing in the server log: %s\n", exact ? "yes" : "NO");
    report(deep, "100 folders two levels down (extra figure)");
    const bool met = exact && flat.oursFirst <= flat.lftpFirst && flat.oursEdit <= 0.2 * flat.lftpEdit;
    std::printf("targets (30 folders): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
