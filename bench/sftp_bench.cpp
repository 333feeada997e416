// tagloom2-ftp over sftp:// against OpenSSH's own client (sftp -b) and
// lftp's "mirror -R" on sftp://, all on one private sshd over loopback
// (started here from tools/ssh-server; as root, for its test user). Every
// program runs whole, connection and login included, with the same key.
// Cases, best of three each:
//   200 MB put and get           target <= 1.1x sftp -b
//   300 files of 5 KB in 10 folders into an empty folder
//                                target <= 1.0x sftp -b "put -r"
//   mirror of 1,000 files        target <= 1.0x lftp mirror -R
// tagloom2-ftp's putdir moves one folder's files; the tree of 10 folders
// goes up with mirror, which makes the folders as it goes.
// Usage: bench/sftp_bench [BUILD_DIR] (default ".")
#include "BenchSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Runs one shell command and ends the whole benchmark with status 1 on any non-zero result, so a
// failed transfer, cmp or diff never turns into a timing.
void Must(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

double Time(const std::string& command)
{
    // steady_clock keeps wall-clock changes out of the measure; the shell that std::system starts
    // is counted, as it is for every program compared.
    const auto start = std::chrono::steady_clock::now();
    Must(command);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Best of three; `before` resets the remote side before each run.
double Best(const std::string& before, const std::string& command)
{
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        // The reset runs outside Time, so only the command itself is timed.
        Must(before);
        best = std::min(best, Time(command));
    }
    return best;
}

// Files are dealt round-robin: file i goes into folder i % folders, so 300 files over 10 folders
// put file0, file10, file20 and so on into folder0, thirty per folder.
void MakeTree(const std::string& root, int folders, int files, int size)
{
    Must("rm -rf '" + root + "' && mkdir -p '" + root + "'");
    const std::string block(static_cast<std::size_t>(size), 'x');
    for (int f = 0; f < folders; ++f) {
        const std::string dir = root + "/folder" + std::to_string(f);
        Must("mkdir -p '" + dir + "'");
        for (int i = f; i < files; i += folders) {
            std::ofstream out(dir + "/file" + std::to_string(i) + ".html");
            // Each file begins with its own number, padded with 'x' to exactly size bytes. For
            // example, file 42 at size 5000 is "42" and then 4998 x's, so the files differ and
            // diff -r notices any mix-up.
            out << i << block.substr(std::to_string(i).size());
        }
    }
}

// One line of the report: seconds taken by tagloom2-ftp, seconds taken by the reference program,
// and the largest ratio of the two that counts as met.
struct Row {
    const char* name;
    double ours;
    double theirs;
    double target;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string source = TAGLOOM2_SOURCE_DIR;
    const std::string build = argc > 1 ? argv[1] : ".";
    const bench::RunFolder run("tagloom2-sftp-bench");
    const std::string state = run / "sshd";
    if (std::system(("bash " + source + "/tools/ssh-server/start-sshd.sh " + state + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "sshd did not start\n");
        return 1;
    }
    const std::string port = bench::ReadLine(state + "/port");
    const std::string user = bench::ReadLine(state + "/user");
    const std::string home = bench::ReadLine(state + "/home");
    const std::string key = state + "/client_ed25519";
    const std::string work = run / "files";
    const std::string knownHosts = work + "/home/.ssh/known_hosts";
    Must("rm -rf " + work + " && mkdir -p " + work + "/home/.ssh && printf '[127.0.0.1]:" + port + " %s\\n' \"$(cut -d' ' -f1,2 " + state
         + "/host_ed25519.pub)\" > " + knownHosts);
    // An empty SSH_AUTH_SOCK keeps any agent out, so each client logs in only with the given key;
    // HOME is pointed inside the work folder.
    const std::string ours = "HOME=" + work + "/home SSH_AUTH_SOCK= " + build + "/tagloom2-ftp --identity " + key + " sftp://"
                           + user + "@127.0.0.1:" + port + " ";
    const std::string sshOptions = "-o UserKnownHostsFile=" + knownHosts + " -o IdentitiesOnly=yes -i " + key;
    const std::string sftp = "SSH_AUTH_SOCK= sftp -q " + sshOptions + " -P " + port + " -b " + work + "/batch " + user
                           + "@127.0.0.1 >/dev/null";
    // The batch file is written when the command string is built, before Best starts, so all three
    // runs of a case reuse it; the next case overwrites it.
    auto batch = [&](const std::string& commands) {
        std::ofstream(work + "/batch") << commands;
        return sftp;
    };
    // Hands files made here by root to the test user, so later runs over sftp can replace or
    // delete them; a failure is ignored.
    const std::string chown = "chown -R " + user + " " + home + " 2>/dev/null || true";
    const std::string quiet = " >/dev/null 2>&1";

    Must("head -c 200000000 /dev/urandom > " + work + "/big");
    const std::string clearBig = "rm -f " + home + "/big " + work + "/got";
    const double putOurs = Best(clearBig, ours + "put " + work + "/big " + home + "/big" + quiet);
    const double putSftp = Best(clearBig, batch("put " + work + "/big " + home + "/big\n"));
    // The get runs need the file already in the remote home; it is copied directly, so the get
    // timings do not depend on the last put.
    Must("cp " + work + "/big " + home + "/big && " + chown);
    const double getOurs = Best("rm -f " + work + "/got", ours + "get " + home + "/big " + work + "/got" + quiet);
    Must("cmp " + work + "/big " + work + "/got");
    const double getSftp = Best("rm -f " + work + "/got", batch("get " + home + "/big " + work + "/got\n"));

    MakeTree(work + "/small", 10, 300, 5000);
    const std::string clearSmall = "rm -rf " + home + "/small";
    const double smallOurs = Best(clearSmall, ours + "mirror " + work + "/small " + home + "/small" + quiet);
    Must("diff -r " + work + "/small " + home + "/small");
    // sftp's reset recreates home/small empty, owned by the test user, before each run. The reset
    // for tagloom2-ftp only removes it, because mirror makes the folders itself.
    const double smallSftp = Best(clearSmall + " && mkdir " + home + "/small && " + chown,
                                  batch("put -r " + work + "/small " + home + "/\n"));

    MakeTree(work + "/site", 30, 1000, 1500);
    const std::string clearSite = "rm -rf " + home + "/site";
    const double mirrorOurs = Best(clearSite, ours + "mirror " + work + "/site " + home + "/site" + quiet);
    Must("diff -r " + work + "/site " + home + "/site");
    // lftp reaches the server through ssh with the same key options, with agent and X11 forwarding
    // off. cmd:fail-exit makes a failed command end lftp with an error, which Must then reports.
    const std::string lftp = "SSH_AUTH_SOCK= lftp -c 'set cmd:fail-exit yes; set sftp:connect-program \"ssh -a -x " + sshOptions
                           + "\"; open -u " + user + ", sftp://127.0.0.1:" + port + "; mirror -R " + work + "/site " + home
                           + "/site'" + quiet;
    const double mirrorLftp = Best(clearSite, lftp);
    Must("diff -r " + work + "/site " + home + "/site");

    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null; rm -rf " + work).c_str());
    const Row rows[] = {
        {"200 MB put            vs sftp -b", putOurs, putSftp, 1.1},
        {"200 MB get            vs sftp -b", getOurs, getSftp, 1.1},
        {"300 x 5 KB, 10 folders vs sftp -b put -r", smallOurs, smallSftp, 1.0},
        {"mirror of 1,000 files vs lftp mirror -R", mirrorOurs, mirrorLftp, 1.0},
    };
    bool met = true;
    std::printf("SFTP over loopback, OpenSSH sshd, best of 3 (seconds):\n");
    for (const Row& r : rows) {
        // A ratio of ours to theirs; for example 2.2 s against 2.0 s gives 1.10, which meets a 1.1
        // target.
        const double ratio = r.ours / r.theirs;
        met = met && ratio <= r.target;
        std::printf("  %-42s tagloom2-ftp %.3f, reference %.3f, ratio %.2f (target <= %.1f) %s\n", r.name, r.ours,
                    r.theirs, ratio, r.target, ratio <= r.target ? "met" : "MISSED");
    }
    // The exit status is 0 only when every case met its target.
    return met ? 0 : 1;
}
