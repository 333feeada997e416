#include "preview/ui/PagePanes.h"

#include "base/ui/OfflineState.h"
#include "controls/ui/SplitBar.h"
#include "preview/ui/GeckoRenderer.h"
#include "preview/PreviewWidth.h"
#include "preview/SourceMap.h"
#include "preview/ui/BrowserModule.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/StyleSheetNotice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QTabBar>
#include <QEvent>
#include <QTimer>
#include <utility>

using namespace preview;

namespace {
constexpr int kGeckoWidthSettleMs = 250;
// A patch parses the whole text in the page on every edit. Up to 3 MB that
// still takes about half the time of a reload (preview_bench); beyond it a
// page is reloaded as it always was, and has no caret outline or clicks.
constexpr std::size_t kLivePatchLimit = 3 * 1024 * 1024;

void SetRect(QWidget* w, const PaneRect& r)
{
    if (w) w->setGeometry(r.x, r.y, r.w, r.h);
}

// The three tab pictures: source, preview, page editing.
QIcon TabIcon(int tab)
{
    QPixmap pixmap(17, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 1));
    if (tab == 0) { // a sheet with lines
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 13);
        for (int y = 4; y <= 11; y += 3) p.drawLine(5, y, 11, y);
    } else if (tab == 1) { // an eye
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(1, 4, 15, 8);
        p.setBrush(QColor(30, 80, 160));
        p.drawEllipse(6, 5, 5, 6);
    } else { // a pencil over a sheet
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 9, 12);
        p.setPen(QPen(QColor(200, 120, 0), 3));
        p.drawLine(7, 13, 15, 4);
    }
    return QIcon(pixmap);
}
} // namespace

PagePanes::PagePanes(QWidget* view) : QObject(view), view_(view) {}

void PagePanes::Build(LayoutKind kind, QWidget* editor, bool useGecko, bool realTime)
{
    Kind = kind;
    Editor = editor;
    RealTime = realTime;
    const bool offline = OfflineState::Instance().IsOffline();

    IeBrowser = new BrowserPane(view_);
    IeBrowser->FollowSource();
    connect(IeBrowser, &BrowserPane::sourceClicked, this, &PagePanes::sourceClicked);
    connect(&StyleSheetNotice::Instance(), &StyleSheetNotice::saved, IeBrowser, &BrowserPane::StyleSheetSaved);
    BuildPreviewBar();
    GeckoBrowser = new GeckoView(view_);
    Gecko = new GeckoRenderer(this);
    Gecko->SetOffline(offline);
    connect(Gecko, &GeckoRenderer::started, GeckoBrowser, &GeckoView::ShowRendering);
    connect(Gecko, &GeckoRenderer::rendered, GeckoBrowser, &GeckoView::SetImage);
    connect(Gecko, &GeckoRenderer::failed, GeckoBrowser, &GeckoView::ShowFailure);
    // The picture is made at the pane's width: a render waits until the
    // pane has its real size, and a pane that changes width is rendered
    // again once the change settles.
    geckoWidthSettled_ = new QTimer(this);
    geckoWidthSettled_->setSingleShot(true);
    geckoWidthSettled_->setInterval(kGeckoWidthSettleMs);
    connect(geckoWidthSettled_, &QTimer::timeout, this, &PagePanes::RenderGecko);
    connect(GeckoBrowser, &GeckoView::widthChanged, this, [this](int width) {
        if (UseGecko && !lastPreviewPath_.empty() && widthChoice_ == kWidthFit && width != geckoWidth_)
            geckoWidthSettled_->start();
    });
    connect(&OfflineState::Instance(), &OfflineState::changed, this, [this](bool off) {
        Gecko->SetOffline(off);
    });

    if (kind == kLayoutTab) {
        EditBrowser = new BrowserPane(view_);
        TabControl = new QTabBar(view_);
        TabControl->addTab(QStringLiteral("ソース編集"));
        TabControl->addTab(QStringLiteral("プレビュー"));
        TabControl->addTab(QStringLiteral("ページ編集"));
        TabControl->setDrawBase(true);
        TabControl->setExpanding(false);
        connect(TabControl, &QTabBar::currentChanged, this, &PagePanes::tabChanged);
    } else if (kind == kLayoutVSplit) {
        VSplitter = new CSplitBarV(view_);
        VSplitter->AttachToControl(view_, kCtlVSplitter);
        VSplitter->SetMinimums(kSplitMinimum, kSplitMinimum);
        connect(VSplitter, &SplitBarBase::moved, this, [this](int d) { OnSplitterMoved(kCtlVSplitter, d); });
    } else if (kind == kLayoutHSplit) {
        HSplitter = new CSplitBarH(view_);
        HSplitter->AttachToControl(view_, kCtlHSplitter);
        HSplitter->SetMinimums(kSplitMinimum, kSplitMinimum);
        connect(HSplitter, &SplitBarBase::moved, this, [this](int d) { OnSplitterMoved(kCtlHSplitter, d); });
    }
    UseGecko = useGecko;
    ShowMode(0);

    // The browser engine starts once the page has been painted (or after a
    // while when it is not shown at all): the editor is what the user waits
    // for, the preview follows.
    view_->installEventFilter(this);
    QTimer::singleShot(kEngineLoadFallbackMs, this, &PagePanes::LoadEngine);
}

bool PagePanes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::Paint && !engineLoaded_) {
        view_->removeEventFilter(this);
        // Queued: the children (the editor) paint after the view in the same pass.
        QTimer::singleShot(0, this, &PagePanes::LoadEngine);
    }
    return QObject::eventFilter(watched, event);
}

void PagePanes::LoadEngine()
{
    if (engineLoaded_) return;
    engineLoaded_ = true;
    view_->removeEventFilter(this);
    // Whether the system is offline is known before anything is fetched.
    OfflineState::Instance().FollowSystem([] {
        const BrowserModuleEntry* module = browsermodule::Load();
        return module && module->systemOffline();
    });
    IeBrowser->LoadEngine();
    if (EditBrowser) EditBrowser->LoadEngine();
    if (pendingPreview_) {
        const std::string text = shownText_;
        ShowPreview(*std::exchange(pendingPreview_, std::nullopt), false, text.empty() ? nullptr : &text);
    }
    emit engineLoaded();
}

void PagePanes::ApplyTabLooks(int style, int colour, int icons)
{
    if (!TabControl) return;
    // Five drawing styles, the second without pictures; three colourings.
    const bool pictures = icons == 1 && style != 1;
    for (int i = 0; i < 3; ++i) TabControl->setTabIcon(i, pictures ? TabIcon(i) : QIcon());
    TabControl->setShape(style == 2 || style == 3 ? QTabBar::TriangularNorth : QTabBar::RoundedNorth);
    QString sheet;
    if (style == 1) sheet += QStringLiteral("QTabBar::tab { border: 1px solid palette(mid); padding: 3px 12px; }");
    if (style == 4) sheet += QStringLiteral("QTabBar::tab { border-top-left-radius: 6px; border-top-right-radius: 6px; "
                                            "border: 1px solid palette(mid); padding: 3px 12px; }");
    if (colour == 1 || colour == 2) {
        const char* const autoColours[] = {"#cfe0f7", "#d9ecc6", "#f7e0c6"};
        const char* const fixedColours[] = {"rgb(121,210,231)", "rgb(190,218,153)", "rgb(255,170,100)"};
        const char* const* colours = colour == 2 ? fixedColours : autoColours;
        sheet += QStringLiteral("QTabBar::tab:first { background: %1; } QTabBar::tab:middle { background: %2; } "
                                "QTabBar::tab:last { background: %3; } "
                                // The chosen tab has a dark bar (the tabs' own colours
                                // are light in every look), not a bold text, which
                                // would load the bold face of the Japanese font.
                                "QTabBar::tab:selected { border-bottom: 3px solid #2060c0; }")
                     .arg(QLatin1String(colours[0]), QLatin1String(colours[1]), QLatin1String(colours[2]));
        if (style != 1 && style != 4) sheet += QStringLiteral("QTabBar::tab { padding: 3px 12px; }");
    }
    TabControl->setStyleSheet(sheet);
}

void PagePanes::OnSplitterMoved(int controlId, int delta)
{
    AddSplitterMove(pendingMoves_, controlId, delta);
    Place();
    emit splitterMoved();
}

QWidget* PagePanes::CurrentPreview() const
{
    return UseGecko ? static_cast<QWidget*>(GeckoBrowser) : static_cast<QWidget*>(IeBrowser);
}

void PagePanes::Place()
{
    const int w = view_->width();
    const int h = view_->height();
    // The bars start in the middle of the view as it is first shown; sizes
    // before that are the window system's provisional ones.
    if (!positionsSet_ && w > 0 && h > 0) {
        InitSplitPositions(Positions, Kind, w, h);
        positionsSet_ = view_->isVisible();
    }
    const PanePlacement placed = PlacePanes(Kind, w, h, pendingMoves_, Positions);
    pendingMoves_ = {};
    if (TabControl) {
        const int tabHeight = TabControl->sizeHint().height();
        TabControl->setGeometry(placed.tabControl.x, placed.tabControl.y, placed.tabControl.w, tabHeight);
        // The panes sit just under the tab row.
        PaneRect pane = placed.editor;
        const int shift = tabHeight + 2 - pane.y;
        pane.y += shift;
        pane.h = std::max(0, pane.h - shift);
        SetRect(Editor, pane);
        SetRect(IeBrowser, pane);
        SetRect(GeckoBrowser, pane);
        SetRect(EditBrowser, pane);
    } else {
        SetRect(Editor, placed.editor);
        SetRect(IeBrowser, placed.browser);
        SetRect(GeckoBrowser, placed.browser);
        SetRect(VSplitter, placed.vSplitter);
        SetRect(HSplitter, placed.hSplitter);
    }
}

void PagePanes::ShowMode(int viewMode)
{
    viewMode_ = viewMode;
    const PaneVisibility v = VisiblePanes(Kind, viewMode, UseGecko);
    auto show = [](QWidget* w, bool on) {
        if (w) w->setVisible(on);
    };
    show(TabControl, v.tabControl);
    show(Editor, v.editor);
    show(IeBrowser, v.ieBrowser);
    show(GeckoBrowser, v.geckoBrowser);
    show(EditBrowser, v.editBrowser);
    show(VSplitter, v.vSplitter);
    show(HSplitter, v.hSplitter);
    if (TabControl && TabControl->currentIndex() != viewMode) {
        const QSignalBlocker block(TabControl);
        TabControl->setCurrentIndex(viewMode);
    }
}

void PagePanes::ShowEngine(bool useGecko)
{
    UseGecko = useGecko;
    ShowMode(viewMode_);
    Place();
}

void PagePanes::BuildPreviewBar()
{
    auto* bar = new QWidget(IeBrowser);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    widthBox_ = new QComboBox(bar);
    for (int choice = 0; choice < kWidthChoiceCount; ++choice)
        widthBox_->addItem(QString::fromUtf8(WidthChoiceText(choice)));
    followCaretBox_ = new QCheckBox(QStringLiteral("カーソル位置を強調"), bar);
    row->addWidget(widthBox_);
    row->addWidget(followCaretBox_);
    row->addStretch(1);
    IeBrowser->SetBar(bar);
    connect(widthBox_, &QComboBox::currentIndexChanged, this, [this](int choice) {
        if (choice == widthChoice_) return;
        SetWidthChoice(choice);
        emit widthChoiceChanged(choice);
    });
    connect(followCaretBox_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) IeBrowser->Highlight(-1);
        else if (highlight_ >= 0) IeBrowser->Highlight(highlight_);
        emit followCaretChanged(on);
    });
}

void PagePanes::SetWidthChoice(int choice)
{
    widthChoice_ = ValidWidthChoice(choice);
    const QSignalBlocker block(widthBox_);
    widthBox_->setCurrentIndex(widthChoice_);
    IeBrowser->SetWidthChoice(widthChoice_);
    if (UseGecko && !lastPreviewPath_.empty() && engineLoaded_) RenderGecko();
}

void PagePanes::SetFollowCaret(bool on)
{
    const QSignalBlocker block(followCaretBox_);
    followCaretBox_->setChecked(on);
    if (!on) IeBrowser->Highlight(-1);
}

bool PagePanes::FollowCaret() const
{
    return followCaretBox_->isChecked();
}

void PagePanes::HighlightSource(int offset)
{
    highlight_ = offset;
    if (FollowCaret() && !UseGecko) IeBrowser->Highlight(offset);
}

bool PagePanes::PatchPreview(const std::string& utf8Text)
{
    if (UseGecko || !engineLoaded_ || shownText_.empty() || utf8Text.size() > kLivePatchLimit
        || !IeBrowser->Shows(lastPreviewPath_))
        return false;
    if (NeedsReload(shownText_, utf8Text)) return false;
    const SourceEdit edit = FindEdit(shownText_, utf8Text);
    shownText_ = utf8Text;
    IeBrowser->Patch(WithSourceRanges(utf8Text), edit);
    return true;
}

void PagePanes::ShowPreview(const std::string& previewPath, bool /*refreshOnly*/, const std::string* utf8Text)
{
    lastPreviewPath_ = previewPath;
    if (utf8Text && utf8Text->size() <= kLivePatchLimit) {
        shownText_ = *utf8Text;
        IeBrowser->SetSourceText(WithSourceRanges(*utf8Text));
    } else {
        shownText_.clear(); // unknown or too large: the next change reloads
        IeBrowser->SetSourceText({});
    }
    if (!engineLoaded_) {
        pendingPreview_ = previewPath;
        return;
    }
    if (UseGecko) {
        // Before the pane is shown its width is a provisional one; the
        // first real width starts the render.
        if (GeckoBrowser->isVisible()) RenderGecko();
        else geckoWidth_ = -1;
        return;
    }
    // Already on the preview file: a refresh reads it again and keeps the
    // reader's place, whatever asked for the new preview.
    if (IeBrowser->Shows(previewPath))
        IeBrowser->Refresh();
    else
        IeBrowser->Navigate2(previewPath);
}

void PagePanes::RenderGecko()
{
    geckoWidthSettled_->stop();
    if (lastPreviewPath_.empty()) return;
    // A chosen device width is rendered as such; the pane scales it down.
    geckoWidth_ = widthChoice_ == kWidthFit ? GeckoBrowser->RenderWidth() : DeviceWidth(widthChoice_);
    Gecko->Render(QFile::decodeName(QByteArray::fromStdString(lastPreviewPath_)), geckoWidth_);
}

void PagePanes::NavigateEditBrowser(const std::string& previewPath)
{
    if (EditBrowser) EditBrowser->Navigate2(previewPath);
}
