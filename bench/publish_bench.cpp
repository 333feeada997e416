// tagloom2-ftp publish against lftp's "mirror -R" on the same vsftpd over
// loopback (started here from tools/ftp-servers, as root): a site of 1,000
// small files in 30 folders published to an empty folder, then again after
// one page was edited. Best of three runs each. A second vsftpd that logs
// every command (which slows each reply, so it is not timed) then takes the
// same two publishes: its log must show exactly one STOR and no listing
// (LIST, MLSD, NLST, STAT) for the edited page.
// Targets: the first publish at most 1.0x "lftp mirror -R --no-perms"; the
// edited-page publish at most 0.2x "lftp mirror -R --only-newer --no-perms".
// --no-perms: lftp otherwise sends a SITE CHMOD per file, which we do not.
// Usage: bench/publish_bench [BUILD_DIR] (default ".")
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    const std::string source = TAGLOOM2_SOURCE_DIR;
    const std::string build = argc > 1 ? argv[1] : ".";
    if (std::system("command -v lftp >/dev/null") != 0) {
        std::fprintf(stderr, "lftp is not installed (Debian package lftp)\n");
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
    auto ours = [&](const std::string& server) {
        return "XDG_DATA_HOME=" + data + " " + build + "/tagloom2-ftp 127.0.0.1:" + bench::ReadLine(server + "/port")
               + " publish " + site + " /pub/ours >" + data + ".out 2>/dev/null";
    };
    auto lftp = [&](const std::string& options) {
        return "lftp -c 'set ftp:ssl-allow no; set cmd:fail-exit yes; open -u anonymous, ftp://127.0.0.1:"
               + bench::ReadLine(state + "/port") + "; mirror -R --no-perms " + options + " " + site
               + " /pub/lftp' >/dev/null 2>&1";
    };
    // One page edited (size and time), as after a save; lftp judges by time.
    auto edit = [&] { std::system(("sleep 1; echo '<p>edited</p>' >> '" + site + "/section 7/page7.html'").c_str()); };

    double oursFirst = 1e9, oursEdit = 1e9, lftpFirst = 1e9, lftpEdit = 1e9;
    std::printf("run  first: tagloom2-ftp  lftp     ratio   one edited: tagloom2-ftp  lftp     ratio\n");
    for (int round = 0; round < 3; ++round) {
        std::system(("rm -rf '" + state + "/root/pub/ours' '" + state + "/root/pub/lftp' '" + data + "'").c_str());
        bench::MakeFtpSite(site);
        const double of = bench::TimeCommand(ours(state));
        const double lf = bench::TimeCommand(lftp(""));
        edit();
        const double oe = bench::TimeCommand(ours(state));
        const double le = bench::TimeCommand(lftp("--only-newer"));
        std::printf("%-4d        %7.3f s  %6.3f s  %5.2f               %7.3f s  %6.3f s  %5.2f\n", round + 1, of, lf,
                    of / lf, oe, le, oe / le);
        oursFirst = std::min(oursFirst, of);
        lftpFirst = std::min(lftpFirst, lf);
        oursEdit = std::min(oursEdit, oe);
        lftpEdit = std::min(lftpEdit, le);
    }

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
    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null; bash " + source
                 + "/tools/ftp-servers/stop.sh " + logged + " >/dev/null; rm -rf '" + site + "' '" + data + "' '"
                 + data + ".out'")
                    .c_str());

    std::printf("publish of 1,000 files in 30 folders over loopback, vsftpd, best of 3:\n");
    std::printf("  first publish: tagloom2-ftp %.3f s, lftp mirror -R %.3f s, ratio %.2f (target <= 1.0)\n", oursFirst,
                lftpFirst, oursFirst / lftpFirst);
    std::printf("  one page edited: tagloom2-ftp %.3f s, lftp mirror -R --only-newer %.3f s, ratio %.2f (target <= 0.2)\n",
                oursEdit, lftpEdit, oursEdit / lftpEdit);
    std::printf("  edited-page publish: exactly one STOR and no listing in the server log: %s\n", exact ? "yes" : "NO");
    const bool met = exact && oursFirst <= lftpFirst && oursEdit <= 0.2 * lftpEdit;
    std::printf("targets: %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
