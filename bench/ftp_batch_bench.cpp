// A batch upload of 200 MB in 20 files through the FTP page's worker (the
// session controller running TransferBatch on its worker, overwrite
// question and TYPE per file as the page does them) against
// `tagloom2-ftp putdir` of the same folder to the same vsftpd on loopback
// (started here from tools/ftp-servers, as root), with lftp's "mput" of the
// same files as an outside reference. Median of five runs each, taken in
// turns. Target: the page's wall time at most 1.1x putdir's.
// Usage: bench/ftp_batch_bench [BUILD_DIR]          (default ".")
//        bench/ftp_batch_bench --page PORT LOCAL_DIR REMOTE_DIR
//            one page batch as its own process, for timing it from outside
#include "ftp/FileOpPrompt.h"
#include "ftp/FileRows.h"
#include "ftp/ui/FtpSessionController.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include "BenchSupport.h"
#include "FtpBenchPrompt.h"

namespace {

constexpr int kFiles = 20;
constexpr int kMegabytesEach = 10;

class SilentListener : public FtpSessionListener {
public:
    void OnCommand(const std::string&) override {}
    void OnReply(const std::string&) override {}
    void OnListingLine(const std::string&) override {}
    void OnError(const std::string& text) override { std::fprintf(stderr, "error: %s\n", text.c_str()); }
};

// One batch as the page runs it: log in on the worker, change to the
// folder, then the upload of every file of the folder. True when all arrived.
bool PageUpload(int port, const std::string& localDir, const std::string& remoteDir)
{
    SilentListener listener;
    BenchYesPrompt prompt;
    FtpSessionController controller(listener, prompt);
    QEventLoop loop;
    bool ok = false;
    int transferred = -1;
    QObject::connect(&controller, &FtpSessionController::BatchFinished, &loop, [&](bool, int, int count) {
        transferred = count;
        loop.quit();
    });
    controller.RunSessionJob(
        [&](AccountSession& session) {
            FtpConnectOptions options;
            options.host = "127.0.0.1";
            options.port = port;
            ok = session.Ftp().Login(options) && session.ChangeDir(remoteDir);
        },
        [&] {
            std::optional<std::vector<FileRow>> rows = LocalRows(localDir);
            if (!ok || !rows) {
                loop.quit();
                return;
            }
            TransferOptions options{.askOverwrite = true, .transMode = 2, .localFolder = localDir};
            if (!controller.StartUpload(std::move(*rows), options)) loop.quit();
        });
    loop.exec();
    controller.Session().Logout();
    return transferred == kFiles;
}

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WriteFiles(const std::string& folder)
{
    std::mt19937_64 random(1);
    std::string block(static_cast<std::size_t>(kMegabytesEach) << 20, '\0');
    for (int i = 0; i < kFiles; ++i) {
        for (std::size_t at = 0; at < block.size(); at += 8) {
            const std::uint64_t v = random();
            std::memcpy(&block[at], &v, 8);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/file%02d.bin", i + 1);
        std::ofstream(folder + name, std::ios::binary).write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--page") == 0)
        return PageUpload(std::atoi(argv[2]), argv[3], argv[4]) ? 0 : 1;

    const std::string source = TAGLOOM2_SOURCE_DIR;
    const std::string build = argc > 1 ? argv[1] : ".";
    const bench::RunFolder run("tagloom2-ftp-batch-bench");
    const std::string work = run / "work";
    const std::string state = run / "vsftpd";
    std::system(("rm -rf " + work + " && mkdir -p " + work + "/files").c_str());
    WriteFiles(work + "/files");
    if (std::system(("bash " + source + "/tools/ftp-servers/start-vsftpd.sh " + state + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "vsftpd did not start (needs root)\n");
        return 1;
    }
    const int port = std::atoi(bench::ReadLine(state + "/port").c_str());
    const std::string putdir = build + "/tagloom2-ftp --type binary 127.0.0.1:" + std::to_string(port) + " putdir "
                               + work + "/files /pub/cli >/dev/null 2>&1";
    // lftp as anonymous, like putdir here; no SITE CHMOD, as neither of ours sends one.
    const std::string lftp = "lftp -c 'set cmd:fail-exit yes; open -u anonymous, ftp://127.0.0.1:" + std::to_string(port)
                             + "; cd /pub/lftp; lcd " + work + "/files; mput *.bin' >/dev/null 2>&1";
    const bool haveLftp = std::system("command -v lftp >/dev/null") == 0;
    for (const char* sub : {"/root/pub/page", "/root/pub/cli", "/root/pub/lftp"})
        std::system(("mkdir -p " + state + sub + " && chown ftp " + state + sub).c_str());

    std::vector<double> page, cli, outside;
    bool ok = true;
    for (int run = 0; run < 6; ++run) { // the first pair warms up
        auto start = std::chrono::steady_clock::now();
        ok = PageUpload(port, work + "/files/", "/pub/page") && ok;
        const double p = Seconds(start);
        start = std::chrono::steady_clock::now();
        ok = std::system(putdir.c_str()) == 0 && ok;
        const double c = Seconds(start);
        double l = 0;
        if (haveLftp) {
            start = std::chrono::steady_clock::now();
            ok = std::system(lftp.c_str()) == 0 && ok;
            l = Seconds(start);
        }
        if (run > 0) {
            page.push_back(p);
            cli.push_back(c);
            outside.push_back(l);
        }
    }
    const bool same = std::system(("cmp -s " + work + "/files/file20.bin " + state + "/root/pub/page/file20.bin && cmp -s "
                                   + work + "/files/file20.bin " + state + "/root/pub/cli/file20.bin")
                                      .c_str())
                   == 0;
    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null").c_str());
    std::system(("rm -rf " + work).c_str());

    const double ratio = Median(page) / Median(cli);
    std::printf("batch upload of %d files, %d MB in all, vsftpd on loopback, median of %zu runs:\n", kFiles,
                kFiles * kMegabytesEach, page.size());
    std::printf("  page worker %.3f s, tagloom2-ftp putdir %.3f s, ratio %.2f\n", Median(page), Median(cli), ratio);
    if (haveLftp)
        std::printf("  outside reference: lftp mput %.3f s; page / lftp %.2f\n", Median(outside),
                    Median(page) / Median(outside));
    else
        std::printf("  outside reference: lftp is not installed (Debian package lftp)\n");
    std::printf("  every run completed: %s; files identical: %s\n", ok ? "yes" : "NO", same ? "yes" : "NO");
    const bool met = ok && same && ratio <= 1.1;
    std::printf("target (at most 1.1x putdir): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
