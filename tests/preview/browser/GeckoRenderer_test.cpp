/*
 * Tests the Firefox-based preview pieces: GeckoRenderer, which runs firefox from PATH and reports
 * a picture or a failure through signals; GeckoProbe, which checks for that program without
 * blocking; and GeckoView, which shows the picture. Most tests write a shell script named firefox
 * into a temporary folder and point PATH only at it through PathGuard. The script logs its
 * arguments and the page URL, so the tests can check the command line and count how many runs
 * happened. One test needs a real Firefox installed.
 */
#include "preview/ui/GeckoRenderer.h"
#include "preview/ui/GeckoProbe.h"
#include "support/ui/BrowserWait.h"
#include "support/TempFolder.h"
#include "support/ui/Firefox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>


namespace {

// Puts PATH back when the test ends.
class PathGuard {
public:
    // An unset PATH is saved as an empty string, so the destructor leaves PATH set but empty in
    // that case.
    explicit PathGuard(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        // Overwrite flag 1 replaces PATH, so program lookups search only the given folder.
        setenv("PATH", path.c_str(), 1);
    }
    ~PathGuard() { setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// A stand-in "firefox" for the process handling: answers --version, logs its
// arguments, waits `delay` seconds and copies the fixture picture to the
// --screenshot path (full paths: PATH holds only the script's folder). It checks that the profile folder exists when started.
void WriteFakeFirefox(const TempFolder& dir, const std::string& versionLine, int delay)
{
    // A --version check exits before anything is logged. Exit 3 on a missing profile folder comes
    // before the urls.log line, so urls.log counts only runs that found the renderer's profile
    // folder already in place. One argument per line lets tests search for "--window-size=640\n".
    const std::string script =
        "#!/bin/sh\n"
        "if [ \"$1\" = --version ]; then echo '" + versionLine + "'; exit 0; fi\n"
        "for a in \"$@\"; do echo \"$a\" >> '" + dir.File("args.log") + "'; done\n"
        "shot=; profile=; url=\n"
        "while [ $# -gt 0 ]; do\n"
        "  case \"$1\" in\n"
        "    --screenshot) shot=$2; shift ;;\n"
        "    -profile) profile=$2; shift ;;\n"
        "    file:*) url=$1 ;;\n"
        "  esac\n"
        "  shift\n"
        "done\n"
        "[ -d \"$profile\" ] || exit 3\n"
        "echo \"$url\" >> '" + dir.File("urls.log") + "'\n"
        "/bin/sleep " + std::to_string(delay) + "\n"
        "/bin/cp '" + TestDataPath("preview/img/dot.png") + "' \"$shot\"\n";
    // Mode 0755 makes the script executable, so a PATH lookup finds it as a program.
    WriteFileBytes(dir.File("firefox"), script);
    ::chmod(dir.File("firefox").c_str(), 0755);
}

// Each run of the script appends one URL line, so counting newlines counts runs.
int CountLines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

} // namespace

// PATH holds only an empty folder, so no firefox is found: Render refuses at once and nothing is
// left in flight.
TEST(GeckoRenderer, NotAvailableWithoutFirefoxOnPath)
{
    TempFolder empty;
    PathGuard path(empty.Path());
    EXPECT_FALSE(GeckoRenderer::GeckoAvailable());
    GeckoRenderer renderer;
    EXPECT_FALSE(renderer.Render(QString::fromStdString(TestDataPath("preview/sjis_nocharset.html")), 400));
    EXPECT_FALSE(renderer.IsRendering());
}

// The window's look at the second engine: the answer comes through the
// event loop while Firefox takes its time, and a second request during the
// look takes that look's answer.
TEST(GeckoProbe, AnswersLaterWithoutHoldingUpTheEventLoop)
{
    TempFolder dir;
    // The one-second sleep keeps the version answer late enough for the 50 ms timer to fire first.
    const std::string script = "#!/bin/sh\n/bin/sleep 1\necho 'Mozilla Firefox 115.0'\n";
    WriteFileBytes(dir.File("firefox"), script);
    ::chmod(dir.File("firefox").c_str(), 0755);
    PathGuard path(dir.Path());
    QObject owner;
    // The probe has owner as its parent, so it is deleted along with owner at the end of the test.
    auto* probe = new GeckoProbe(&owner);
    std::vector<bool> answers;
    QObject::connect(probe, &GeckoProbe::answered, [&answers](bool available) { answers.push_back(available); });
    bool tick = false;
    // The flag turns true only if the event loop runs while the probe waits, which fails if Start
    // blocks.
    QTimer::singleShot(50, [&tick] { tick = true; });
    probe->Start();
    // A second Start during the look must not produce a second answer; the expected list below
    // holds exactly one true.
    probe->Start();
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tick; }, 5000));
    EXPECT_TRUE(answers.empty()) << "the event loop ran while Firefox answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10000));
    // The extra 100 ms would let a late duplicate answered signal arrive before the list is
    // compared.
    QTest::qWait(100);
    EXPECT_EQ(answers, std::vector<bool>{true});

    // The script now answers as another program, and PATH is changed so the probe is expected to
    // look again and answer false; PathGuard still restores the saved PATH afterwards.
    WriteFileBytes(dir.File("firefox"), "#!/bin/sh\necho 'something else 1.0'\n");
    ::setenv("PATH", (dir.Path() + ":/nonexistent").c_str(), 1); // a new PATH is looked at again
    probe->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
    EXPECT_FALSE(answers.back());
}

// The script exists and answers --version, but its line does not read as Firefox, so availability
// is refused.
TEST(GeckoRenderer, AProgramThatDoesNotAnswerAsFirefoxIsNotTaken)
{
    TempFolder dir;
    WriteFakeFirefox(dir, "something else 1.0", 0);
    PathGuard path(dir.Path());
    EXPECT_FALSE(GeckoRenderer::GeckoAvailable());
}

// Render must start the run and return while it is still going; the 7×5 size is that of dot.png,
// which the script copies to the screenshot path.
TEST(GeckoRenderer, RendersInTheBackgroundWithItsOwnProfileAndWidth)
{
    TempFolder dir;
    WriteFakeFirefox(dir, "Mozilla Firefox 115.0esr", 0);
    PathGuard path(dir.Path());
    ASSERT_TRUE(GeckoRenderer::GeckoAvailable());

    GeckoRenderer renderer;
    QImage picture;
    QString failure;
    QObject::connect(&renderer, &GeckoRenderer::rendered, [&](const QImage& i) { picture = i; });
    QObject::connect(&renderer, &GeckoRenderer::failed, [&](const QString& f) { failure = f; });
    const std::string page = TestDataPath("preview/sjis_nocharset.html");
    ASSERT_TRUE(renderer.Render(QString::fromStdString(page), 640));
    EXPECT_TRUE(renderer.IsRendering()) << "Render must return before the process ends";
    ASSERT_TRUE(WaitUntil([&] { return !picture.isNull() || !failure.isEmpty(); }, 10000));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(picture.size(), QSize(7, 5));

    const std::string args = ReadFileBytes(dir.File("args.log"));
    EXPECT_NE(args.find("--headless\n"), std::string::npos) << args;
    EXPECT_NE(args.find("--window-size=640\n"), std::string::npos) << args;
    // The profile is passed as -profile followed by ProfileFolder, on separate logged lines, and
    // user.js must have been written into that folder.
    EXPECT_NE(args.find("-profile\n" + renderer.ProfileFolder().toStdString() + "\n"), std::string::npos) << args;
    EXPECT_EQ(ReadFileBytes(dir.File("urls.log")), "file://" + page + "\n");
    EXPECT_TRUE(QFile::exists(renderer.ProfileFolder() + "/user.js"));
}

// Each run sleeps 1 s: a.html starts, b.html and c.html arrive during it, and c replaces b, giving
// two pictures and the URLs of a and c only.
TEST(GeckoRenderer, RequestsDuringARenderFoldIntoOneMoreWithTheLatestFile)
{
    TempFolder dir;
    WriteFakeFirefox(dir, "Mozilla Firefox 115.0esr", 1);
    PathGuard path(dir.Path());
    ASSERT_TRUE(GeckoRenderer::GeckoAvailable());

    GeckoRenderer renderer;
    int pictures = 0;
    QObject::connect(&renderer, &GeckoRenderer::rendered, [&](const QImage&) { ++pictures; });
    ASSERT_TRUE(renderer.Render("/tmp/a.html", 300));
    ASSERT_TRUE(renderer.Render("/tmp/b.html", 300));
    ASSERT_TRUE(renderer.Render("/tmp/c.html", 300));
    ASSERT_TRUE(WaitUntil([&] { return pictures == 2; }, 15000));
    // Running events a further 500 ms would expose a third render if a folded request had been
    // queued twice.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
    EXPECT_FALSE(renderer.IsRendering());
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(ReadFileBytes(dir.File("urls.log")), "file:///tmp/a.html\nfile:///tmp/c.html\n");
}

// A one-second limit against a 30-second sleep: the failure must come after about a second, well
// before the script ends, carry the limit in its message, and no second run may start.
TEST(GeckoRenderer, ARenderOverTheTimeLimitIsKilledAndReported)
{
    TempFolder dir;
    WriteFakeFirefox(dir, "Mozilla Firefox 115.0esr", 30);
    PathGuard path(dir.Path());
    GeckoRenderer renderer;
    renderer.SetTimeLimit(1);
    QString failure;
    QObject::connect(&renderer, &GeckoRenderer::failed, [&](const QString& f) { failure = f; });
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(renderer.Render("/tmp/slow.html", 300));
    ASSERT_TRUE(WaitUntil([&] { return !failure.isEmpty(); }, 10000));
    EXPECT_GE(t.elapsed(), 900) << failure.toStdString();
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_TRUE(failure.contains("1 秒以内")) << failure.toStdString();
    EXPECT_FALSE(renderer.IsRendering());
    EXPECT_EQ(CountLines(ReadFileBytes(dir.File("urls.log"))), 1);
}

TEST(GeckoRenderer, RealRender_NeedsFirefoxInstalled)
{
    // Uses the installed Firefox, offline, and expects the picture to be as wide as the requested
    // 500.
    REQUIRE_WORKING_FIREFOX();
    GeckoRenderer renderer;
    renderer.SetOffline(true);
    QImage picture;
    QString failure;
    QObject::connect(&renderer, &GeckoRenderer::rendered, [&](const QImage& i) { picture = i; });
    QObject::connect(&renderer, &GeckoRenderer::failed, [&](const QString& f) { failure = f; });
    ASSERT_TRUE(renderer.Render(QString::fromStdString(TestDataPath("preview/sjis_nocharset.html")), 500));
    ASSERT_TRUE(WaitUntil([&] { return !picture.isNull() || !failure.isEmpty(); }, 60000));
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(picture.width(), 500);
    EXPECT_GT(picture.height(), 0);
}

// The 900-high image is taller than the 100-high view, so a scroll range appears; a 768-high page
// with content only at y=20 is cut to the viewport's height and needs no scrolling.
TEST(GeckoView, ShowsThePictureScrollable)
{
    GeckoView view;
    view.resize(200, 100);
    QImage tall(180, 900, QImage::Format_RGB32);
    tall.fill(Qt::white);
    for (int x = 0; x < 180; ++x) tall.setPixel(x, 850, qRgb(0, 0, 0)); // the page ends in a line
    view.SetImage(tall);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.Image().size(), tall.size());
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    view.verticalScrollBar()->setValue(300);
    view.SetImage(tall); // a new render keeps the place
    EXPECT_EQ(view.verticalScrollBar()->value(), 300);

    // The blank tail Firefox gives a short page is cut at the pane's height,
    // so a page that fits has no scroll bar.
    QImage shortPage(180, 768, QImage::Format_RGB32);
    shortPage.fill(Qt::white);
    for (int x = 0; x < 180; ++x) shortPage.setPixel(x, 20, qRgb(0, 0, 0));
    view.SetImage(shortPage);
    QCoreApplication::processEvents();
    // The cut height equals the viewport's height, not the content's last non-blank row.
    EXPECT_EQ(view.Image().height(), view.viewport()->height());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}
