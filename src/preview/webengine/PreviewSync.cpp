// CWebBrowser2's live preview: the shown document follows the source text
// through patches applied by PreviewSync.js in our isolated world, the
// caret's element is outlined there, and clicks come back as source
// offsets. The page text travels as web channel data, never as script.
#include "preview/webengine/WebBrowser2.h"

#include <QFile>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <utility>

// The one object the preview's channel offers. Calls from the page's script
// arrive on the interface thread.
class PreviewChannel : public QObject {
    Q_OBJECT
public:
    explicit PreviewChannel(QObject* parent) : QObject(parent) {}

    std::function<void(bool, const QString&)> onReady;
    std::function<void(int, const QString&)> onPatched;
    std::function<void(int)> onClicked;

    Q_INVOKABLE void ready(bool hasViewport, const QString& viewport)
    {
        if (onReady) onReady(hasViewport, viewport);
    }
    Q_INVOKABLE void patched(int seq, const QString& result)
    {
        if (onPatched) onPatched(seq, result);
    }
    Q_INVOKABLE void clicked(int offset)
    {
        if (onClicked && offset >= 0) onClicked(offset);
    }

signals:
    // `from` -1: look everywhere; else only elements that hold
    // [from, oldEnd) of the last text, [from, newEnd) of this one, changed.
    void patch(int seq, const QString& html, int from, int oldEnd, int newEnd);
    void highlight(int offset);
    void styleSheetSaved(const QString& url);
};

QWebChannel* CWebBrowser2::Channel()
{
    if (channel_) return channel_;
    LoadEngine();
    channel_ = new QWebChannel(this);
    page()->setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
    // One channel per document for all our scripts: a second QWebChannel on
    // the same transport would take the first one's messages.
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString source;
    if (library.open(QIODevice::ReadOnly)) source = QString::fromUtf8(library.readAll());
    source += QStringLiteral(
        "\nvar tagloom2Channel = new Promise(function (resolve) { new QWebChannel(qt.webChannelTransport, resolve); });\n");
    InsertWorldScript(QStringLiteral("tagloom2-channel"), source);
    return channel_;
}

void CWebBrowser2::InsertWorldScript(const QString& name, const QString& source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    page()->scripts().insert(script);
}

void CWebBrowser2::FollowSource(SyncHandlers handlers)
{
    syncHandlers_ = std::move(handlers);
    if (sync_) return;
    QWebChannel* channel = Channel();
    sync_ = new PreviewChannel(channel);
    sync_->onReady = [this](bool hasViewport, const QString& viewport) { OnSyncReady(hasViewport, viewport); };
    sync_->onPatched = [this](int seq, const QString& result) { OnPatched(seq, result); };
    sync_->onClicked = [this](int offset) {
        if (!designMode_ && syncHandlers_.clicked) syncHandlers_.clicked(offset);
    };
    channel->registerObject(QStringLiteral("tagloom2Preview"), sync_);
    QFile script(QStringLiteral(":/tagloom2/PreviewSync.js"));
    if (script.open(QIODevice::ReadOnly))
        InsertWorldScript(QStringLiteral("tagloom2-preview-sync"), QString::fromUtf8(script.readAll()));
}

void CWebBrowser2::SetSourceText(const QString& html)
{
    sourceHtml_ = html;
    edit_ = {}; // the next load maps it afresh
}

void CWebBrowser2::Patch(const QString& html, const preview::SourceEdit& edit)
{
    // The script has the text of the last patch sent; edits folded while
    // one runs add up. A load maps the document afresh and forgets them.
    edit_ = patchWanted_ ? preview::MergeEdits(edit_, edit) : edit;
    sourceHtml_ = html;
    if (!sync_ || path_.isEmpty() || url() != QUrl::fromLocalFile(path_)) {
        Refresh(); // elsewhere after a followed link, or no live sync: reload
        return;
    }
    if (!syncReady_) {
        // A load under way maps its document to the latest text once ready;
        // without one the script never came up, and only a reload helps.
        if (!loading_ && !queryingScroll_ && !reloading_) Refresh();
        return;
    }
    if (patchInFlight_) {
        patchWanted_ = true; // folded: the latest text follows the running patch
        return;
    }
    SendPatch(sourceHtml_);
}

void CWebBrowser2::SendPatch(const QString& html)
{
    patchWanted_ = false;
    patchInFlight_ = true;
    const preview::SourceEdit edit = std::exchange(edit_, {});
    // Offsets past what the script's int holds are left unknown.
    const bool narrow = edit.known && edit.plain && edit.oldEnd < 0x7fffffff && edit.newEnd < 0x7fffffff;
    emit sync_->patch(++patchSeq_, html, narrow ? static_cast<int>(edit.start) : -1,
                      narrow ? static_cast<int>(edit.oldEnd) : -1, narrow ? static_cast<int>(edit.newEnd) : -1);
}

void CWebBrowser2::OnSyncReady(bool hasViewport, const QString& viewport)
{
    syncReady_ = true;
    mapped_ = false;
    if (syncHandlers_.viewport) syncHandlers_.viewport(hasViewport ? std::optional<QString>(viewport) : std::nullopt);
    // The document is the file as read when the load began; the text may
    // have moved on since, and follows as a patch. A page reached by a
    // followed link has no source here.
    if (loadedHtml_.isEmpty() || path_.isEmpty() || url() != QUrl::fromLocalFile(path_)) {
        mapped_ = true;
        return;
    }
    SendPatch(loadedHtml_);
    patchWanted_ = sourceHtml_ != loadedHtml_;
}

void CWebBrowser2::OnPatched(int seq, const QString& result)
{
    if (seq != patchSeq_ || !patchInFlight_) return; // an answer from a document since replaced
    patchInFlight_ = false;
    if (result != QLatin1String("patched")) {
        patchWanted_ = false;
        Refresh();
        return;
    }
    if (!mapped_) {
        mapped_ = true;
        // A reloaded document starts without the outline.
        if (highlight_ >= 0) emit sync_->highlight(highlight_);
    } else {
        emit patched();
    }
    if (patchWanted_) SendPatch(sourceHtml_);
}

void CWebBrowser2::Highlight(int offset)
{
    highlight_ = offset;
    if (sync_ && syncReady_) emit sync_->highlight(offset);
}

void CWebBrowser2::StyleSheetSaved(const QString& path)
{
    if (sync_ && syncReady_) emit sync_->styleSheetSaved(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

void CWebBrowser2::SetZoom(double zoom)
{
    zoom_ = zoom;
    if (engineLoaded_ && zoomFactor() != zoom) setZoomFactor(zoom);
}

#include "PreviewSync.moc"
