#include "app/ui/MainFrame.h"

#include "app/Cascade.h"
#include "app/ExternalTools.h"
#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "base/SettingsRecord.h"
#include "app/ui/GeneralOptionsDialog.h"
#include "app/ui/Looks.h"
#include "base/ui/OfflineState.h"
#include "app/ui/FrameOwner.h"
#include "app/ui/ToolbarIcons.h"
#include "app/ui/ToolLauncher.h"
#include "app/ui/ToolsDialog.h"
#include "editor/CharCodeRules.h"
#include "editor/FileStamp.h"
#include "editor/ui/SiteConvertDialog.h"
#include "editor/ui/EditorSettingsDialog.h"
#include "editor/PageCodec.h"
#include "page/ui/ChildFrame.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "html/ui/UserTagDialog.h"
#include "preview/ui/GeckoProbe.h"

#include <QAction>
#include <algorithm>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using namespace menus;

namespace {

const char* const kSaveCodeNames[] = {"SJIS", "EUC", "JIS", "UTF-8"};
const char* const kLineEndNames[] = {"CR+LF", "CR", "LF"};

// The settings the menus show as groups of radio entries: entry `first + n`
// is checked when the setting holds n, and choosing it stores n. The frame
// handles the commands of all but the FTP page's list styles.
struct RadioGroup {
    int first;
    int last;
    int SettingsRecord::*value;
    bool frameSets;
};
// How long after a page's engine has loaded the look for Firefox starts.
constexpr int kGeckoLookDelayMs = 2000;

constexpr RadioGroup kRadioGroups[] = {
    {ID_CODE_SJIS, ID_CODE_UNICODE, &SettingsRecord::CHARA_CODE, true},
    {ID_BR_CRLF, ID_BR_LF, &SettingsRecord::BR_MODE, true},
    {ID_FTP_TRANS_AUTO, ID_FTP_TRANS_BINARY, &SettingsRecord::TRANS_MODE, true},
    {ID_NEWWIN_TAB, ID_NEWWIN_HSPLIT, &SettingsRecord::WIN_MODE, true},
    {ID_LOOK_OFFICE2000, ID_LOOK_VS2005, &SettingsRecord::MENUSTYLE, true},
    {ID_FTP_LIST_DETAILS, ID_FTP_LIST_LARGE_ICONS, &SettingsRecord::LIST_MODE, false},
};

const RadioGroup* FindRadioGroup(int id)
{
    for (const RadioGroup& g : kRadioGroups)
        if (id >= g.first && id <= g.last) return &g;
    return nullptr;
}

} // namespace

CMainFrame::CMainFrame(FrameOwner* owner) : owner_(owner), settings_(&owner->Settings())
{
    // The system's answer comes once the first page has been painted.
    connect(&OfflineState::Instance(), &OfflineState::changed, this, [this] { ScheduleCommandUpdate(); });
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CMainFrame::~CMainFrame()
{
    // The one place the settings reach the INI file. The application object
    // tells the user of a failure once this window is gone.
    std::string error;
    if (!settings_->Save(error)) owner_->SettingsNotSaved(error.empty() ? settings_->GetIniPath() : error);
    // The pages go while the frame is still whole: their windows report
    // activation and caption changes to it as they close.
    disconnect(mdi_, nullptr, this, nullptr);
    for (CTagloom2View* view : Views()) disconnect(view, nullptr, this, nullptr);
    delete mdi_;
    mdi_ = nullptr;
}

bool CMainFrame::Create()
{
    SetCaption(QStringLiteral("Tagloom2"));
    setWindowIcon(toolbaricons::Program());
    looks::Apply(settings_->MENUSTYLE);

    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        const bool pageOpen = !mdi_->subWindowList().isEmpty();
        if (pageOpen != menuShowsPage_) BuildMenuBar(pageOpen);
        if (CTagloom2View* view = ActiveView()) SetCaption(view->Caption());
        else SetCaption(QStringLiteral("Tagloom2"));
        ScheduleCommandUpdate();
    });

    geckoProbe_ = new GeckoProbe(this);
    connect(geckoProbe_, &GeckoProbe::answered, this, [this](bool available) {
        settings_->GeckoAvailable = available;
        ScheduleCommandUpdate();
    });
    BuildActions();
    BuildToolBar();
    BuildStatusBar();
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    resize(settings_->WINDOW_SIZE_X, settings_->WINDOW_SIZE_Y);
    if (settings_->TOPMOST == 1) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    UpdateCommands();
    return true;
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::BuildStatusBar()
{
    strayIndicator_ = new QLabel(this);
    strayIndicator_->setStyleSheet(QStringLiteral("color: #c00000"));
    characterIndicator_ = new QLabel(this);
    caretIndicator_ = new QLabel(this);
    codeIndicator_ = new QLabel(this);
    lineEndIndicator_ = new QLabel(this);
    for (QLabel* l : {strayIndicator_, characterIndicator_, caretIndicator_, codeIndicator_, lineEndIndicator_}) {
        l->setMinimumWidth(60);
        l->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(l);
    }
    statusBar()->showMessage(QStringLiteral("レディ"));
}

void CMainFrame::UpdateStatusBar()
{
    // The active editing page's own code and line end; the defaults for new
    // pages otherwise.
    CTagloom2View* view = ActiveView();
    const PageFormat* format = view ? view->SaveFormat() : nullptr;
    int code = format ? format->charaCode : settings_->CHARA_CODE;
    int br = format ? format->lineBreak : settings_->BR_MODE;
    code = code >= 0 && code <= 3 ? code : 0;
    br = br >= 0 && br <= 2 ? br : 0;
    const bool bom = format && code == 3 && format->bom;
    bool changed = false;
    auto show = [&changed](QLabel* label, const QString& text) {
        if (label->text() == text) return;
        label->setText(text);
        changed = true;
    };
    show(codeIndicator_, QString::fromLatin1(kSaveCodeNames[code]) + (bom ? QStringLiteral(" BOM") : QString()));
    show(lineEndIndicator_, QString::fromLatin1(kLineEndNames[br]));
    show(caretIndicator_, view ? view->CaretPositionText() : QString());
    // The character at the caret in the page's own code, and the page's
    // stray bytes: the label goes when there are none.
    EditingContent* page = view ? view->Editing() : nullptr;
    show(characterIndicator_, page ? page->TextTools.CharacterText(code) : QString());
    const QString stray = page ? page->TextTools.StrayText() : QString();
    show(strayIndicator_, stray);
    if (strayIndicator_->isHidden() != stray.isEmpty()) {
        strayIndicator_->setVisible(!stray.isEmpty());
        changed = true;
    }
    if (!changed) return;
    // A changed label has asked the bar to lay itself out again, by a posted
    // request on which the bar repaints whole. Done here, that repaint joins
    // the one the same key or click asked for instead of costing the window
    // one more. (sendPostedEvents would do it too, but would hold back the
    // high-priority events posted after it, the preview's refresh among them.)
    QCoreApplication::removePostedEvents(statusBar(), QEvent::LayoutRequest);
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(statusBar(), &layout);
}

CTagloom2View* CMainFrame::CreatePage()
{
    auto* view = new CTagloom2View(*settings_, owner_->UserPrompt(), [this](QDialog& dialog) { return ExecDialog(dialog); });
    auto* child = new CChildFrame(view, this);
    mdi_->addSubWindow(child);
    connect(view, &CTagloom2View::stateChanged, this, [this, view] {
        // The status bar at once: a caret move reported before the window
        // repaints is then drawn with the editor's echo, not a repaint later.
        if (view == ActiveView()) UpdateStatusBar();
        ScheduleCommandUpdate();
    });
    connect(view, &CTagloom2View::captionChanged, this, [this, view](const QString& caption) {
        if (ActiveView() == view) SetCaption(caption);
    });
    connect(view, &CTagloom2View::commandRequested, this, &CMainFrame::DispatchCommand);
    connect(view, &CTagloom2View::contextMenuRequested, this, &CMainFrame::ShowContextMenu);
    connect(view, &CTagloom2View::pagesRequested, this, [this](const QStringList& paths) {
        std::vector<std::string> names;
        for (const QString& path : paths) names.push_back(path.toStdString());
        owner_->OpenPages(names);
    });
    connect(view, &CTagloom2View::placeRequested, this, [this](const QString& path, int line, int column) {
        owner_->OpenPages({path.toStdString()});
        // The page opened, or brought to the front when it was open already.
        CTagloom2View* active = ActiveView();
        EditingContent* page = active ? active->Editing() : nullptr;
        if (page && FileStamp::Of(page->Page.FilePath).SameFileAs(FileStamp::Of(path.toStdString())))
            page->GoToPlace(line, column);
    });
    // Whether the second engine is there is known a while after the page is
    // up: the look runs Firefox, on a thread of its own (see
    // CTagloom2View::OnInitialUpdate), and Firefox's start is as heavy as the
    // built-in engine's. Started at once, it would share the processors with
    // the first preview's loading and painting.
    connect(view, &CTagloom2View::engineLoaded, geckoProbe_,
            [probe = geckoProbe_] { QTimer::singleShot(kGeckoLookDelayMs, probe, &GeckoProbe::Start); });
    if (!view->OnInitialUpdate(owner_->PendingPageKind(), owner_->PendingPagePath())) {
        // The page could not be built (its file could not be read): no half page stays.
        mdi_->removeSubWindow(child);
        child->deleteLater();
        ScheduleCommandUpdate();
        return nullptr;
    }
    child->showMaximized();
    child->show();
    mdi_->setActiveSubWindow(child);
    SetCaption(view->Caption());
    // Every new page applies the window settings again.
    ApplyTopMost();
    resize(settings_->WINDOW_SIZE_X, settings_->WINDOW_SIZE_Y);
    ScheduleCommandUpdate();
    return view;
}

CTagloom2View* CMainFrame::ActiveView() const
{
    if (!mdi_) return nullptr;
    QMdiSubWindow* sub = mdi_ ? mdi_->activeSubWindow() : nullptr;
    if (!sub && mdi_ && !mdi_->subWindowList().isEmpty()) sub = mdi_->currentSubWindow();
    return sub ? qobject_cast<CTagloom2View*>(sub->widget()) : nullptr;
}

QList<CTagloom2View*> CMainFrame::Views() const
{
    QList<CTagloom2View*> views;
    if (!mdi_) return views;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (auto* v = qobject_cast<CTagloom2View*>(sub->widget())) views << v;
    return views;
}

void CMainFrame::DispatchCommand(int id)
{
    CTagloom2View* view = ActiveView();
    bool handled = view && view->OnCommand(id);
    if (!handled) handled = OnCommand(id);
    if (!handled) owner_->OnCommand(id);
    ScheduleCommandUpdate();
}

void CMainFrame::ScheduleCommandUpdate()
{
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        UpdateCommands();
    });
}

void CMainFrame::UpdateCommands()
{
    CTagloom2View* view = ActiveView();
    for (auto& [id, action] : actions_) {
        CommandState state;
        const bool owned = (view && view->OnUpdateCommand(id, state)) || OnUpdateCommand(id, state)
                           || owner_->OnUpdateCommand(id, state);
        action->setEnabled(owned && state.enabled);
        action->setCheckable(state.checkable);
        if (state.checkable) action->setChecked(state.checked);
        if (state.text) action->setText(*state.text);
    }
    UpdateStatusBar();
    emit commandsUpdated();
}

int CMainFrame::LookCommand() const { return ID_LOOK_OFFICE2000 + settings_->MENUSTYLE; }

bool CMainFrame::OnCommand(int id)
{
    SettingsRecord& s = *settings_;
    if (const RadioGroup* group = FindRadioGroup(id)) {
        if (!group->frameSets) return false; // the FTP page sets its list style
        s.*group->value = id - group->first;
        if (group->value == &SettingsRecord::MENUSTYLE) looks::Apply(s.MENUSTYLE);
        return true;
    }
    if (id >= ID_HELP_MAIL && id <= ID_HELP_TUTORIAL_K) {
        OpenHelpLink(id);
        return true;
    }
    if (id == ID_VIEW_TOOLBAR || UserToolbarSet::SlotOf(id) >= 0) {
        ToggleToolbar(id);
        return true;
    }
    if (id >= ID_TOOL_1 && id <= ID_TOOL_5) {
        // The tool gets the active page's text as it is now; the FTP page has none to give.
        CTagloom2View* view = ActiveView();
        const ToolEntry& tool = s.Tools[static_cast<std::size_t>(id - ID_TOOL_1)];
        if (!view || !tools::IsRegistered(tool)) return view != nullptr;
        StartTool(tool, view->PageForTool(), owner_->UserPrompt());
        return true;
    }
    switch (id) {
    case ID_FTP_CHECK_OVERWRITE: s.ISCHKOVER = s.ISCHKOVER == 1 ? 0 : 1; return true;
    case ID_NEWWIN_ENGINE_IE: s.GECKO = 0; return true;
    case ID_NEWWIN_ENGINE_GECKO:
        if (s.GeckoAvailable) {
            s.GECKO = 1;
            s.REALTIME = 0;
        } else {
            owner_->UserPrompt().Message("Gecko がインストールされていません", PromptIcon::Warning);
        }
        return true;
    case ID_NEWWIN_REALTIME: s.REALTIME = 1; return true;
    case ID_NEWWIN_ALT_R: s.REALTIME = 0; return true;
    case ID_VIEW_OFFLINE: ToggleOffline(); return true;
    case ID_VIEW_CUSTOMIZE: ShowCustomizeDialog(); return true;
    case ID_EDITOR_SETTINGS: RunEditorSettingsDialog(s, this, ExecDialog, &owner_->UserPrompt()); return true;
    case ID_USERTAG_EDIT: {
        // The dialog changes the record itself; the entries show the new
        // names at the next update.
        UserTagDialog dialog(s, owner_->UserPrompt(), this);
        ExecDialog(dialog);
        return true;
    }
    case ID_GENERAL_OPTIONS: {
        GeneralOptionsDialog dialog(s, this);
        if (ExecDialog(dialog) == QDialog::Accepted) {
            dialog.Store(s);
            ApplyTopMost();
        }
        return true;
    }
    case ID_TOOL_EDIT: {
        ToolsDialog dialog(s.Tools, owner_->UserPrompt(), s.GetProgramFolder(), this);
        ExecDialog(dialog);
        return true;
    }
    case ID_TOOL_SITE_CONVERT: {
        CTagloom2View* view = ActiveView();
        EditingContent* page = view ? view->Editing() : nullptr;
        SiteConvertDialog dialog(owner_->UserPrompt(), page && !page->Page.Folder.empty() ? page->Page.Folder : s.LAST_RWDIR,
                                 this);
        ExecDialog(dialog);
        return true;
    }
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case ID_WINDOW_CASCADE: Cascade(); return true;
    case ID_WINDOW_TILE_HORZ: mdi_->tileSubWindows(); return true;
    case ID_WINDOW_ARRANGE: ArrangeIcons(); return true;
    case ID_NEXT_PANE: mdi_->activateNextSubWindow(); return true;
    case ID_PREV_PANE: mdi_->activatePreviousSubWindow(); return true;
    case ID_APP_EXIT: close(); return true;
    case ID_FILE_CLOSE:
        if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->close();
        return true;
    default: return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, CommandState& st)
{
    SettingsRecord& s = *settings_;
    auto radio = [&st](bool checked) {
        st.checkable = true;
        st.checked = checked;
        return true;
    };
    if (const RadioGroup* group = FindRadioGroup(id)) {
        const int entry = id - group->first;
        if (group->value == &SettingsRecord::CHARA_CODE)
            st.enabled = SaveCodeEntryState(entry, s.CHARA_CODE, s.NkfState).enabled;
        st.enabled = st.enabled && group->frameSets; // the list styles act on the FTP page
        return radio(s.*group->value == entry);
    }
    if (id >= ID_HELP_MAIL && id <= ID_HELP_TUTORIAL_K) return true;
    if (id == ID_VIEW_TOOLBAR || UserToolbarSet::SlotOf(id) >= 0) return ToolbarCommandState(id, st);
    switch (id) {
    case ID_FTP_CHECK_OVERWRITE: return radio(s.ISCHKOVER == 1);
    case ID_FTP_DOT_VIEW:
        st.enabled = false;
        return radio(s.DOT_VIEW == 1);
    case ID_NEWWIN_ENGINE_IE: return radio(s.GECKO == 0);
    case ID_NEWWIN_ENGINE_GECKO: return radio(s.GECKO == 1);
    case ID_NEWWIN_REALTIME:
        st.enabled = s.GECKO != 1;
        return radio(s.REALTIME == 1);
    case ID_NEWWIN_ALT_R: return radio(s.REALTIME == 0);
    case ID_VIEW_OFFLINE: return radio(OfflineState::Instance().IsOffline());
    case ID_VIEW_STATUS_BAR: return radio(statusBar()->isVisible());
    case ID_VIEW_CUSTOMIZE:
    case ID_USERTAG_EDIT:
    case ID_TOOL_EDIT:
    case ID_TOOL_SITE_CONVERT:
    case ID_GENERAL_OPTIONS:
    case ID_EDITOR_SETTINGS:
    case ID_APP_EXIT: return true;
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
    case ID_FILE_CLOSE: st.enabled = !mdi_->subWindowList().isEmpty(); return true;
    case ID_FILE_SAVE_ALL:
    case ID_VIEW_FOLDER_TREE: st.enabled = false; return true; // no command behind them
    default: break;
    }
    if (id >= ID_TOOL_1 && id <= ID_TOOL_5) {
        // The page view starts the tool; without a page there is nothing to start it with.
        const int n = id - ID_TOOL_1;
        st.text = QString::fromStdString(tools::ToolMenuText(n + 1, s.Tools[static_cast<std::size_t>(n)]));
        st.enabled = ActiveView() != nullptr;
        return true;
    }
    if (id >= ID_USERTAG_1 && id <= ID_USERTAG_20) {
        // The names show on every page; an editing page owns the entries.
        const UserTag& tag = s.UserTags[static_cast<std::size_t>(id - ID_USERTAG_1)];
        st.text = QString::fromStdString(UserTagMenuText(id - ID_USERTAG_1 + 1, tag.Registered != 0, tag.Name));
        return false;
    }
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE5) {
        const int n = id - ID_FILE_MRU_FILE1;
        st.text = QString::fromStdString(RecentFileMenuText(n + 1, s.RecentFiles[static_cast<std::size_t>(n)]));
        return false; // the application object carries the command
    }
    return false;
}

void CMainFrame::ApplyTopMost()
{
    const bool onTop = settings_->TOPMOST == 1;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Changing the flag re-creates the native window: keep its place and size.
    const QRect geometry = this->geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    setGeometry(geometry);
    show();
}

void CMainFrame::OpenHelpLink(int id)
{
    for (const auto& [linkId, address] : HelpLinks()) {
        if (linkId != id) continue;
        if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
            owner_->UserPrompt().Message("起動失敗", PromptIcon::Warning);
        return;
    }
}

void CMainFrame::Cascade()
{
    // QMdiArea's own cascade sizes each window to its widget's size hint, and
    // a page view (panes placed by hand, no layout) has none: every page came
    // out as a bare title bar.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (!sub->isMinimized()) windows << sub;
    if (windows.isEmpty()) return;
    const QSize area = mdi_->viewport()->size();
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first())
                     + style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, windows.first());
    const std::vector<cascade::Rect> rects = cascade::Place(static_cast<int>(windows.size()), area.width(),
                                                            area.height(), step, 320, 240);
    QMdiSubWindow* active = mdi_->activeSubWindow();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const cascade::Rect& r = rects[static_cast<std::size_t>(i)];
        windows[i]->showNormal();
        windows[i]->setGeometry(r.x, r.y, r.w, r.h);
        windows[i]->raise();
    }
    if (active) mdi_->setActiveSubWindow(active);
}

void CMainFrame::ArrangeIcons()
{
    // Minimised page windows line up along the bottom edge of the MDI area.
    int x = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, mdi_->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void CMainFrame::ToggleOffline()
{
    OfflineState& state = OfflineState::Instance();
    state.SetOffline(!state.IsOffline());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The same measure as resize() applies at start: the window without the
    // window manager's frame. Storing the outer size grew the window by the
    // frame at every start. A maximised window keeps its normal size.
    const bool normal = !isMaximized() && !isMinimized() && !isFullScreen();
    const QSize size = normal ? this->size() : normalGeometry().size();
    if (size.isValid() && !size.isEmpty()) {
        settings_->WINDOW_SIZE_X = size.width();
        settings_->WINDOW_SIZE_Y = size.height();
    }
    while (QMdiSubWindow* sub = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : mdi_->currentSubWindow()) {
        auto* view = qobject_cast<CTagloom2View*>(sub->widget());
        if (view && view->PageEditPending()) { // the page as shown: its HTML goes back into the source first
            event->ignore();
            QPointer<CMainFrame> self(this);
            view->TakeEditedSource([self] {
                if (self) self->close();
            });
            return;
        }
        if (view && !view->CanClosePage()) {
            event->ignore();
            return;
        }
        static_cast<CChildFrame*>(sub)->CloseWithoutAsking();
        if (mdi_->subWindowList().contains(sub)) { // closing did not take: keep running
            event->ignore();
            return;
        }
        if (mdi_->subWindowList().isEmpty()) break;
        if (!mdi_->activeSubWindow()) mdi_->setActiveSubWindow(mdi_->subWindowList().last());
    }
    event->accept();
}

void CMainFrame::SetCaption(const QString& caption)
{
    caption_ = caption;
    setWindowTitle(caption);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A maximised page window would add its own title to the main window's;
    // the caption is exactly what the active page set.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != caption_) setWindowTitle(caption_);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    OpenDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void CMainFrame::OpenDroppedFiles(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        owner_->OpenPath(url.toLocalFile().toStdString());
    }
}
