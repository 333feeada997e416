// `CWebBrowser2`: the preview browser and the page-editing browser of a page
// view, over QWebEngineView. Created and owned by the view; interface thread
// only.
//
// - Navigate2 loads the page's temporary preview file as a local file, so its
//   relative links and images resolve beside the real page.
// - Pages that declare no character set are read as Shift_JIS, the code the
//   editor's text and the preview file are in (up to 600 KB; a larger file
//   is left to the engine's guess, with Shift_JIS as its default).
// - Refresh reloads and puts the reader's place back once the load has
//   finished; refreshes asked for while one runs are folded into one more.
// - While offline, every request that is neither a file nor a data URL is
//   blocked. The switch follows the application's OfflineState.
// - Script answers come back asynchronously through callbacks, never by
//   waiting; a callback is dropped when the browser is gone by then. Our own
//   scripts run in an isolated world, so page scripts cannot intercept them.
#pragma once
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class OfflineInterceptor;

class CWebBrowser2 : public QWebEngineView {
    Q_OBJECT
public:
    using SourceCallback = std::function<void(bool ok, const std::string& cp932Source)>;
    using ScriptCallback = std::function<void(const QVariant& result)>;
    using DoneCallback = std::function<void(bool ok)>;

    explicit CWebBrowser2(QWidget* parent = nullptr);
    ~CWebBrowser2() override;

    // Makes the page (and, the first time in a run, starts the browser
    // engine). Navigate2 and RunScript do it themselves; the page panes call
    // it once the editor has been painted.
    void LoadEngine();
    bool EngineLoaded() const { return engineLoaded_; }

    // A plain file path (not a URL); file names are native bytes.
    void Navigate2(const std::string& path);
    void Navigate2(const QString& path);

    // True while the browser shows the file of `path` (given in any form,
    // relative too) that the last Navigate2 loaded.
    bool Shows(const std::string& path) const;

    // Reloads the current page keeping the reader's place: the element at
    // the top of the view stays there even when the height above it changed;
    // refreshed(ok) follows. Does nothing before the first Navigate2.
    void Refresh();

    void SetOffline(bool offline);
    bool IsOffline() const;

    // The doctype and the document element's outer HTML, with CR LF line ends,
    // as UTF-8, the editor's own form: every character comes back as itself,
    // whatever code the page is saved in. ok is false when the page has no
    // document element.
    void GetDocumentSource(SourceCallback callback);

    // document.designMode. It stays in force for pages loaded later, so a
    // switch asked for while a navigation is still running is not lost.
    void SetDesignMode(bool on, DoneCallback done = {});
    bool DesignMode() const { return designMode_; }

    // Runs `script` in the isolated world and hands its value to `callback`.
    void RunScript(const QString& script, ScriptCallback callback = {});

signals:
    void refreshed(bool ok);

private:
    void LoadPath(const QString& path);
    void OnLoadFinished(bool ok);
    void ApplyDesignMode(DoneCallback done);

    OfflineInterceptor* interceptor_ = nullptr;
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
};
