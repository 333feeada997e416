#include "preview/webengine/WebBrowser2.h"

#include "preview/PreviewFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

#include <atomic>

class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    explicit OfflineInterceptor(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!offline) return;
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data")) info.block(true);
    }

    std::atomic<bool> offline{false};
};

namespace {

constexpr quint32 kOurWorld = QWebEngineScript::ApplicationWorld;

// setContent travels as a percent-encoded data URL of at most 2 MB; a page
// of pure double-byte text triples in size on the way.
constexpr qint64 kContentLimit = 600 * 1024;

const char kSourceScript[] = R"JS(
(function () {
  var d = document, t = d.doctype, s = '';
  if (!d.documentElement) return null;
  if (t) {
    s = '<!DOCTYPE ' + t.name;
    if (t.publicId) s += ' PUBLIC "' + t.publicId + '"';
    else if (t.systemId) s += ' SYSTEM';
    if (t.systemId) s += ' "' + t.systemId + '"';
    s += '>\n';
  }
  var h = d.documentElement.outerHTML;
  // The <base> a preview written away from its page carries is no part of it.
  var b = d.querySelector('base[data-tagloom2-preview]');
  if (b) h = h.replace(b.outerHTML, '');
  // Nor are the live preview's source ranges.
  h = h.replace(/ data-tagloom2-src="[0-9]+-[0-9]+"/g, '');
  return s + h;
})()
)JS";

// Where the reader is: the scroll offsets, and the first element whose top
// edge lies in the view, told apart by its place counted from the start and
// from the end of the document and by its tag and text.
const char kAnchorScript[] = R"JS(
(function () {
  var all = document.body ? document.body.getElementsByTagName('*') : [];
  var a = {x: window.scrollX, y: window.scrollY, index: -1, fromEnd: -1, offset: 0, sig: ''};
  if (a.y <= 0) return a;
  for (var i = 0; i < all.length; ++i) {
    var r = all[i].getBoundingClientRect();
    if (r.height > 0 && r.top >= 0) {
      a.index = i;
      a.fromEnd = all.length - 1 - i;
      a.offset = r.top;
      a.sig = all[i].tagName + '|' + (all[i].textContent || '').slice(0, 200);
      break;
    }
  }
  return a;
})()
)JS";

// Puts the reader back. An edit above the view keeps the element's place
// from the end, one below it its place from the start; the one whose tag and
// text still match is brought to the same height in the view as before.
// Without such an element the scroll offsets are restored.
const char kRestoreScript[] = R"JS(
(function (a) {
  window.scrollTo(a.x, a.y);
  if (a.index < 0) return;
  var all = document.body ? document.body.getElementsByTagName('*') : [];
  function sig(e) { return e.tagName + '|' + (e.textContent || '').slice(0, 200); }
  var byStart = a.index < all.length ? all[a.index] : null;
  var e = all.length - 1 - a.fromEnd;
  var byEnd = e >= 0 && e < all.length ? all[e] : null;
  var pick = null;
  if (byStart && byStart === byEnd) pick = byStart;
  else if (byEnd && sig(byEnd) === a.sig) pick = byEnd;
  else if (byStart && sig(byStart) === a.sig) pick = byStart;
  if (pick) window.scrollBy(0, pick.getBoundingClientRect().top - a.offset);
})(%1)
)JS";

// The editor's contract is CR LF; the parser has already turned every CR LF
// of the file into LF.
QString WithCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r')) out += u'\r';
        out += c;
    }
    return out;
}

} // namespace

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWebEngineView(parent)
{
    interceptor_ = new OfflineInterceptor(this);
    connect(this, &QWebEngineView::loadFinished, this, &CWebBrowser2::OnLoadFinished);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        loading_ = true;
        syncReady_ = false;
        patchInFlight_ = false;
        patchWanted_ = false;
        emit fullReloadStarted();
    });
}

void CWebBrowser2::LoadEngine()
{
    // The page, and with the first one the whole browser engine, is made
    // here rather than in the constructor: the engine takes longer to start
    // than the rest of the program, and the editor comes first.
    if (engineLoaded_) return;
    engineLoaded_ = true;
    QWebEngineSettings* s = settings();
    s->setDefaultTextEncoding(QStringLiteral("Shift_JIS"));
    // A local page may use pictures and style sheets from the web, as it does
    // once published.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    page()->setUrlRequestInterceptor(interceptor_);

    // A crashed page answers no pending script; a refresh waiting for one
    // must not block every later refresh.
    connect(page(), &QWebEnginePage::renderProcessTerminated, this, [this] {
        HideHeldPicture();
        ++generation_;
        queryingScroll_ = false;
        reloading_ = false;
        refreshAgain_ = false;
        savedAnchor_.clear();
        syncReady_ = false;
        patchInFlight_ = false;
    });
}

CWebBrowser2::~CWebBrowser2()
{
    // The page outlives nothing of ours, but drop the interceptor first so a
    // late request never reaches a deleted object.
    if (engineLoaded_) page()->setUrlRequestInterceptor(nullptr);
    // The page goes after this body and answers its pending scripts as it
    // goes; those answers must not reach a half-destroyed browser (a refresh
    // would start a load on it).
    *alive_ = false;
}

void CWebBrowser2::Navigate2(const std::string& path)
{
    Navigate2(QFile::decodeName(QByteArray::fromStdString(path)));
}

void CWebBrowser2::Navigate2(const QString& path)
{
    LoadEngine();
    HideHeldPicture();
    ++generation_;
    queryingScroll_ = false;
    reloading_ = false;
    refreshAgain_ = false;
    savedAnchor_.clear();
    // The page's URL is absolute; a path kept as given (relative to where
    // the program started) would never match it again.
    path_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    LoadPath(path_);
}

bool CWebBrowser2::Shows(const std::string& path) const
{
    if (path.empty() || path_.isEmpty()) return false;
    return path_ == QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath()
           && url() == QUrl::fromLocalFile(path_);
}

void CWebBrowser2::LoadPath(const QString& path)
{
    // The default text encoding alone is not enough: the engine's own guess
    // overrides it for a page of half-width katakana. A page that does not
    // name its code is therefore handed over with Shift_JIS as its transport
    // charset, and the file's URL as base so that relative links still
    // resolve beside it.
    const QUrl fileUrl = QUrl::fromLocalFile(path);
    loadedHtml_ = sourceHtml_;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kContentLimit) {
        const QByteArray bytes = file.readAll();
        if (!preview::DeclaresCharset(std::string_view(bytes.constData(), size_t(bytes.size())))) {
            setContent(bytes, QStringLiteral("text/html;charset=Shift_JIS"), fileUrl);
            return;
        }
    }
    load(fileUrl);
}

void CWebBrowser2::Refresh()
{
    if (!engineLoaded_ || url().isEmpty()) return;
    if (queryingScroll_ || reloading_) {
        refreshAgain_ = true;
        return;
    }
    queryingScroll_ = true;
    const unsigned generation = generation_;
    RunScript(QString::fromLatin1(kAnchorScript), [this, generation](const QVariant& v) {
        if (generation != generation_) return;
        queryingScroll_ = false;
        savedAnchor_ = v.toMap();
        reloading_ = true;
        // A large page shows its top while it loads again, for seconds; the
        // reader keeps seeing the page where it was until the place is back.
        if (savedAnchor_.value(QStringLiteral("y")).toDouble() > 0) HoldPicture();
        // Still on the preview file: read it again (it may now name its code
        // or stop doing so). Elsewhere, after a followed link: reload.
        if (!path_.isEmpty() && url() == QUrl::fromLocalFile(path_))
            LoadPath(path_);
        else
            triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
    });
}

void CWebBrowser2::OnLoadFinished(bool ok)
{
    loading_ = false;
    // The engine may forget the zoom on a new document.
    if (zoomFactor() != zoom_) setZoomFactor(zoom_);
    if (designMode_) ApplyDesignMode({});
    if (!reloading_) return;
    reloading_ = false;
    if (!savedAnchor_.isEmpty()) {
        const QByteArray anchor = QJsonDocument(QJsonObject::fromVariantMap(savedAnchor_)).toJson(QJsonDocument::Compact);
        const unsigned generation = generation_;
        RunScript(QString::fromLatin1(kRestoreScript).arg(QString::fromUtf8(anchor)), [this, generation](const QVariant&) {
            if (generation == generation_ && !reloading_) HideHeldPicture();
        });
        savedAnchor_.clear();
    }
    emit refreshed(ok);
    if (refreshedHandler_) refreshedHandler_(ok);
    if (refreshAgain_) {
        refreshAgain_ = false;
        Refresh();
    }
}

void CWebBrowser2::HoldPicture()
{
    const QPixmap picture = grab();
    if (picture.isNull()) return;
    if (!heldPicture_) {
        heldPicture_ = new QLabel(this);
        heldPicture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    heldPicture_->setPixmap(picture);
    heldPicture_->setGeometry(rect());
    heldPicture_->show();
    heldPicture_->raise();
}

void CWebBrowser2::HideHeldPicture()
{
    if (heldPicture_) heldPicture_->hide();
}

void CWebBrowser2::resizeEvent(QResizeEvent* event)
{
    HideHeldPicture(); // a picture of another size would mislead
    QWebEngineView::resizeEvent(event);
}

void CWebBrowser2::SetOffline(bool offline)
{
    interceptor_->offline = offline;
}

bool CWebBrowser2::IsOffline() const
{
    return interceptor_->offline;
}

void CWebBrowser2::GetDocumentSource(SourceCallback callback)
{
    RunScript(QString::fromLatin1(kSourceScript), [callback = std::move(callback)](const QVariant& v) {
        if (!callback) return;
        if (v.typeId() != QMetaType::QString) {
            callback(false, {});
            return;
        }
        callback(true, WithCrLf(v.toString()).toStdString());
    });
}

void CWebBrowser2::SetDesignMode(bool on, DoneCallback done)
{
    designMode_ = on;
    ApplyDesignMode(std::move(done));
}

void CWebBrowser2::ApplyDesignMode(DoneCallback done)
{
    const QString want = designMode_ ? QStringLiteral("on") : QStringLiteral("off");
    RunScript(QStringLiteral("document.designMode = '%1'; document.designMode").arg(want),
              [want, done = std::move(done)](const QVariant& v) {
                  if (done) done(v.toString() == want);
              });
}

void CWebBrowser2::RunScript(const QString& script, ScriptCallback callback)
{
    LoadEngine();
    QPointer<CWebBrowser2> self(this);
    page()->runJavaScript(script, kOurWorld, [self, alive = alive_, callback = std::move(callback)](const QVariant& v) {
        // The flag first: while the browser is being destroyed even a look
        // through the guarded pointer is too much.
        if (*alive && self && callback) callback(v);
    });
}
