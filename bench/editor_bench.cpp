// Editor control layer against plain QScintilla, side by side:
//  - load: EdCtl_SetText of a 10 MB code page 932 page against
//    QsciScintilla::setText of the same text in UTF-8 (target: at most 1.5x);
//  - opening a 10 MB page file in Shift_JIS (target: at most 1.3x) and in
//    UTF-8 (at most 1.5x) through the program's File > Open, against the
//    same setText, with the time of each step of the page's load;
//  - offset operations on a 5 MB page, averaged over many calls, on a quiet
//    text and right after edits, against the raw UTF-8 position calls
//    (target: each below a millisecond).
// The program's File > Open loads the browser module, as the program does, so
// the benchmark runs under Xvfb:
//   TAGLOOM2_BENCH_CPU=1 xvfb-run -a build/bench/editor_bench load
// with the argument "load" only the load figures are taken; TAGLOOM2_BENCH_CPU=1
// times CPU time instead of wall time (see Clock). The program's File > Open
// is also given by the wall clock and by the processor time of all threads.
#include "BenchSupport.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The wall clock, or with TAGLOOM2_BENCH_CPU set in the environment the
// calling thread's CPU time (system time included): on a machine that other
// work shares, the wall clock mostly measures the others. All of the work
// timed here runs on this thread.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept
    {
        static const bool cpu = std::getenv("TAGLOOM2_BENCH_CPU") != nullptr;
        if (!cpu) return time_point(std::chrono::steady_clock::now().time_since_epoch());
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// An HTML page with Japanese text in about a third of its characters, as
// code page 932 bytes, of at least `bytes` bytes.
std::string MakePage(std::size_t bytes)
{
    return bench::RepeatRows({
        textcodec::Utf8ToCp932("<tr><td class=\"name\">日本語の見出しと本文</td><td>ｶﾀｶﾅ 12345</td></tr>\r\n"),
        textcodec::Utf8ToCp932("  <p>This paragraph is plain ASCII text with a <a href=\"x.html\">link</a>.</p>\r\n"),
        textcodec::Utf8ToCp932("  <p>漢字とひらがなの段落です。「引用」や（括弧）も入ります。</p>\r\n"),
        "\r\n",
        },
        bytes);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median of `runs` timings of `f`.
double MedianMs(int runs, const std::function<Clock::duration()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) t.push_back(Ms(f()));
    return Median(std::move(t));
}

// Opening a page file: the whole, and the median of each step.
struct OpenTimes {
    double total, read, decode, set, preview;
    void Print() const
    {
        std::printf("    read %.1f ms, find the code and convert %.1f ms, into the editor %.1f ms, preview file %.1f ms\n",
                    read, decode, set, preview);
    }
};

// The machine's idle time over all processors, in jiffies (/proc/stat); 0
// where there is none to read.
double MachineIdle(double* total)
{
    std::FILE* f = std::fopen("/proc/stat", "r");
    unsigned long long v[8] = {};
    const int n = f ? std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4],
                                  &v[5], &v[6], &v[7])
                    : 0;
    if (f) std::fclose(f);
    *total = 0;
    for (int i = 0; i < std::max(n, 0); ++i) *total += static_cast<double>(v[i]);
    return n >= 5 ? static_cast<double>(v[3] + v[4]) : 0;
}

// Until the processors have been nine tenths idle for a quarter second (at
// most ten seconds), the event loop running: the page closed before must be
// gone, with its browser's work, or its threads and the browser process
// share the processors with the open being timed.
void WaitForQuietMachine()
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
        double total0 = 0, total1 = 0;
        const double idle0 = MachineIdle(&total0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            ::usleep(10 * 1000);
        }
        const double idle1 = MachineIdle(&total1);
        if (total1 <= total0 || (idle1 - idle0) / (total1 - total0) >= 0.9) return;
    }
}

// The processor time of the whole process, every thread's.
double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The program's File > Open, by the chosen clock and by the other two: the
// open does part of its work on second threads, which the calling thread's
// processor time leaves out and the process's counts. Until the event loop
// is idle the process also runs the page check's start and the browser's
// threads; up to the return of OpenPages (before the first paint, which
// starts the check) it runs only the open.
// Each open is paired with a setText of the same text taken right before it
// on the same quiet machine, and the figures are the medians of the pairs'
// ratios: the two halves of a pair share the machine's state (its caches,
// the memory the last page gave back, the other work on it), which drifts
// over the minutes the whole benchmark takes.
struct ProgramOpen {
    double timed, wall, process, syncWall, syncProcess;      // medians, ms
    double timedRatio, syncWallRatio, wallRatio;              // medians of the pairs' ratios
    double referenceTimed, referenceWall;                     // medians of the paired setText, ms
    void Print() const
    {
        std::printf("    paired setText: %.1f ms (wall %.1f ms)\n", referenceTimed, referenceWall);
        std::printf("    medians until idle: wall %.1f ms, processor time of all threads %.1f ms\n", wall, process);
        std::printf("    medians until OpenPages returns: wall %.1f ms, processor time of all threads %.1f ms\n",
                    syncWall, syncProcess);
        std::printf("    wall against setText's wall, median of the pairs: until OpenPages returns %.2f, until idle %.2f\n",
                    syncWallRatio, wallRatio);
    }
};

struct OpTimes {
    double avgUs = 0;
    double maxUs = 0;
};

// Times `f(i)` for each call; `prepare(i)` runs before it, untimed.
template <typename F, typename Prepare = void (*)(int)>
OpTimes TimeEach(int calls, F&& f, Prepare&& prepare = [](int) {})
{
    OpTimes r;
    double total = 0;
    for (int i = 0; i < calls; ++i) {
        prepare(i);
        const auto t0 = Clock::now();
        f(i);
        const double us = Ms(Clock::now() - t0) * 1000.0;
        total += us;
        r.maxUs = std::max(r.maxUs, us);
    }
    r.avgUs = total / calls;
    return r;
}

void Print(const char* name, const OpTimes& ours, const OpTimes& raw)
{
    std::printf("  %-36s avg %8.2f us  max %9.2f us | raw QScintilla avg %8.2f us  max %9.2f us\n", name,
                ours.avgUs, ours.maxUs, raw.avgUs, raw.maxUs);
}

} // namespace

#include "app/ui/MainFrame.h"
#include "app/ui/ProgramPrompt.h"
#include "app/ui/Tagloom2App.h"
#include "base/ui/ProgramModule.h"
#include "editor/PageCodec.h"
#include "editor/PageText.h"
#include "page/ui/Tagloom2View.h"
#include "preview/PreviewFile.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <unistd.h>
#include <fstream>

int main(int argc, char** argv)
{
    // As the program does: the preview's engine refuses its sandbox as root.
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication app(argc, argv);

    // --- load --------------------------------------------------------------
    const std::string page10 = MakePage(10 * 1000 * 1000);
    const std::string utf8Page10 = textcodec::Cp932ToUtf8(page10);
    const QString qPage10 = QString::fromStdString(utf8Page10);
    EdCtl_Startup(100);
    textcodec::Cp932ToUtf8("warm up the tables");
    EditorControl warm;
    warm.SetCp932Text("warm up the length table");

    std::vector<double> referenceWall;
    const double reference = MedianMs(5, [&] {
        auto e = std::make_unique<QsciScintilla>();
        e->setUtf8(true);
        const auto w0 = std::chrono::steady_clock::now();
        const auto t0 = Clock::now();
        e->setText(qPage10);
        const auto t = Clock::now() - t0;
        referenceWall.push_back(Ms(std::chrono::steady_clock::now() - w0));
        return t;
    });
    std::sort(referenceWall.begin(), referenceWall.end());
    int nextId = 1;
    const double ours = MedianMs(5, [&] {
        const int id = nextId++;
        EdCtl_Create(id, nullptr, 0, 0, 800, 600);
        const auto t0 = Clock::now();
        EdCtl_SetText(id, page10);
        const auto t = Clock::now() - t0;
        EdCtl_Destroy(id);
        return t;
    });
    // The synchronous part of opening a page: read the file, find its code
    // and line end, put the text into the editor, write the preview file.
    QTemporaryDir folder;
    const std::string previewPath = folder.filePath(QStringLiteral("Tagview0000.html")).toStdString();
    auto timeOpen = [&](const std::string& fileBytes) {
        const std::string pagePath = folder.filePath(QStringLiteral("page.html")).toStdString();
        {
            std::ofstream out(pagePath, std::ios::binary);
            out.write(fileBytes.data(), static_cast<std::streamsize>(fileBytes.size()));
        }
        std::vector<double> steps[4];
        const double total = MedianMs(5, [&] {
            const int id = nextId++;
            EdCtl_Create(id, nullptr, 0, 0, 800, 600);
            const auto t0 = Clock::now();
            std::string bytes, error;
            pagetext::ReadFile(pagePath, bytes, error);
            const auto t1 = Clock::now();
            const DecodedPage page = DecodePage(bytes, PageFormat{}, kNkfFull);
            const auto t2 = Clock::now();
            EdCtl_SetUnicodeText(id, page.utf8);
            const auto t3 = Clock::now();
            preview::WritePreviewFile(previewPath, page.utf8); // as a page does: the text just loaded
            const auto t4 = Clock::now();
            EdCtl_Destroy(id);
            steps[0].push_back(Ms(t1 - t0));
            steps[1].push_back(Ms(t2 - t1));
            steps[2].push_back(Ms(t3 - t2));
            steps[3].push_back(Ms(t4 - t3));
            return t4 - t0;
        });
        for (auto& step : steps) std::sort(step.begin(), step.end());
        return OpenTimes{total, steps[0][2], steps[1][2], steps[2][2], steps[3][2]};
    };
    const OpenTimes open = timeOpen(page10);
    const OpenTimes openUtf8 = timeOpen(utf8Page10);

    // File > Open as the program runs it once the user has chosen the file:
    // the page with its editor, checks, status counts and preview file, until
    // the event loop has nothing left to do; then the page is closed again.
    // The program's settings are the defaults (a folder of its own).
    programmodule::SetFolder(QStringLiteral(TAGLOOM2_BUILD_DIR));
    ProgramPrompt prompt;
    CTagloom2App program(folder.filePath(QStringLiteral("tagloom2")).toStdString(), kNkfFull, &prompt);
    program.InitInstance({});
    auto timeProgramOpen = [&](const std::string& fileBytes) {
        const std::string pagePath = folder.filePath(QStringLiteral("opened.html")).toStdString();
        {
            std::ofstream out(pagePath, std::ios::binary);
            out.write(fileBytes.data(), static_cast<std::streamsize>(fileBytes.size()));
        }
        const auto pagesBefore = program.MainFrame()->Views().size();
        std::vector<double> timed, wall, process, syncWall, syncProcess, refTimed, refWall;
        std::vector<double> timedRatio, syncWallRatio, wallRatio;
        for (int round = 0; round < 7; ++round) {
            WaitForQuietMachine();
            {
                auto e = std::make_unique<QsciScintilla>();
                e->setUtf8(true);
                const auto w0 = std::chrono::steady_clock::now();
                const auto t0 = Clock::now();
                e->setText(qPage10);
                refTimed.push_back(Ms(Clock::now() - t0));
                refWall.push_back(Ms(std::chrono::steady_clock::now() - w0));
            }
            QCoreApplication::processEvents();
            const auto w0 = std::chrono::steady_clock::now();
            const double p0 = ProcessCpuMs();
            const auto t0 = Clock::now();
            program.OpenPages({pagePath});
            syncProcess.push_back(ProcessCpuMs() - p0);
            syncWall.push_back(Ms(std::chrono::steady_clock::now() - w0));
            QCoreApplication::processEvents();
            timed.push_back(Ms(Clock::now() - t0));
            process.push_back(ProcessCpuMs() - p0);
            wall.push_back(Ms(std::chrono::steady_clock::now() - w0));
            if (program.MainFrame()->Views().size() != pagesBefore + 1) {
                std::fprintf(stderr, "the page did not open\n");
                std::exit(1);
            }
            timedRatio.push_back(timed.back() / refTimed.back());
            syncWallRatio.push_back(syncWall.back() / refWall.back());
            wallRatio.push_back(wall.back() / refWall.back());
            program.MainFrame()->MdiArea()->activeSubWindow()->close();
            // The closed page is deleted later, by the event loop the
            // program runs; this loop has to deliver those deletions itself,
            // or every page would stay with its browser process and its
            // memory, slowing each later round.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        return ProgramOpen{Median(timed),      Median(wall),          Median(process),   Median(syncWall),
                           Median(syncProcess), Median(timedRatio),   Median(syncWallRatio), Median(wallRatio),
                           Median(refTimed),   Median(refWall)};
    };
    const ProgramOpen programOpen = timeProgramOpen(page10);
    const ProgramOpen programOpenUtf8 = timeProgramOpen(utf8Page10);
    std::printf("Load of a %.1f MB page (%.1f MB as UTF-8), median of 5 (File > Open: of 7 pairs):\n",
                page10.size() / 1e6, utf8Page10.size() / 1e6);
    std::printf("  QsciScintilla::setText (UTF-8 QString)  %8.1f ms (wall %.1f ms)\n", reference, referenceWall[2]);
    std::printf("  EdCtl_SetText (code page 932)           %8.1f ms   ratio %.2f (target <= 1.5)\n", ours,
                ours / reference);
    std::printf("  File > Open of the Shift_JIS file (the program) %7.1f ms   ratio %.2f (target <= 1.3),"
                " each against a setText before it\n",
                programOpen.timed, programOpen.timedRatio);
    programOpen.Print();
    std::printf("  its steps (read, detect, set, preview) %7.1f ms\n", open.total);
    open.Print();
    std::printf("  File > Open of the UTF-8 file (the program)     %7.1f ms   ratio %.2f (target <= 1.5)\n",
                programOpenUtf8.timed, programOpenUtf8.timedRatio);
    programOpenUtf8.Print();
    std::printf("  its steps (read, detect, set, preview) %7.1f ms\n", openUtf8.total);
    openUtf8.Print();

    // --- offset operations ----------------------------------------------------
    if (argc > 1 && std::string(argv[1]) == "load") return 0; // the load figures only
    const std::string page5 = MakePage(5 * 1000 * 1000);
    const int id = nextId++;
    EdCtl_Create(id, nullptr, 0, 0, 800, 600);
    EdCtl_SetText(id, page5);
    const int length = EdCtl_GetTextLength(id);
    const int lines = EdCtl_GetLineCount(id);
    QsciScintilla plain; // the same text in a bare QScintilla, for the raw figures
    plain.setUtf8(true);
    plain.setText(QString::fromStdString(textcodec::Cp932ToUtf8(page5)));
    const long utf8Length = plain.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::printf("\nOffset operations on a %.1f MB page (%d lines), per call:\n", length / 1e6, lines);

    std::mt19937 rng(42);
    const int calls = 20000;
    std::vector<int> offsets(calls), lineNos(calls);
    std::vector<long> positions(calls);
    for (int i = 0; i < calls; ++i) {
        offsets[i] = std::uniform_int_distribution<int>(1, length)(rng);
        lineNos[i] = std::uniform_int_distribution<int>(1, lines)(rng);
        positions[i] = plain.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE,
                                        std::uniform_int_distribution<long>(1, utf8Length)(rng));
    }
    int sink = 0;
    // The same ranges the editor is given below: on X11 every selection is
    // also offered as the primary selection, a copy of the selected text.
    const OpTimes rawSet = TimeEach(calls, [&](int i) {
        plain.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(positions[i]),
                            positions[(i + 1) % calls]);
    });
    const OpTimes rawGet = TimeEach(calls, [&](int) {
        sink += static_cast<int>(plain.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
        sink += static_cast<int>(plain.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    });
    const OpTimes rawLine = TimeEach(calls, [&](int i) {
        sink += static_cast<int>(plain.SendScintilla(QsciScintillaBase::SCI_LINELENGTH, lineNos[i] - 1));
    });

    auto measure = [&](const char* title, bool editFirst) {
        std::printf(" %s\n", title);
        auto edit = [&](int i) {
            if (!editFirst) return;
            // Alternate an edit that adds a line with one inside a line, both with Japanese text.
            EdCtl_SetSelectionOffsets(id, offsets[(i * 7919) % calls], offsets[(i * 7919) % calls]);
            EdCtl_ReplaceSelection(id, i % 2 ? textcodec::Utf8ToCp932("挿入\r\n") : textcodec::Utf8ToCp932("字"));
        };
        const int n = editFirst ? 2000 : calls;
        const OpTimes set = TimeEach(
            n, [&](int i) { EdCtl_SetSelectionOffsets(id, offsets[i], offsets[(i + 1) % calls]); }, edit);
        const OpTimes get = TimeEach(
            n,
            [&](int) {
                int s = 0, en = 0;
                EdCtl_GetSelectionOffsets(id, &s, &en);
                sink += s + en;
            },
            edit);
        const OpTimes sel = TimeEach(
            n,
            [&](int) {
                int l1, c1, l2, c2;
                sink += EdCtl_GetSelection(id, &l1, &c1, &l2, &c2);
            },
            edit);
        const OpTimes len = TimeEach(n, [&](int i) { sink += EdCtl_GetLineLength(id, lineNos[i]); }, edit);
        const OpTimes text = TimeEach(n, [&](int i) { sink += EdCtl_GetLineText(id, lineNos[i])[0]; }, edit);
        Print("EdCtl_SetSelectionOffsets", set, rawSet);
        Print("EdCtl_GetSelectionOffsets", get, rawGet);
        Print("EdCtl_GetSelection", sel, rawGet);
        Print("EdCtl_GetLineLength", len, rawLine);
        Print("EdCtl_GetLineText", text, rawLine);
    };
    measure("quiet text:", false);
    measure("each call right after an edit (the edit not timed):", true);

    // The edit itself, with the index kept up to date from the change notification.
    const OpTimes editTime = TimeEach(2000, [&](int i) {
        EdCtl_SetSelectionOffsets(id, offsets[i], offsets[i]);
        EdCtl_ReplaceSelection(id, textcodec::Utf8ToCp932("挿入\r\n"));
    });
    const OpTimes rawEdit = TimeEach(2000, [&](int i) {
        plain.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(positions[i]), positions[i]);
        plain.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, "\xe6\x8c\xbf\xe5\x85\xa5\r\n");
    });
    Print("edit adding a line (incl. set caret)", editTime, rawEdit);
    std::printf("(checksum %d)\n", sink & 1);
    return 0;
}
