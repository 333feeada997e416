#include "page/ui/FtpContent.h"

#include "base/CommandIds.h"
#include "ftp/FileOpPrompt.h"
#include "ftp/ui/FtpPanel.h"
#include "preview/PaneLayout.h"

FtpContent::FtpContent(SettingsRecord& settings, FileOpPrompt& prompt, DialogRunner execDialog, bool useGecko,
                       QWidget* parent)
    : PageContent(parent), prompt_(prompt), panel_(new FtpPanel(settings, prompt, this)), useGecko_(useGecko)
{
    panel_->setGeometry(rect());
    panel_->ExecDialog = std::move(execDialog);
    connect(panel_, &FtpPanel::StateChanged, this, &FtpContent::stateChanged);
    connect(panel_, &FtpPanel::OpenPagesRequested, this, &FtpContent::pagesRequested);
    connect(panel_, &FtpPanel::ContextMenuRequested, this, &FtpContent::contextMenuRequested);
}

void FtpContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    panel_->setGeometry(rect());
}

bool FtpContent::OnCommand(int id)
{
    if (panel_->OnCommand(id)) return true;
    if (id == ID_FILE_RELOAD_SJIS) {
        prompt_.Message("アクティブウィンドウがFTPです", PromptIcon::Warning);
        return true;
    }
    return false;
}

bool FtpContent::OnUpdateCommand(int id, CommandState& state)
{
    if (panel_->OnUpdateCommand(id, state)) return true;
    // The engine and refresh entries keep their marks here, greyed out.
    const preview::EngineMenuState menu = preview::EngineMenu(preview::kLayoutFtp, preview::kViewSource, useGecko_, true);
    switch (id) {
    case ID_PAGE_ENGINE_IE: state.checked = menu.ieChecked; break;
    case ID_PAGE_ENGINE_GECKO: state.checked = menu.geckoChecked; break;
    case ID_PAGE_REALTIME: state.checked = menu.realTimeChecked; break;
    case ID_PAGE_ALT_R: state.checked = menu.altRChecked; break;
    case ID_FILE_RELOAD_SJIS: state.enabled = false; return true;
    default: return false;
    }
    state.checkable = true;
    state.enabled = false;
    return true;
}

bool FtpContent::CanClosePage() { return panel_->CanClose(); }
