// The panes of one editing page: the source editor, the preview browser of
// the page's engine (Qt WebEngine, or the picture of the second engine), the
// page-editing browser, the tab bar of tab mode and the splitter bar of the
// split modes. Places them as the window mode says and shows the preview
// file. The WebEngine preview follows the source text by patches, outlines
// the caret's element and reports clicks as source offsets; it offers the
// page widths above the page. Owned by the page view; interface thread only.
#pragma once
#include "preview/PaneLayout.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>

class BrowserPane;
class QCheckBox;
class QComboBox;
class GeckoRenderer;
class GeckoView;
class QTabBar;
class QTimer;
class QWidget;
class CSplitBarV;
class CSplitBarH;
class SplitBarBase;

class PagePanes : public QObject {
    Q_OBJECT
public:
    explicit PagePanes(QWidget* view);

    // Creates the panes of `kind` around `editor`. Tab looks come from the
    // settings' TABSTYLE, TABCOLOR and TABICONS.
    void Build(preview::LayoutKind kind, QWidget* editor, bool useGecko, bool realTime);
    void ApplyTabLooks(int style, int colour, int icons);

    // Places every pane for the view's current size (after a size change or
    // a splitter move).
    void Place();

    // Shows the pane of `viewMode` (tab mode) or both panes (split modes).
    void ShowMode(int viewMode);
    void ShowEngine(bool useGecko);

    // Loads the preview file in the page's engine. A WebEngine preview that
    // already shows the file reloads it in place, keeping the reader's place,
    // whether or not `refreshOnly` asks for just that. Before the engine has
    // started, the file is remembered and shown once it has.
    // `utf8Text`, when given, is the text the file now holds: the preview
    // maps its elements to it once loaded.
    void ShowPreview(const std::string& previewPath, bool refreshOnly, const std::string* utf8Text = nullptr);
    // Patches the shown preview to `utf8Text` in place. False when that is
    // not the way (another engine, no document yet, an edit that needs a
    // reload, a page over 3 MB): the caller writes the file and calls
    // ShowPreview.
    bool PatchPreview(const std::string& utf8Text);
    // Outlines the preview's element at a source offset when the caret is
    // followed.
    void HighlightSource(int offset);
    void SetFollowCaret(bool on);
    bool FollowCaret() const;
    // preview::PreviewWidthChoice, for both engines.
    void SetWidthChoice(int choice);
    int WidthChoice() const { return widthChoice_; }
    // Starts the browser engine for this page's browsers and shows the
    // remembered preview. Runs by itself right after the page's first paint.
    void LoadEngine();
    bool EngineLoaded() const { return engineLoaded_; }
    void NavigateEditBrowser(const std::string& previewPath);

    preview::LayoutKind Kind = preview::kLayoutTab;
    bool UseGecko = false;
    bool RealTime = true;

    QTabBar* TabControl = nullptr;
    BrowserPane* IeBrowser = nullptr;
    BrowserPane* EditBrowser = nullptr;
    GeckoView* GeckoBrowser = nullptr;
    GeckoRenderer* Gecko = nullptr;
    CSplitBarV* VSplitter = nullptr;
    CSplitBarH* HSplitter = nullptr;
    QWidget* Editor = nullptr;

    preview::SplitPositions Positions;

signals:
    void tabChanged(int tab);
    // The page has been painted and its browsers made (LoadEngine).
    void engineLoaded();
    void splitterMoved();
    // A click in the preview, at this source offset.
    void sourceClicked(int offset);
    // The user chose another width or switched the caret outline.
    void widthChoiceChanged(int choice);
    void followCaretChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A page that is never painted (created hidden) starts it after this long.
    static constexpr int kEngineLoadFallbackMs = 1000;

    void OnSplitterMoved(int controlId, int delta);
    void RenderGecko();
    QWidget* CurrentPreview() const;

    QWidget* view_;
    preview::SplitterMoves pendingMoves_;
    bool positionsSet_ = false;
    int viewMode_ = 0;
    std::string lastPreviewPath_;
    bool engineLoaded_ = false;
    std::optional<std::string> pendingPreview_;
    QTimer* geckoWidthSettled_ = nullptr;
    int geckoWidth_ = -1; // the width of the last render, -1 before one
    int widthChoice_ = 0;
    QComboBox* widthBox_ = nullptr;
    QCheckBox* followCaretBox_ = nullptr;
    std::string shownText_; // the source text the preview shows, "" when unknown
    int highlight_ = -1;

    void BuildPreviewBar();
};
