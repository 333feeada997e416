// tagloom2-ftp mirror against lftp's "mirror -R" on the same vsftpd over
// loopback (started here from tools/ftp-servers, as root): a site of 1,000
// small files in 30 folders published to an empty folder, then published
// again after one file changed. Best of three runs each; each first run
// starts from an empty remote folder. Target: each run at most 1.0x lftp.
// lftp runs with --no-perms: otherwise it sends a SITE CHMOD per file,
// which tagloom2-ftp does not, and the comparison would favour us.
// Usage: bench/ftp_mirror_bench [BUILD_DIR] (default ".")
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include "BenchSupport.h"

namespace {

struct Runs {
    double first = 1e9;
    double second = 1e9;
};

// `mirror` publishes the site to remote folder `name`; `local` is that
// folder on the server's disk.
Runs Measure(const std::string& site, const std::string& local, const std::string& mirror)
{
    Runs best;
    for (int run = 0; run < 3; ++run) {
        std::system(("rm -rf '" + local + "'").c_str());
        bench::MakeFtpSite(site);
        best.first = std::min(best.first, bench::TimeCommand(mirror));
        // One file changes (size and time), as after an edit.
        std::system(("sleep 1; echo '<p>edited</p>' >> '" + site + "/section 7/page7.html'").c_str());
        best.second = std::min(best.second, bench::TimeCommand(mirror));
    }
    return best;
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
    const bench::RunFolder run("tagloom2-ftp-mirror-bench");
    const std::string state = run / "vsftpd";
    if (std::system(("bash " + source + "/tools/ftp-servers/start-vsftpd.sh " + state + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "vsftpd did not start (needs root)\n");
        return 1;
    }
    const std::string port = bench::ReadLine(state + "/port");
    const std::string site = run / "site";
    const std::string pub = state + "/root/pub/";
    const Runs ours = Measure(site, pub + "ours",
                              build + "/tagloom2-ftp 127.0.0.1:" + port + " mirror " + site + " /pub/ours >/dev/null 2>&1");
    const Runs lftp = Measure(site, pub + "lftp",
                              "lftp -c 'set ftp:ssl-allow no; set cmd:fail-exit yes; open -u anonymous, ftp://127.0.0.1:"
                                  + port + "; mirror -R --no-perms " + site + " /pub/lftp' >/dev/null 2>&1");
    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null; rm -rf " + site).c_str());

    std::printf("mirror of 1,000 files in 30 folders over loopback, vsftpd, best of 3:\n");
    std::printf("  first run:  tagloom2-ftp %.3f s, lftp %.3f s, ratio %.2f\n", ours.first, lftp.first,
                ours.first / lftp.first);
    std::printf("  second run (one file changed): tagloom2-ftp %.3f s, lftp %.3f s, ratio %.2f\n", ours.second,
                lftp.second, ours.second / lftp.second);
    const bool met = ours.first <= lftp.first && ours.second <= lftp.second;
    std::printf("target (each at most 1.0x lftp): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
