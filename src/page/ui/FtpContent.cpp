/*
 * Hosts either the FTP module's page widget or, when the module cannot be loaded, a centred label
 * carrying the load error, and keeps that widget filling the content at construction and on every
 * resize. Commands and their menu states go to the module's page first, and only what it declines
 * is answered here. ID_FILE_RELOAD_SJIS is refused with a warning. The engine and refresh entries
 * are answered from the shared engine-menu rules for an FTP layout: checked as the settings'
 * engine says, and disabled.
 */
#include "page/ui/FtpContent.h"

#include "base/CommandIds.h"
#include "ftp/FileOpPrompt.h"
#include "page/ui/FtpModule.h"
#include "preview/PaneLayout.h"

#include <QLabel>

FtpContent::FtpContent(SettingsRecord& settings, FileOpPrompt& prompt, DialogRunner execDialog, bool useGecko,
                       QWidget* parent)
    : PageContent(parent), prompt_(prompt), useGecko_(useGecko)
{
    QString error;
    if (const FtpModuleEntry* module = ftpmodule::Load(&error)) {
        // The hooks turn the module page's reports into this content's own signals, which the view
        // passes upward.
        FtpPageHooks hooks;
        hooks.execDialog = std::move(execDialog);
        hooks.stateChanged = [this] { emit stateChanged(); };
        hooks.contextMenuRequested = [this](const QString& name, const QPoint& at) { emit contextMenuRequested(name, at); };
        hooks.pagesRequested = [this](const QStringList& paths) { emit pagesRequested(paths); };
        page_ = module->createPage(settings, prompt, std::move(hooks), this);
        pageWidget_ = page_->Widget();
    } else {
        auto* label = new QLabel(QStringLiteral("FTP ページを読み込めません。\n%1").arg(error), this);
        label->setAlignment(Qt::AlignCenter);
        pageWidget_ = label;
    }
    pageWidget_->setGeometry(rect());
}

void FtpContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pageWidget_->setGeometry(rect());
}

bool FtpContent::OnCommand(int id)
{
    // With no page (the load failed), every command falls through to the checks below.
    if (page_ && page_->OnCommand(id)) return true;
    if (id == ID_FILE_RELOAD_SJIS) {
        prompt_.Message("アクティブウィンドウがFTPです", PromptIcon::Warning);
        return true;
    }
    return false;
}

bool FtpContent::OnUpdateCommand(int id, CommandState& state)
{
    if (page_ && page_->OnUpdateCommand(id, state)) return true;
    // The engine and refresh entries keep their marks here, greyed out.
    const preview::EngineMenuState menu = preview::EngineMenu(preview::kLayoutFtp, preview::kViewSource, useGecko_, true);
    switch (id) {
    case ID_PAGE_ENGINE_IE: state.checked = menu.ieChecked; break;
    case ID_PAGE_ENGINE_GECKO: state.checked = menu.geckoChecked; break;
    case ID_PAGE_REALTIME: state.checked = menu.realTimeChecked; break;
    case ID_PAGE_ALT_R: state.checked = menu.altRChecked; break;
    // Returns early, so the reload entry stays non-checkable.
    case ID_FILE_RELOAD_SJIS: state.enabled = false; return true;
    default: return false;
    }
    // Reached only by the four engine and refresh entries, which are made checkable and disabled
    // whatever the menu state's enabled flags say.
    state.checkable = true;
    state.enabled = false;
    return true;
}

// Without a module page there is nothing to wait for, so the page may close.
bool FtpContent::CanClosePage() { return !page_ || page_->CanClose(); }
