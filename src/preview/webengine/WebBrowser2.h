// `CWebBrowser2`: the preview browser and the page-editing browser of a page
// view, over QWebEngineView: the browser module's PageBrowser. Made by the
// module's entry inside a BrowserPane, which owns it; interface thread only.
//
// - Navigate2 loads the page's temporary preview file as a local file, so its
//   relative links and images resolve beside the real page.
// - Pages that declare no character set are read as Shift_JIS, the code the
//   editor's text and the preview file are in (up to 600 KB; a larger file
//   is left to the engine's guess, with Shift_JIS as its default).
// - Refresh reloads and puts the reader's place back once the load has
//   finished; refreshes asked for while one runs are folded into one more.
// - While offline, every request that is neither a file nor a data URL is
//   blocked (the pane passes the application's OfflineState on).
// - Script answers come back asynchronously through callbacks, never by
//   waiting; a callback is dropped when the browser is gone by then. Our own
//   scripts run in an isolated world, so page scripts cannot intercept them.
// - With FollowSource the preview patches itself from the page text
//   (PreviewSync.js) and falls back to Refresh when a patch cannot apply;
//   fullReloadStarted() marks every load that is not a patch.
#pragma once
#include "preview/ui/PageBrowser.h"

#include <QPointF>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QWebChannel;

class OfflineInterceptor;
class PreviewChannel;

class CWebBrowser2 : public QWebEngineView, public PageBrowser {
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent = nullptr);
    ~CWebBrowser2() override;

    QWidget* Widget() override { return this; }

    // Makes the page (and, the first time in a run, starts the browser
    // engine). Navigate2 and RunScript do it themselves; the module's entry
    // calls it as it makes the browser.
    void LoadEngine();
    bool EngineLoaded() const { return engineLoaded_; }

    // A plain file path (not a URL); file names are native bytes.
    void Navigate2(const std::string& path);
    void Navigate2(const QString& path) override;

    // True while the browser shows the file of `path` (given in any form,
    // relative too) that the last Navigate2 loaded.
    bool Shows(const std::string& path) const override;

    // Reloads the current page keeping the reader's place: the element at
    // the top of the view stays there even when the height above it changed;
    // refreshed(ok) and the refreshed handler follow. Does nothing before
    // the first Navigate2.
    void Refresh() override;
    void SetRefreshedHandler(std::function<void(bool ok)> handler) override { refreshedHandler_ = std::move(handler); }

    void SetOffline(bool offline) override;
    bool IsOffline() const;

    // The doctype and the document element's outer HTML, with CR LF line ends,
    // as UTF-8, the editor's own form: every character comes back as itself,
    // whatever code the page is saved in. ok is false when the page has no
    // document element.
    void GetDocumentSource(SourceCallback callback) override;

    // document.designMode. It stays in force for pages loaded later, so a
    // switch asked for while a navigation is still running is not lost.
    void SetDesignMode(bool on, DoneCallback done = {}) override;
    bool DesignMode() const { return designMode_; }

    // Runs `script` in the isolated world and hands its value to `callback`.
    void RunScript(const QString& script, ScriptCallback callback = {}) override;

    void FindText(const QString& text) override { findText(text); }
    void Paste() override { triggerPageAction(QWebEnginePage::Paste); }
    // A web channel offered to our isolated world only, and a script there
    // that reports every input event in design mode through it.
    void WatchEdits(std::function<void()> edited) override;

    void FollowSource(SyncHandlers handlers) override;
    void Patch(const QString& html, const preview::SourceEdit& edit) override;
    void SetSourceText(const QString& html) override;
    void Highlight(int offset) override;
    void StyleSheetSaved(const QString& path) override;
    void SetZoom(double zoom) override;
    // True once the loaded document has been mapped to the source text and
    // no patch or reload is on its way.
    bool SourceInSync() const
    {
        return syncReady_ && mapped_ && !loading_ && !queryingScroll_ && !reloading_ && !patchInFlight_ && !patchWanted_;
    }

signals:
    void refreshed(bool ok);
    // A patch has been applied (not a reload).
    void patched();
    void fullReloadStarted();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadPath(const QString& path);
    // A picture of the page as it is shown, laid over the view while a
    // refresh loads, and taken away when the place is back.
    void HoldPicture();
    void HideHeldPicture();
    void OnLoadFinished(bool ok);
    void ApplyDesignMode(DoneCallback done);
    // The browser's one web channel, offered to our isolated world only.
    QWebChannel* Channel();
    void InsertWorldScript(const QString& name, const QString& source);
    void SendPatch(const QString& html);
    void OnSyncReady(bool hasViewport, const QString& viewport);
    void OnPatched(int seq, const QString& result);

    OfflineInterceptor* interceptor_ = nullptr;
    std::function<void(bool ok)> refreshedHandler_;
    bool watchingEdits_ = false;
    QString path_; // the file of the last Navigate2
    bool engineLoaded_ = false;
    bool designMode_ = false;
    // Shared with pending script answers; false from the start of the
    // destructor.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Refresh state: a scroll query or a reload in flight, a refresh asked
    // for meanwhile, and the position to put back. A navigation bumps the
    // generation so that answers for the old page are ignored.
    bool queryingScroll_ = false;
    bool reloading_ = false;
    bool refreshAgain_ = false;
    QVariantMap savedAnchor_;
    unsigned generation_ = 0;
    QLabel* heldPicture_ = nullptr;

    // Live sync: the channel object, whether this document's script is up,
    // the latest source text, and the patch on its way.
    QWebChannel* channel_ = nullptr;
    PreviewChannel* sync_ = nullptr;
    SyncHandlers syncHandlers_;
    bool loading_ = false;
    bool syncReady_ = false;
    bool mapped_ = false; // the document has had its first (mapping) patch
    QString sourceHtml_;
    QString loadedHtml_; // the source text of the file the current load read
    int patchSeq_ = 0;
    bool patchInFlight_ = false;
    bool patchWanted_ = false;
    // The edit from the text of the last patch sent to sourceHtml_.
    preview::SourceEdit edit_;
    int highlight_ = -1;
    double zoom_ = 1.0;
};
