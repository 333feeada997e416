/*
 * Hosts the browser that the browser module makes, creating it on first need, forwarding the
 * editor's calls to it and passing its callbacks back out as signals. Offline state, edit
 * watching, source following and the width choice are kept in the pane, so those set before the
 * browser exists reach it when LoadEngine makes it. ApplyWidth sizes, centres and zooms the
 * browser from the width choice, the pane's width and the page's viewport meta.
 */
#include "preview/ui/BrowserPane.h"

#include "base/ui/OfflineState.h"
#include "preview/PreviewWidth.h"
#include "preview/ui/BrowserModule.h"

#include <QFile>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

BrowserPane::BrowserPane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    OfflineState& state = OfflineState::Instance();
    offline_ = state.IsOffline();
    connect(&state, &OfflineState::changed, this, &BrowserPane::SetOffline);
}

BrowserPane::~BrowserPane()
{
    // The browser goes first, while the pane its callbacks reach is whole.
    delete engineWidget_;
}

void BrowserPane::LoadEngine()
{
    // Tried once per pane: after a failure the message stays, and every forward finds engine_
    // null.
    if (loadTried_) return;
    loadTried_ = true;
    QString error;
    const BrowserModuleEntry* module = browsermodule::Load(&error);
    // A module that cannot be loaded and a browser the module could not make both end here, with
    // the message shown in the pane.
    if (!module || !(engine_ = module->create(this))) {
        auto* label = new QLabel(QStringLiteral("プレビューを表示できません。\n%1").arg(error), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout()->addWidget(label);
        label->show();
        return;
    }
    engineWidget_ = engine_->Widget();
    // Stretch 1: the browser takes the height the bar above it leaves.
    static_cast<QBoxLayout*>(layout())->addWidget(engineWidget_, 1);
    // Made after the pane was shown: a new child stays hidden until told.
    engineWidget_->show();
    setFocusProxy(engineWidget_);
    // Settings made before the browser existed are handed over now.
    engine_->SetOffline(offline_);
    engine_->SetRefreshedHandler([this](bool ok) { emit refreshed(ok); });
    if (watchEdits_) engine_->WatchEdits([this] { emit documentEdited(); });
    if (followSource_) {
        PageBrowser::SyncHandlers handlers;
        handlers.clicked = [this](int offset) { emit sourceClicked(offset); };
        // The page's viewport meta content, or none, is kept so that ApplyWidth can rerun on each
        // resize without asking the page again.
        handlers.viewport = [this](std::optional<QString> viewport) {
            viewport_ = std::move(viewport);
            ApplyWidth();
        };
        engine_->FollowSource(std::move(handlers));
    }
    ApplyWidth();
}

void BrowserPane::Navigate2(const std::string& path)
{
    // The path is in the local file-name encoding.
    Navigate2(QFile::decodeName(QByteArray::fromStdString(path)));
}

void BrowserPane::Navigate2(const QString& path)
{
    // Navigation, the source, design mode and scripts make the browser on demand; the other calls
    // do nothing until it exists.
    LoadEngine();
    if (engine_) engine_->Navigate2(path);
}

bool BrowserPane::Shows(const std::string& path) const
{
    return engine_ && engine_->Shows(path);
}

void BrowserPane::Refresh()
{
    if (engine_) engine_->Refresh();
}

void BrowserPane::SetOffline(bool offline)
{
    offline_ = offline;
    if (engine_) engine_->SetOffline(offline);
}

void BrowserPane::GetDocumentSource(SourceCallback callback)
{
    LoadEngine();
    // Without a browser the callback still runs, reporting failure with an empty source.
    if (engine_) engine_->GetDocumentSource(std::move(callback));
    else if (callback) callback(false, {});
}

void BrowserPane::SetDesignMode(bool on, DoneCallback done)
{
    designMode_ = on;
    LoadEngine();
    if (engine_) engine_->SetDesignMode(on, std::move(done));
    else if (done) done(false);
}

void BrowserPane::RunScript(const QString& script, ScriptCallback callback)
{
    LoadEngine();
    if (engine_) engine_->RunScript(script, std::move(callback));
    else if (callback) callback(QVariant());
}

void BrowserPane::FindText(const QString& text)
{
    if (engine_) engine_->FindText(text);
}

void BrowserPane::Paste()
{
    if (engine_) engine_->Paste();
}

void BrowserPane::WatchEdits()
{
    // Repeat calls return early, so the handler is registered only once.
    if (watchEdits_) return;
    watchEdits_ = true;
    if (engine_) engine_->WatchEdits([this] { emit documentEdited(); });
}

void BrowserPane::FollowSource()
{
    // This flag is read only by LoadEngine, so it must be set before the browser is first made.
    followSource_ = true;
}

void BrowserPane::Patch(const std::string& html, const preview::SourceEdit& edit)
{
    if (engine_) engine_->Patch(QString::fromStdString(html), edit);
}

void BrowserPane::SetSourceText(const std::string& html)
{
    if (engine_) engine_->SetSourceText(QString::fromStdString(html));
}

void BrowserPane::Highlight(int offset)
{
    if (engine_) engine_->Highlight(offset);
}

void BrowserPane::StyleSheetSaved(const QString& path)
{
    if (engine_) engine_->StyleSheetSaved(path);
}

void BrowserPane::SetBar(QWidget* bar)
{
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Index 0 puts the bar above the browser.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, bar);
}

void BrowserPane::SetWidthChoice(int choice)
{
    widthChoice_ = preview::ValidWidthChoice(choice);
    ApplyWidth();
}

void BrowserPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyWidth();
}

// The browser is as wide as the chosen device, or the pane when that is
// narrower, centred; the zoom makes the page's layout width what the device
// and the page's viewport meta ask for.
void BrowserPane::ApplyWidth()
{
    if (!engine_ || !engineWidget_) return;
    std::string viewport;
    // The copy outlives the string_view that FrameFor reads.
    if (viewport_) viewport = viewport_->toStdString();
    const preview::PreviewFrame frame =
        preview::FrameFor(widthChoice_, width(), viewport_ ? std::optional<std::string_view>(viewport) : std::nullopt);
    auto* box = static_cast<QBoxLayout*>(layout());
    // A device narrower than the pane stands on a darker ground.
    setBackgroundRole(QPalette::Mid);
    setAutoFillBackground(widthChoice_ != preview::kWidthFit);
    // Fit clears the fixed width so the browser fills the pane; a device width is fixed and
    // centred.
    if (widthChoice_ == preview::kWidthFit) {
        engineWidget_->setMinimumWidth(0);
        engineWidget_->setMaximumWidth(QWIDGETSIZE_MAX);
        box->setAlignment(engineWidget_, Qt::Alignment());
    } else {
        engineWidget_->setFixedWidth(frame.shownWidth);
        box->setAlignment(engineWidget_, Qt::AlignHCenter);
    }
    engine_->SetZoom(frame.zoom);
}
