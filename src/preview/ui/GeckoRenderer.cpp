/*
 * Renders the preview file to a picture by running Firefox headless with --screenshot, and shows
 * that picture in a scroll area. A shared cache, guarded by a mutex, finds a Firefox that answers
 * --version once for each PATH value. Render either starts a process at once or keeps the request
 * as the single pending one. Start prepares a private profile and a screenshot path, launches
 * Firefox in its own process group and arms the time limit. The process's end, or a kill after the
 * timeout, leads to OnFinished, which emits rendered or failed and then starts the pending
 * request. GeckoView trims the blank bottom of a picture, scales it to the viewport and shows
 * notices over it.
 */
#include "preview/ui/GeckoRenderer.h"

#include "base/ui/OfflineState.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <unistd.h>
#include <mutex>

namespace {

// The wait for each --version answer; a candidate that is still running after it is killed, and
// the next name is tried.
constexpr int kProbeMilliseconds = 5000;

// `done` tells "not looked yet" apart from "looked and found nothing" (an empty `program`);
// `pathValue` is the PATH the answer belongs to.
struct Probe {
    std::mutex mutex; // a page's own look and the window's look on its thread may meet
    bool done = false;
    QString pathValue;
    QString program;
};

Probe& ProbeCache()
{
    static Probe probe;
    return probe;
}

QString FindWorkingFirefox()
{
    // The first name that answers wins, so "firefox" is preferred to "firefox-esr".
    for (const char* name : {"firefox", "firefox-esr"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (program.isEmpty()) continue;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {QStringLiteral("--version")});
        // The stuck process is killed and given up to a second to end before the next name is
        // tried.
        if (!p.waitForFinished(kProbeMilliseconds)) {
            p.kill();
            p.waitForFinished(1000);
            continue;
        }
        // The channels are merged, so the word "Firefox" counts whether it was printed to stdout
        // or stderr.
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
            QString::fromLocal8Bit(p.readAll()).contains(QLatin1String("Firefox")))
            return program;
    }
    return {};
}

// Preferences for the render profile. Offline, every connection goes through
// a proxy on a loopback port where nothing listens, so nothing leaves the
// machine; local files do not use the proxy.
QByteArray UserPrefs(bool offline)
{
    QByteArray prefs =
        "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
        "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
        "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
        "user_pref(\"app.update.auto\", false);\n";
    if (offline) {
        prefs +=
            "user_pref(\"network.proxy.type\", 1);\n"
            "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
            "user_pref(\"network.proxy.http_port\", 9);\n"
            "user_pref(\"network.proxy.ssl\", \"127.0.0.1\");\n"
            "user_pref(\"network.proxy.ssl_port\", 9);\n"
            "user_pref(\"network.proxy.socks\", \"127.0.0.1\");\n"
            "user_pref(\"network.proxy.socks_port\", 9);\n"
            "user_pref(\"network.proxy.no_proxies_on\", \"\");\n"
            "user_pref(\"network.proxy.allow_hijacking_localhost\", true);\n"
            "user_pref(\"network.dns.disablePrefetch\", true);\n";
    } else {
        // The proxy type is written explicitly, so the rewritten user.js states the online setting
        // as well.
        prefs += "user_pref(\"network.proxy.type\", 0);\n";
    }
    return prefs;
}

// Firefox starts helper processes of its own; a render that is given up
// must take them all down, so each render runs in its own process group.
void KillRender(QProcess* process)
{
    const qint64 pid = process->processId();
    // A negative pid addresses the process group that Start made with setpgid, which takes down
    // Firefox's helpers too; the pid is 0 when nothing runs, and then only the QProcess kill is
    // tried.
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process->kill();
}

} // namespace

GeckoRenderer::GeckoRenderer(QObject* parent) : QObject(parent)
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &GeckoRenderer::OnTimeout);
    OfflineState& state = OfflineState::Instance();
    // The state is read once here and then follows OfflineState::changed.
    offline_ = state.IsOffline();
    connect(&state, &OfflineState::changed, this, &GeckoRenderer::SetOffline);
}

GeckoRenderer::~GeckoRenderer()
{
    if (process_) {
        // The process is disconnected first, so the finished signal caused by the kill cannot
        // reach OnFinished while the renderer is being destroyed.
        process_->disconnect(this);
        KillRender(process_);
        process_->waitForFinished(2000);
    }
}

QString GeckoRenderer::GeckoProgram()
{
    Probe& probe = ProbeCache();
    const std::lock_guard lock(probe.mutex);
    // PATH is read on every call; any change to it, such as a new folder, probes again.
    const QString pathValue = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    // The lock is held during the probe, so a second caller waits for the first one's answer; that
    // can take up to the probe limit for each candidate.
    if (!probe.done || probe.pathValue != pathValue) {
        probe.program = FindWorkingFirefox();
        probe.pathValue = pathValue;
        probe.done = true;
    }
    return probe.program;
}

bool GeckoRenderer::GeckoAvailable()
{
    return !GeckoProgram().isEmpty();
}

void GeckoRenderer::SetOffline(bool offline)
{
    offline_ = offline;
}

bool GeckoRenderer::IsRendering() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

bool GeckoRenderer::Render(const QString& previewFilePath, int width)
{
    if (!GeckoAvailable()) return false;
    // A width of 0 or less becomes 1; for example, Render(path, 0) renders at width 1.
    Request request{previewFilePath, width > 0 ? width : 1};
    if (process_) {
        // For example, if B and then C are asked for while A renders, only C follows A. The caller
        // still gets true.
        pending_ = request; // only the latest counts
        return true;
    }
    Start(request);
    return true;
}

bool GeckoRenderer::PrepareProfile(QString& error)
{
    // The folder is made once per renderer and lives as long as shotDir_, which removes it when
    // the renderer is destroyed.
    if (profileFolder_.isEmpty()) {
        // Our own profile, never the user's: a running Firefox keeps its
        // profile locked, and a render must not touch the user's history.
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (base.isEmpty() || !QDir().mkpath(base + QStringLiteral("/tagloom2"))) base = QDir::tempPath();
        else base += QStringLiteral("/tagloom2");
        shotDir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/gecko-XXXXXX"));
        if (!shotDir_->isValid()) {
            // If the cache location fails, a default temporary folder is tried before giving up.
            shotDir_ = std::make_unique<QTemporaryDir>();
            if (!shotDir_->isValid()) {
                error = QStringLiteral("Gecko 用のフォルダを作成できません");
                return false;
            }
        }
        profileFolder_ = shotDir_->filePath(QStringLiteral("profile"));
        shotPath_ = shotDir_->filePath(QStringLiteral("shot.png"));
        if (!QDir().mkpath(profileFolder_)) {
            error = QStringLiteral("Gecko 用のフォルダを作成できません");
            return false;
        }
    }
    // profileFor_ starts empty, so the first render always writes user.js. An offline change is
    // applied at the next Start, not to a render already running.
    const QString want = offline_ ? QStringLiteral("on") : QStringLiteral("off");
    if (profileFor_ != want) {
        QFile prefs(profileFolder_ + QStringLiteral("/user.js"));
        if (!prefs.open(QIODevice::WriteOnly | QIODevice::Truncate) || prefs.write(UserPrefs(offline_)) < 0) {
            error = QStringLiteral("Gecko の設定を書き込めません");
            return false;
        }
        profileFor_ = want;
    }
    return true;
}

void GeckoRenderer::Start(const Request& request)
{
    QString error;
    if (!PrepareProfile(error)) {
        emit failed(error);
        return;
    }
    // Removing the old picture makes sure a run that exits with code 0 but writes nothing yields a
    // null image and is reported as failed, instead of showing the old result.
    QFile::remove(shotPath_);
    timedOut_ = false;
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The child leads a new group whose id is its own pid; KillRender relies on this.
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process_, &QProcess::finished, this, &GeckoRenderer::OnFinished);
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // A process that failed to start emits no finished signal, so the end is handled here;
        // exitStatus and error then make `ran` false.
        if (e == QProcess::FailedToStart) OnFinished();
    });
    const QStringList args = {
        QStringLiteral("--headless"),
        QStringLiteral("--no-remote"),
        QStringLiteral("-profile"), profileFolder_,
        QStringLiteral("--screenshot"), shotPath_,
        // A width alone makes the picture as tall as the whole page.
        QStringLiteral("--window-size=%1").arg(request.width),
        QUrl::fromLocalFile(request.path).toString(QUrl::FullyEncoded),
    };
    process_->start(GeckoProgram(), args);
    // For example, the default of 20 seconds arms the timer for 20000 ms.
    timer_->start(timeLimitSeconds_ * 1000);
    emit started();
}

void GeckoRenderer::OnTimeout()
{
    if (!process_) return;
    timedOut_ = true;
    KillRender(process_); // finished() follows
}

void GeckoRenderer::OnFinished()
{
    // A second call, after process_ has been cleared, does nothing, so each render is reported
    // only once.
    if (!process_) return;
    timer_->stop();
    QProcess* done = process_;
    // process_ is cleared before the signals are emitted, so a Render called from a slot starts at
    // once instead of being queued.
    process_ = nullptr;
    const bool ran = done->exitStatus() == QProcess::NormalExit && done->error() != QProcess::FailedToStart;
    const int code = done->exitCode();
    // deleteLater is used because this runs inside the process's own signal.
    done->deleteLater();

    // A timeout is checked first: the killed process would otherwise be reported as a plain
    // failure.
    if (timedOut_) {
        emit failed(QStringLiteral("Gecko の描画が %1 秒以内に終わりませんでした").arg(timeLimitSeconds_));
    } else if (!ran || code != 0) {
        emit failed(QStringLiteral("Gecko の描画に失敗しました"));
    } else {
        QImage image(shotPath_);
        if (image.isNull())
            emit failed(QStringLiteral("Gecko の描画結果を読み込めません"));
        else
            emit rendered(image);
    }
    // The pending request starts only after the result of the finished render has been emitted.
    StartPending();
}

void GeckoRenderer::StartPending()
{
    if (!pending_ || process_) return;
    const Request next = *pending_;
    pending_.reset();
    Start(next);
}

GeckoView::GeckoView(QWidget* parent) : QScrollArea(parent)
{
    label_ = new QLabel;
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(label_);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame); // the picture fills the pane as a browser page would
    setBackgroundRole(QPalette::Base);

    notice_ = new QFrame(this);
    // The cast holds because notice_ was just created as a QFrame.
    static_cast<QFrame*>(notice_)->setFrameShape(QFrame::StyledPanel);
    notice_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(notice_);
    row->setContentsMargins(10, 6, 10, 6);
    noticeText_ = new QLabel(notice_);
    auto* bar = new QProgressBar(notice_);
    bar->setRange(0, 0); // moves without a known end
    bar->setTextVisible(false);
    bar->setFixedWidth(80);
    busy_ = bar;
    row->addWidget(noticeText_);
    row->addWidget(bar);
    notice_->hide();
}

// Firefox makes a short page's picture as tall as its default window; the
// part below the pane that is nothing but the bottom row's colour is cut
// away, so a page that fits the pane needs no scroll bar.
static QImage WithoutBlankTail(const QImage& image, int paneHeight)
{
    if (paneHeight <= 0 || image.height() <= paneHeight || image.width() <= 0) return image;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The bottom-left pixel's colour is taken as the ground.
    const QRgb ground = rgb.pixel(0, rgb.height() - 1);
    // Every pixel from row paneHeight down must match the ground. For example, with a pane 600
    // high and a 900-row image whose rows 600 to 899 are all white, the image is cut to 600 rows;
    // one other pixel keeps the whole image.
    for (int y = paneHeight; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (row[x] != ground) return image;
    }
    return image.copy(0, 0, image.width(), paneHeight);
}

void GeckoView::SetImage(const QImage& image)
{
    // The height given is the pane's inner height, without the frame.
    image_ = WithoutBlankTail(image, height() - 2 * frameWidth());
    // A page rendered at a device width wider than the pane is scaled to fit.
    const int room = viewport()->width();
    // For example, a render 1024 wide in a 700-wide viewport is scaled to 700 wide, and its height
    // shrinks in the same proportion.
    if (room > 0 && image_.width() > room) image_ = image_.scaledToWidth(room, Qt::SmoothTransformation);
    label_->setPixmap(QPixmap::fromImage(image_));
    // widgetResizable is false, so the label must take the pixmap's size itself. The label stays
    // in place across renders, which keeps the scroll position.
    label_->resize(label_->pixmap().size());
    notice_->hide();
}

void GeckoView::ShowRendering()
{
    noticeText_->setText(QStringLiteral("Gecko で描画中…"));
    busy_->show();
    PlaceNotice();
}

void GeckoView::ShowFailure(const QString& reason)
{
    noticeText_->setText(reason);
    busy_->hide();
    PlaceNotice();
}

QString GeckoView::Notice() const
{
    // isVisibleTo is used so that the answer holds even while the view itself is hidden.
    return notice_->isVisibleTo(this) ? noticeText_->text() : QString();
}

void GeckoView::PlaceNotice()
{
    notice_->adjustSize();
    // The notice is centred 8 px from the top; a notice wider than the pane starts at x 0.
    notice_->move(std::max(0, (width() - notice_->width()) / 2), 8);
    notice_->show();
    notice_->raise();
}

int GeckoView::RenderWidth() const
{
    // For example, a width of 800 with no frame and a 15 px scroll bar hint gives 785. The result
    // is never below 1.
    return std::max(1, width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
}

void GeckoView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (notice_->isVisibleTo(this)) PlaceNotice();
    // Only a change of width is signalled; a change of height does not cause a new render.
    if (event->oldSize().width() != event->size().width()) emit widthChanged(RenderWidth());
}

void GeckoView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    // The signal is emitted on every show, since sizes before the first show may be provisional
    // ones.
    emit widthChanged(RenderWidth());
}
