#include "preview/ui/WebBrowser2.h"

#include "app/ui/OfflineState.h"
#include "editor/TextCodec.h"
#include "preview/PreviewFile.h"

#include <QFile>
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
  return s + d.documentElement.outerHTML;
})()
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
    OfflineState& state = OfflineState::Instance();
    SetOffline(state.IsOffline());
    connect(&state, &OfflineState::changed, this, &CWebBrowser2::SetOffline);
    connect(this, &QWebEngineView::loadFinished, this, &CWebBrowser2::OnLoadFinished);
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
        ++generation_;
        queryingScroll_ = false;
        reloading_ = false;
        refreshAgain_ = false;
        savedScroll_.reset();
    });
}

CWebBrowser2::~CWebBrowser2()
{
    // The page outlives nothing of ours, but drop the interceptor first so a
    // late request never reaches a deleted object.
    if (engineLoaded_) page()->setUrlRequestInterceptor(nullptr);
}

void CWebBrowser2::Navigate2(const std::string& path)
{
    Navigate2(QFile::decodeName(QByteArray::fromStdString(path)));
}

void CWebBrowser2::Navigate2(const QString& path)
{
    LoadEngine();
    ++generation_;
    queryingScroll_ = false;
    reloading_ = false;
    refreshAgain_ = false;
    savedScroll_.reset();
    path_ = path;
    LoadPath(path);
}

void CWebBrowser2::LoadPath(const QString& path)
{
    // The default text encoding alone is not enough: the engine's own guess
    // overrides it for a page of half-width katakana. A page that does not
    // name its code is therefore handed over with Shift_JIS as its transport
    // charset, and the file's URL as base so that relative links still
    // resolve beside it.
    const QUrl fileUrl = QUrl::fromLocalFile(path);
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
    RunScript(QStringLiteral("[window.scrollX, window.scrollY]"), [this, generation](const QVariant& v) {
        if (generation != generation_) return;
        queryingScroll_ = false;
        const QVariantList xy = v.toList();
        if (xy.size() == 2)
            savedScroll_ = QPointF(xy.at(0).toDouble(), xy.at(1).toDouble());
        else
            savedScroll_.reset();
        reloading_ = true;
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
    if (designMode_) ApplyDesignMode({});
    if (!reloading_) return;
    reloading_ = false;
    if (savedScroll_) {
        RunScript(QStringLiteral("window.scrollTo(%1, %2)").arg(savedScroll_->x()).arg(savedScroll_->y()));
        savedScroll_.reset();
    }
    emit refreshed(ok);
    if (refreshAgain_) {
        refreshAgain_ = false;
        Refresh();
    }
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
        const QByteArray utf8 = WithCrLf(v.toString()).toUtf8();
        callback(true, textcodec::Utf8ToCp932(std::string_view(utf8.constData(), size_t(utf8.size()))));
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
    page()->runJavaScript(script, kOurWorld, [self, callback = std::move(callback)](const QVariant& v) {
        if (self && callback) callback(v);
    });
}
