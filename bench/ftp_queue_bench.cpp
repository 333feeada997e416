// A queue of 2,000 small files (5 KB each) uploaded through the FTP page —
// connect, select every file of the local list, 「アップロード」, wait until
// the queue has run dry — against `tagloom2-ftp putdir` of the same folder
// to the same vsftpd on loopback (started here from tools/ftp-servers, as
// root). Median of five pairs taken in turns after one warm-up pair.
// Target: the page at most 1.1x putdir.
// Usage: QT_QPA_PLATFORM=offscreen bench/ftp_queue_bench [BUILD_DIR]
#include "base/SettingsRecord.h"
#include "ftp/FileOpPrompt.h"
#include "ftp/TransferQueue.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpListView.h"
#include "ftp/ui/FtpPanel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include "BenchSupport.h"
#include "FtpBenchPrompt.h"

namespace {

constexpr int kFiles = 2000;
constexpr int kBytesEach = 5 * 1024;

bool PumpUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Seconds from the upload command to the queue's end; negative on failure.
double PageUpload(int port, const std::string& localDir, const std::string& remoteDir, const std::string& program)
{
    SettingsRecord settings(program, 1);
    FtpAccount& a = settings.Accounts[0];
    a.SettingName = "bench";
    a.Server = "127.0.0.1";
    a.Port = port;
    a.UserName = "anonymous";
    a.Password = "bench@";
    a.Passive = 1;
    a.StartAtInitialFolders = 1;
    a.LocalInitialFolder = localDir;
    a.RemoteInitialFolder = remoteDir;
    settings.ACCOUNT_NUM = 1;
    settings.SEL_POS = 0;
    settings.TRANS_MODE = 2;
    BenchYesPrompt prompt;
    FtpPanel panel(settings, prompt);
    panel.resize(900, 600);
    panel.show();
    if (!panel.ConnectCurrent() || !PumpUntil([&] { return !panel.Busy() && !panel.RemoteFolder().empty(); }, 30000))
        return -1;
    panel.Local().List()->Details()->selectAll();
    const auto start = std::chrono::steady_clock::now();
    panel.UploadSelection();
    const bool done = PumpUntil([&] { return !panel.Busy() && !panel.Queue().HasUnfinished(); }, 600000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int completed = 0;
    for (const QueueItem& item : panel.Queue().Items()) completed += item.state == QueueState::Done ? 1 : 0;
    panel.Disconnect();
    PumpUntil([&] { return !panel.Busy(); }, 10000);
    return done && completed == kFiles ? seconds : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string source = TAGLOOM2_SOURCE_DIR;
    const std::string build = argc > 1 ? argv[1] : ".";
    const bench::RunFolder run("tagloom2-ftp-queue-bench");
    const std::string work = run / "work";
    const std::string state = run / "vsftpd";
    std::system(("rm -rf " + work + " && mkdir -p " + work + "/files " + work + "/program").c_str());
    const std::string block(kBytesEach, 'q');
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%04d.html", i);
        std::ofstream(work + "/files" + name, std::ios::binary).write(block.data(), kBytesEach);
    }
    if (std::system(("bash " + source + "/tools/ftp-servers/start-vsftpd.sh " + state + " >/dev/null").c_str()) != 0) {
        std::fprintf(stderr, "vsftpd did not start (needs root)\n");
        return 1;
    }
    const int port = std::atoi(bench::ReadLine(state + "/port").c_str());
    const std::string putdir = build + "/tagloom2-ftp --type binary 127.0.0.1:" + std::to_string(port) + " putdir "
                               + work + "/files /pub/cli >/dev/null 2>&1";
    std::vector<double> page, cli;
    bool ok = true;
    for (int run = 0; run < 6; ++run) { // the first pair warms up
        // Fresh remote folders: every run uploads new files, as a first publish does.
        for (const char* sub : {"/root/pub/page", "/root/pub/cli"})
            std::system(("rm -rf " + state + sub + " && mkdir -p " + state + sub + " && chown ftp " + state + sub).c_str());
        const double p = PageUpload(port, work + "/files/", "/pub/page/", work + "/program/tagloom2");
        ok = p > 0 && ok;
        const auto start = std::chrono::steady_clock::now();
        ok = std::system(putdir.c_str()) == 0 && ok;
        const double c = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run > 0) {
            page.push_back(p);
            cli.push_back(c);
        }
        std::fprintf(stderr, "run %d: page %.3f s, putdir %.3f s\n", run, p, c);
    }
    std::system(("bash " + source + "/tools/ftp-servers/stop.sh " + state + " >/dev/null").c_str());
    std::system(("rm -rf " + work).c_str());
    const double ratio = Median(page) / Median(cli);
    std::printf("queue of %d files of %d bytes, vsftpd on loopback, median of %zu runs:\n", kFiles, kBytesEach,
                page.size());
    std::printf("  page %.3f s, tagloom2-ftp putdir %.3f s, ratio %.2f\n", Median(page), Median(cli), ratio);
    std::printf("  every run completed: %s\n", ok ? "yes" : "NO");
    const bool met = ok && ratio <= 1.1;
    std::printf("target (at most 1.1x putdir): %s\n", met ? "met" : "MISSED");
    return met ? 0 : 1;
}
