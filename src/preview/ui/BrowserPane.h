// `BrowserPane`: the place of a preview or page-editing browser in a page
// view. It is an empty widget until LoadEngine, which loads the browser
// module (BrowserModule.h) and puts the engine's browser into it; the calls
// that need the engine make that happen themselves. Until then, and when the
// module cannot be loaded, the pane shows nothing, or says why; the calls
// then answer as a browser without a document would. The pane follows the
// application's OfflineState. A preview pane may follow the source (live
// patching, caret outline, clicks back to the source) and lay the page out
// at a chosen width (preview/PreviewWidth.h). Owned by the page view;
// interface thread only.
#pragma once
#include "preview/ui/PageBrowser.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class BrowserPane : public QWidget {
    Q_OBJECT
public:
    using SourceCallback = PageBrowser::SourceCallback;
    using ScriptCallback = PageBrowser::ScriptCallback;
    using DoneCallback = PageBrowser::DoneCallback;

    explicit BrowserPane(QWidget* parent = nullptr);
    ~BrowserPane() override;

    // Loads the module (the first time in a run) and makes the browser.
    void LoadEngine();
    bool EngineLoaded() const { return loadTried_; }
    // The engine's browser widget; nullptr before LoadEngine or without one.
    QWidget* EngineWidget() const { return engineWidget_; }

    // A plain file path (not a URL); file names are native bytes.
    void Navigate2(const std::string& path);
    void Navigate2(const QString& path);
    bool Shows(const std::string& path) const;
    // Reloads in place keeping the reader's place; refreshed(ok) follows.
    // Does nothing before the engine is loaded.
    void Refresh();

    void SetOffline(bool offline);
    bool IsOffline() const { return offline_; }

    void GetDocumentSource(SourceCallback callback);
    void SetDesignMode(bool on, DoneCallback done = {});
    bool DesignMode() const { return designMode_; }
    void RunScript(const QString& script, ScriptCallback callback = {});
    void FindText(const QString& text);
    void Paste();
    // documentEdited() follows every change the user makes in design mode.
    void WatchEdits();

    // The browser follows the source: sourceClicked(offset) reports clicks.
    // Asked for before the engine is loaded.
    void FollowSource();
    // See PageBrowser::Patch and SetSourceText; `html` is UTF-8.
    void Patch(const std::string& html, const preview::SourceEdit& edit);
    void SetSourceText(const std::string& html);
    void Highlight(int offset);
    void StyleSheetSaved(const QString& path);

    // A widget shown above the browser (the preview's width choice).
    void SetBar(QWidget* bar);
    // preview::PreviewWidthChoice; the page's viewport meta is honoured.
    void SetWidthChoice(int choice);
    int WidthChoice() const { return widthChoice_; }

signals:
    void refreshed(bool ok);
    void documentEdited();
    void sourceClicked(int offset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PageBrowser* engine_ = nullptr; // owned through engineWidget_
    QPointer<QWidget> engineWidget_;
    bool loadTried_ = false;
    bool offline_ = false;
    bool designMode_ = false;
    bool watchEdits_ = false;
    bool followSource_ = false;
    int widthChoice_ = 0;
    std::optional<QString> viewport_;

    void ApplyWidth();
};
