#include "preview/ui/BrowserPane.h"

#include "base/ui/OfflineState.h"
#include "preview/ui/BrowserModule.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

BrowserPane::BrowserPane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
    if (loadTried_) return;
    loadTried_ = true;
    QString error;
    const BrowserModuleEntry* module = browsermodule::Load(&error);
    if (!module || !(engine_ = module->create(this))) {
        auto* label = new QLabel(QStringLiteral("プレビューを表示できません。\n%1").arg(error), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout()->addWidget(label);
        label->show();
        return;
    }
    engineWidget_ = engine_->Widget();
    layout()->addWidget(engineWidget_);
    // Made after the pane was shown: a new child stays hidden until told.
    engineWidget_->show();
    setFocusProxy(engineWidget_);
    engine_->SetOffline(offline_);
    engine_->SetRefreshedHandler([this](bool ok) { emit refreshed(ok); });
    if (watchEdits_) engine_->WatchEdits([this] { emit documentEdited(); });
}

void BrowserPane::Navigate2(const std::string& path)
{
    Navigate2(QFile::decodeName(QByteArray::fromStdString(path)));
}

void BrowserPane::Navigate2(const QString& path)
{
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
    if (watchEdits_) return;
    watchEdits_ = true;
    if (engine_) engine_->WatchEdits([this] { emit documentEdited(); });
}
