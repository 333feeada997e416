/*
 * Builds the page window's single content on the first update and then delegates to it. Every
 * command, close check and status query goes to that content. While there is none, each call gives
 * a neutral answer: false, empty, null, or running the callback directly. The content's seven
 * signals are connected one-to-one to the view's own signals, so the main frame connects only to
 * the view. The content is a child of the view and is resized with it.
 */
#include "page/ui/Tagloom2View.h"

#include "base/SettingsRecord.h"
#include "ftp/FileOpPrompt.h"
#include "page/ui/EditingContent.h"
#include "page/ui/FtpContent.h"
#include "page/ui/PageRequest.h"
#include "preview/ui/GeckoRenderer.h"

CTagloom2View::CTagloom2View(SettingsRecord& settings, FileOpPrompt& prompt, DialogRunner execDialog, QWidget* parent)
    : QWidget(parent), settings_(settings), prompt_(prompt), execDialog_(std::move(execDialog))
{
}

bool CTagloom2View::OnInitialUpdate(int openMode, const std::string& path)
{
    // Every page looks for the second engine again, so one installed while
    // the program runs is found; without it pages use WebEngine. The look
    // runs Firefox, which takes longer than the rest of start-up: only a page
    // that is to use it waits; for the others the main frame looks once the
    // page is up.
    if (settings_.GECKO == 1) {
        settings_.GeckoAvailable = GeckoRenderer::GeckoAvailable();
        // A failed look also clears GECKO, so useGecko below is false for this page.
        if (!settings_.GeckoAvailable) settings_.GECKO = 0;
    }
    const bool useGecko = settings_.GECKO == 1;

    EditingContent* editing = nullptr;
    // Only FtpPage builds the FTP content; every other open code, including unknown ones, builds
    // the editing page.
    if (openMode == FtpPage) {
        content_ = new FtpContent(settings_, prompt_, execDialog_, useGecko, this);
    } else {
        editing = new EditingContent(settings_, prompt_, execDialog_, useGecko, this);
        content_ = editing;
    }
    content_->setGeometry(rect());
    connect(content_, &PageContent::captionChanged, this, &CTagloom2View::captionChanged);
    connect(content_, &PageContent::stateChanged, this, &CTagloom2View::stateChanged);
    connect(content_, &PageContent::commandRequested, this, &CTagloom2View::commandRequested);
    connect(content_, &PageContent::contextMenuRequested, this, &CTagloom2View::contextMenuRequested);
    connect(content_, &PageContent::pagesRequested, this, &CTagloom2View::pagesRequested);
    connect(content_, &PageContent::placeRequested, this, &CTagloom2View::placeRequested);
    connect(content_, &PageContent::engineLoaded, this, &CTagloom2View::engineLoaded);
    // The FTP page has no initialisation step, so it announces its fixed caption now and always
    // reports success.
    if (!editing) {
        emit captionChanged(Caption());
        return true;
    }
    // A WIN_MODE outside kLayoutTab..kLayoutHSplit falls back to the tab layout, so an
    // out-of-range setting still builds a page.
    const int mode = settings_.WIN_MODE;
    const auto layout = mode >= preview::kLayoutTab && mode <= preview::kLayoutHSplit
                            ? static_cast<preview::LayoutKind>(mode)
                            : preview::kLayoutTab;
    const bool built = editing->Initialise(layout, openMode, path);
    return built;
}

void CTagloom2View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // content_ stays null until OnInitialUpdate runs, hence the check.
    if (content_) content_->setGeometry(rect());
}

bool CTagloom2View::OnCommand(int id) { return content_ && content_->OnCommand(id); }

bool CTagloom2View::OnUpdateCommand(int id, CommandState& state)
{
    return content_ && content_->OnUpdateCommand(id, state);
}

bool CTagloom2View::CanClosePage() { return !content_ || content_->CanClosePage(); }

bool CTagloom2View::PageEditPending() const { return content_ && content_->PageEditPending(); }

void CTagloom2View::TakeEditedSource(std::function<void()> then)
{
    // With no content there is no pending edit, so the callback runs at once, as PageContent's
    // default does.
    if (content_) content_->TakeEditedSource(std::move(then));
    else if (then) then();
}

QString CTagloom2View::Caption() const { return content_ ? content_->Caption() : QString(); }

QString CTagloom2View::CaretPositionText() const { return content_ ? content_->CaretPositionText() : QString(); }

const PageFormat* CTagloom2View::SaveFormat() const { return content_ ? content_->SaveFormat() : nullptr; }

std::optional<std::string> CTagloom2View::PageForTool()
{
    return content_ ? content_->PageForTool() : std::nullopt;
}

// qobject_cast yields null when the content is the other kind, which lets callers tell the two
// pages apart.
EditingContent* CTagloom2View::Editing() const { return qobject_cast<EditingContent*>(content_); }

FtpPageControl* CTagloom2View::Ftp() const
{
    auto* ftp = qobject_cast<FtpContent*>(content_);
    // Null both for an editing page and for an FTP page whose module failed to load.
    return ftp ? ftp->Page() : nullptr;
}
