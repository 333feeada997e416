#include "page/ui/Tagloom2View.h"

#include "base/CommandIds.h"
#include "app/FileFilters.h"
#include "base/MenuResources.h"
#include "base/Paths.h"
#include "app/ExternalTools.h"
#include "base/SettingsRecord.h"
#include "app/ui/ToolLauncher.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Tagloom2App.h"
#include "editor/CharCodeRules.h"
#include "base/Cp932.h"
#include "editor/KanjiConverter.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/EditorSettingsApply.h"
#include "ftp/ui/FtpPanel.h"

#include "html/ui/PageEditBridge.h"
#include "preview/PaneLayout.h"
#include "preview/ui/GeckoRenderer.h"
#include "preview/ui/PagePanes.h"
#include "preview/ui/BrowserPane.h"

#include <QCursor>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kTabKind = 0;
constexpr int kVerticalSplit = 1;
constexpr int kHorizontalSplit = 2;
constexpr int kFtpKind = 3;
// Real-time refresh runs once per pass of the event loop; while the browser
// is still loading, its Refresh folds further requests into one more load.
constexpr int kRealTimeRefreshMs = 0;

} // namespace

CTagloom2View::CTagloom2View(CTagloom2App* app, QWidget* parent)
    : QWidget(parent), Page(app->Settings(), app->UserPrompt()), app_(app), settings_(app->Settings())
{
}

CTagloom2View::~CTagloom2View()
{
    if (Page.Kind == kFtpKind) {
        app_->FtpPageOpen = false;
        app_->FtpPageFrame = nullptr;
        return;
    }
    if (Page.EditorId >= 0) EdCtl_Destroy(Page.EditorId);
    Page.DeletePreview();
}

bool CTagloom2View::OnInitialUpdate()
{
    if (!settings_.EditorStarted) {
        EdCtl_Startup(100);
        settings_.EditorStarted = true;
    }
    const int openMode = app_->PendingOpen;
    const std::string path = app_->PendingPath;
    const int kind = openMode == FtpPage ? kFtpKind : settings_.WIN_MODE;
    // Every page looks for the second engine again, so one installed while
    // the program runs is found; without it pages use WebEngine. The look
    // runs Firefox, which takes longer than the rest of start-up: only a page
    // that is to use it waits; for the others the main frame looks once the
    // page is up.
    if (settings_.GECKO == 1) {
        settings_.GeckoAvailable = GeckoRenderer::GeckoAvailable();
        if (!settings_.GeckoAvailable) settings_.GECKO = 0;
    }
    UseGecko = settings_.GECKO == 1;

    if (kind == kFtpKind) {
        Search = std::make_unique<SearchCommands>(this, -1, true, Commands.Bookmarks);
        Page.Initialise(kFtpKind, -1, openMode, "");
        Commands.Initialise(kFtpKind, -1, nullptr);
        Inserter.Initialise(&settings_, kFtpKind, -1);
        BuildFtpPage();
        return true;
    }

    const int id = settings_.NewEditorId();
    EdCtl_Create(id, this, 0, 0, 0, 0);
    editor_ = EdCtl_GetWindow(id);
    RealTime = settings_.REALTIME == 1;
    realTimeRefresh_ = new QTimer(this);
    realTimeRefresh_->setSingleShot(true);
    realTimeRefresh_->setInterval(kRealTimeRefreshMs);
    connect(realTimeRefresh_, &QTimer::timeout, this, [this] { RefreshPreview(true); });
    BuildLayout(kind >= kTabKind && kind <= kHorizontalSplit ? kind : kTabKind);
    ApplyEditorSettings(id, settings_.Editor, settings_.GetSettingFolder());
    if (!Page.Initialise(Page.Kind, id, openMode == FromCommandLine ? OpenFile : openMode, path)) return false;

    EdCtl_SetKeyHandler(id, [this](int key, Qt::KeyboardModifiers mods) { return OnEditorKey(key, mods); });
    connect(EdCtl_GetWindow(id), &EditorControl::parentNotify, this, &CTagloom2View::OnEditorMessage);
    connect(EdCtl_GetWindow(id), &QsciScintilla::cursorPositionChanged, this, &CTagloom2View::stateChanged);
    SetTitle(QString::fromStdString(path));
    Modified = false;
    UpdateCaptions();
    Initialised = true;
    Commands.Initialise(Page.Kind, id, [this](int idm) { RunBrowserCommand(idm); });
    Search = std::make_unique<SearchCommands>(this, id, false, Commands.Bookmarks);
    Search->pageEditFind = [this] { ShowPageFindBar(); };
    Inserter.Initialise(&settings_, Page.Kind, id, Bridge);
    Inserter.SetDocFolder(Page.Folder);
    Inserter.SetPrompt(&app_->UserPrompt());
    Inserter.SetDialogHost(this, [this](QDialog& dialog) {
        CMainFrame* frame = app_->MainFrame();
        return frame ? frame->ExecDialog(dialog) : dialog.exec();
    });
    // Page initialisation wrote the preview file; the browser loads it now.
    Panes->ShowPreview(Page.TempPath, false);
    EdCtl_SetFocus(id);
    return true;
}

void CTagloom2View::BuildLayout(int kind)
{
    Page.Kind = kind;
    Panes = new PagePanes(this);
    Panes->Build(static_cast<preview::LayoutKind>(kind), editor_, UseGecko, RealTime);
    Panes->ApplyTabLooks(settings_.TABSTYLE, settings_.TABCOLOR, settings_.TABICONS);
    Bridge = new PageEditBridge(Panes->EditBrowser, this);
    connect(Bridge, &PageEditBridge::documentEdited, this, &CTagloom2View::OnPageEdited);
    connect(Panes, &PagePanes::tabChanged, this, &CTagloom2View::OnTabChanged);
    Panes->Place();
}

void CTagloom2View::BuildFtpPage()
{
    Page.Kind = kFtpKind;
    Ftp = new FtpPanel(settings_, app_->UserPrompt(), this);
    Ftp->setGeometry(rect());
    Ftp->ExecDialog = [this](QDialog& dialog) {
        CMainFrame* frame = app_->MainFrame();
        return frame ? frame->ExecDialog(dialog) : dialog.exec();
    };
    connect(Ftp, &FtpPanel::StateChanged, this, &CTagloom2View::stateChanged);
    connect(Ftp, &FtpPanel::OpenPagesRequested, this, [this](const QStringList& paths) {
        std::vector<std::string> names;
        for (const QString& path : paths) names.push_back(path.toStdString());
        app_->OpenPages(names);
    });
    connect(Ftp, &FtpPanel::ContextMenuRequested, this, [this](const QString& name, const QPoint& at) {
        if (CMainFrame* frame = app_->MainFrame()) frame->ShowContextMenu(name, at);
    });
    SetTitle(QStringLiteral("FTP"));
    Initialised = true;
}

void CTagloom2View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Panes) Panes->Place();
    if (Ftp) Ftp->setGeometry(rect());
}

void CTagloom2View::SetViewMode(int mode)
{
    if (mode < 0 || mode > 2 || Page.Kind != kTabKind || mode == ViewMode) return;
    OnTabChanged(mode);
}

void CTagloom2View::OnTabChanged(int tab)
{
    if (tabSwitchPending_ || tab == ViewMode) {
        Panes->ShowMode(ViewMode); // keep the tab row in step while a switch is under way
        return;
    }
    const preview::TabSwitchPlan plan = preview::PlanTabSwitch(ViewMode, tab);
    if (plan.takeSourceFromEditBrowser) {
        // The browser hands its document over asynchronously; the switch
        // finishes when the source is back in the editor.
        tabSwitchPending_ = true;
        Bridge->GetDocumentSource([this, tab](bool ok, const std::string& source) {
            if (ok) {
                EdCtl_SelectAll(Page.EditorId);
                EdCtl_ReplaceSelectionUnicode(Page.EditorId, source);
            }
            pageEdited_ = false;
            RefreshPreview();
            tabSwitchPending_ = false;
            FinishTabSwitch(tab);
        });
        return;
    }
    if (plan.writePreview) RefreshPreview();
    if (plan.navigateEditBrowser) Panes->NavigateEditBrowser(Page.TempPath);
    FinishTabSwitch(tab);
}

void CTagloom2View::FinishTabSwitch(int tab)
{
    if (ViewMode == 2 && tab != 2) Bridge->SetDesignMode(false);
    ViewMode = tab;
    Panes->ShowMode(tab);
    if (pageFindBar_) pageFindBar_->hide();
    if (tab == 0) {
        EdCtl_SetFocus(Page.EditorId);
    } else if (tab == 1) {
        Panes->IeBrowser->setFocus();
        if (!Panes->UseGecko) Panes->IeBrowser->Refresh();
    } else {
        Panes->EditBrowser->setFocus();
        Bridge->SetDesignMode(true);
    }
    emit stateChanged();
}

void CTagloom2View::OnPageEdited()
{
    if (ViewMode != 2) return;
    pageEdited_ = true;
    if (!Modified) {
        Modified = true;
        UpdateCaptions();
    }
    emit stateChanged();
}

void CTagloom2View::TakeEditedSource(std::function<void()> then)
{
    if (!PageEditPending()) {
        if (then) then();
        return;
    }
    if (takingSource_) return;
    takingSource_ = true;
    QPointer<CTagloom2View> self(this);
    Bridge->GetDocumentSource([self, then = std::move(then)](bool ok, const std::string& source) {
        if (!self) return;
        if (ok && self->ViewMode == 2) {
            EdCtl_SelectAll(self->Page.EditorId);
            EdCtl_ReplaceSelectionUnicode(self->Page.EditorId, source);
        }
        self->pageEdited_ = false;
        self->takingSource_ = false;
        if (then) then();
    });
}

void CTagloom2View::RefreshPreview(bool refreshOnly)
{
    if (Page.Kind == kFtpKind || !Panes) return;
    if (Page.WritePreview()) Panes->ShowPreview(Page.TempPath, refreshOnly);
}

void CTagloom2View::RunBrowserCommand(int idm)
{
    if (idm == IDM_COPY) Bridge->Copy();
    else if (idm == IDM_CUT) Bridge->Cut();
    else Bridge->ExecCommand(idm, 3, 0);
}

void CTagloom2View::ShowPageFindBar()
{
    // The page-editing tab searches with the browser's own find.
    if (!pageFindBar_) {
        pageFindBar_ = new QLineEdit(this);
        pageFindBar_->setPlaceholderText(QStringLiteral("検索"));
        pageFindBar_->setClearButtonEnabled(true);
        connect(pageFindBar_, &QLineEdit::returnPressed, this,
                [this] { Panes->EditBrowser->FindText(pageFindBar_->text()); });
        connect(pageFindBar_, &QLineEdit::textChanged, this,
                [this](const QString& text) { Panes->EditBrowser->FindText(text); });
    }
    const QRect area = Panes->EditBrowser->geometry();
    pageFindBar_->setGeometry(area.right() - 260, area.top() + 4, 250, pageFindBar_->sizeHint().height());
    pageFindBar_->show();
    pageFindBar_->raise();
    pageFindBar_->setFocus();
    pageFindBar_->selectAll();
}

void CTagloom2View::OnEditorMessage(int message)
{
    if (message == edctl::kMsgTextChanged) {
        // Real-time refresh: a burst of keystrokes is folded into one write
        // and reload, and the last one always follows the latest text.
        if (preview::RefreshOnEditorChange(static_cast<preview::LayoutKind>(Page.Kind), UseGecko, RealTime,
                                           Initialised)
            && !realTimeRefresh_->isActive())
            realTimeRefresh_->start();
        if (!Initialised) return;
        if (!Modified) {
            Modified = true;
            UpdateCaptions();
        }
        emit stateChanged();
    } else if (message == edctl::kMsgContextMenu) {
        if (CMainFrame* frame = app_->MainFrame())
            frame->ShowContextMenu(QString::fromUtf8(menus::kEditorContextMenuName), QCursor::pos());
    }
}

bool CTagloom2View::OnEditorKey(int key, Qt::KeyboardModifiers mods)
{
    const bool split = Page.Kind == kVerticalSplit || Page.Kind == kHorizontalSplit;
    if (key == Qt::Key_Tab && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        Inserter.InsertTab();
        return true;
    }
    if (split && key == Qt::Key_Right && mods == Qt::NoModifier) return MoveCaretRight();
    if (split && key == Qt::Key_Down && mods == Qt::NoModifier) return MoveCaretDown();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (mods & Qt::ControlModifier) {
            // Ctrl+Enter is the line-break command whether or not auto-indent is on.
            if (CMainFrame* frame = app_->MainFrame()) frame->DispatchCommand(ID_TAG_LINE_BREAK);
            return true;
        }
        if (settings_.AUTINDENT && mods == Qt::NoModifier) return AutoIndentEnter();
    }
    return false;
}

bool CTagloom2View::MoveCaretRight()
{
    const int id = Page.EditorId;
    int line1, col1, line2, col2, start, end;
    EdCtl_GetSelection(id, &line1, &col1, &line2, &col2);
    EdCtl_GetSelectionOffsets(id, &start, &end);
    const int textEnd = EdCtl_GetTextLength(id) + 1;
    if (col2 == EdCtl_GetLineLength(id, line2) + 1) {
        if (line2 < EdCtl_GetLineCount(id)) EdCtl_SetSelectionOffsets(id, start + 2, start + 2);
        return true; // at the very end of the text the caret stays
    }
    std::string next;
    EdCtl_SetSelectionOffsets(id, end, std::min(end + 2, textEnd));
    EdCtl_GetSelectedText(id, next);
    const bool doubleByte = next.size() == 2
                            && cp932::IsDoubleByteChar(static_cast<unsigned char>(next[0]),
                                                       static_cast<unsigned char>(next[1]));
    const int caret = std::min(end + (doubleByte ? 2 : 1), textEnd);
    EdCtl_SetSelectionOffsets(id, caret, caret);
    return true;
}

bool CTagloom2View::MoveCaretDown()
{
    const int id = Page.EditorId;
    int line1, col1, line2, col2, start, end;
    EdCtl_GetSelection(id, &line1, &col1, &line2, &col2);
    EdCtl_GetSelectionOffsets(id, &start, &end);
    if (line2 >= EdCtl_GetLineCount(id)) return true;
    const int currentLength = EdCtl_GetLineLength(id, line1);
    const int nextLength = EdCtl_GetLineLength(id, line1 + 1);
    int caret;
    if (nextLength >= col1 - 1) caret = start + currentLength + 2;
    else caret = (start - (col1 - 1)) + currentLength + 2 + nextLength;
    EdCtl_SetSelectionOffsets(id, caret, caret);
    return true;
}

bool CTagloom2View::AutoIndentEnter()
{
    const int id = Page.EditorId;
    if (EdCtl_GetSelection(id, nullptr, nullptr, nullptr, nullptr) != edctl::kOnlyCaret) return false;
    const std::string line = EdCtl_GetLineText(id, EdCtl_GetCaretLine(id));
    std::size_t n = 0;
    while (n < line.size() && (line[n] == '\t' || line[n] == ' ')) ++n;
    EdCtl_ReplaceSelection(id, "\r\n" + line.substr(0, n));
    return true;
}

bool CTagloom2View::Save()
{
    if (Page.Kind == kFtpKind) return false;
    if (Page.FilePath.empty()) return SaveAs();
    if (!Page.WriteFile(Page.FilePath)) return false;
    Modified = false;
    SetTitle(QString::fromStdString(Page.FilePath));
    return true;
}

bool CTagloom2View::SaveAs()
{
    if (Page.Kind == kFtpKind) return false;
    FileDialogOptions options;
    options.title = "名前を付けて保存";
    options.startFolder = Page.Folder;
    options.defaultName = "新規ページ";
    options.defaultExtension = "html";
    options.filter = filefilters::kPages;
    options.confirmOverwrite = true;
    const auto path = app_->UserPrompt().ChooseSaveFile(options);
    if (!path) return false;
    if (!Page.WriteFile(*path)) return false;
    Page.MoveTo(*path);
    Inserter.SetDocFolder(Page.Folder);
    RefreshPreview();
    // The page-editing browser follows the page to its new place.
    if (ViewMode == 2) Panes->NavigateEditBrowser(Page.TempPath);
    Modified = false;
    SetTitle(QString::fromStdString(Page.FilePath));
    return true;
}

bool CTagloom2View::CanClosePage()
{
    if (Page.Kind == kFtpKind || !Modified) return true;
    const std::string question = TitleText.toStdString() + "\nが変更されています。保存しますか？";
    switch (app_->UserPrompt().YesNoCancel(question)) {
    case PromptAnswer::Cancel: return false;
    case PromptAnswer::No: return true;
    case PromptAnswer::Yes: return Save();
    }
    return false;
}

void CTagloom2View::ReloadAsSjis()
{
    if (Page.Kind == kFtpKind) {
        app_->UserPrompt().Message("アクティブウィンドウがFTPです", PromptIcon::Warning);
        return;
    }
    Page.ReloadDetected();
    RefreshPreview();
    emit stateChanged();
}

bool CTagloom2View::OnSearchCommand(int id)
{
    if (!Search) return false;
    if (id >= ID_BOOKMARK_SET1 && id <= ID_BOOKMARK_SET5) Search->OnSetBookmark(id - ID_BOOKMARK_SET1, ViewMode);
    else if (id >= ID_BOOKMARK_GO1 && id <= ID_BOOKMARK_GO5) Search->OnGoToBookmark(id - ID_BOOKMARK_GO1, ViewMode);
    else if (id == ID_EDIT_FIND) Search->OnFind(ViewMode);
    else if (id == ID_EDIT_REPLACE) {
        if (Search->ReplaceEnabled(ViewMode)) Search->OnReplace();
    } else if (id == ID_EDIT_JUMP) Search->OnJump(ViewMode);
    else return false;
    return true;
}

bool CTagloom2View::OnUpdateSearchCommand(int id, CommandState& state)
{
    if (!Search) return false;
    if (id >= ID_BOOKMARK_GO1 && id <= ID_BOOKMARK_GO5)
        state.enabled = Search->GoToBookmarkEnabled(id - ID_BOOKMARK_GO1, ViewMode);
    else if ((id >= ID_BOOKMARK_SET1 && id <= ID_BOOKMARK_SET5) || id == ID_EDIT_REPLACE || id == ID_EDIT_JUMP)
        state.enabled = Search->ReplaceEnabled(ViewMode);
    else if (id == ID_EDIT_FIND) state.enabled = Search->FindEnabled(ViewMode);
    else return false;
    return true;
}

bool CTagloom2View::OnPreviewCommand(int id)
{
    if (!Panes) return false;
    const bool split = Page.Kind == kVerticalSplit || Page.Kind == kHorizontalSplit;
    switch (id) {
    case ID_PREVIEW_REFRESH:
        if (split) RefreshPreview(true);
        return true;
    case ID_PAGE_APPLY_EDITOR_SETTINGS:
        if (CanApplyEditorSettings(Page.Kind == kFtpKind, ViewMode))
            ApplyEditorSettings(Page.EditorId, settings_.Editor, settings_.GetSettingFolder());
        return true;
    case ID_PAGE_ENGINE_IE:
        UseGecko = false;
        Panes->ShowEngine(false);
        RefreshPreview();
        return true;
    case ID_PAGE_ENGINE_GECKO:
        if (!settings_.GeckoAvailable) {
            app_->UserPrompt().Message("Gecko がインストールされていません", PromptIcon::Warning);
            return true;
        }
        RealTime = false; // the second engine refreshes on Alt+R only
        Panes->RealTime = false;
        UseGecko = true;
        Panes->ShowEngine(true);
        RefreshPreview();
        return true;
    case ID_PAGE_REALTIME:
    case ID_PAGE_ALT_R:
        RealTime = id == ID_PAGE_REALTIME;
        Panes->RealTime = RealTime;
        RefreshPreview();
        return true;
    default: return false;
    }
}

bool CTagloom2View::OnUpdatePreviewCommand(int id, CommandState& state)
{
    const preview::EngineMenuState menu =
        preview::EngineMenu(static_cast<preview::LayoutKind>(Page.Kind), ViewMode, UseGecko, RealTime);
    state.checkable = true;
    switch (id) {
    case ID_PAGE_ENGINE_IE: state.enabled = menu.ieEnabled; state.checked = menu.ieChecked; return true;
    case ID_PAGE_ENGINE_GECKO: state.enabled = menu.geckoEnabled; state.checked = menu.geckoChecked; return true;
    case ID_PAGE_REALTIME: state.enabled = menu.realTimeEnabled; state.checked = menu.realTimeChecked; return true;
    case ID_PAGE_ALT_R: state.enabled = menu.altREnabled; state.checked = menu.altRChecked; return true;
    case ID_PAGE_APPLY_EDITOR_SETTINGS:
        state.checkable = false;
        state.enabled = CanApplyEditorSettings(Page.Kind == kFtpKind, ViewMode);
        return true;
    case ID_PREVIEW_REFRESH:
        state.checkable = false;
        state.enabled = Page.Kind == kVerticalSplit || Page.Kind == kHorizontalSplit;
        return true;
    default: state.checkable = false; return false;
    }
}

bool CTagloom2View::OnCommand(int id)
{
    if (Ftp && Ftp->OnCommand(id)) return true;
    if (Commands.Run(id, ViewMode)) return true;
    if (OnSearchCommand(id)) return true;
    if (OnSaveFormatCommand(id)) return true;
    switch (id) {
    // On the page-editing tab the page as shown is saved: its HTML comes
    // back into the source first.
    case ID_FILE_SAVE:
        if (Page.Kind != kFtpKind && ViewMode != 1) TakeEditedSource([this] { Save(); });
        return true;
    case ID_FILE_SAVE_AS:
        if (Page.Kind != kFtpKind && ViewMode != 1) TakeEditedSource([this] { SaveAs(); });
        return true;
    case ID_FILE_RELOAD_SJIS:
        if (ReloadAsSjisEnabled(true, Page.Kind == kFtpKind, ViewMode, settings_.NkfState) || Page.Kind == kFtpKind)
            ReloadAsSjis();
        return true;
    default:
        if (id >= ID_TOOL_1 && id <= ID_TOOL_5) {
            LaunchTool(id - ID_TOOL_1);
            return true;
        }
        return Inserter.RunCommand(id, ViewMode) || OnPreviewCommand(id);
    }
}

// The tool sees the text as it is in the editor now, through the preview
// file; the FTP page has no page to give it.
void CTagloom2View::LaunchTool(int index)
{
    const ToolEntry& tool = settings_.Tools[static_cast<std::size_t>(index)];
    if (!tools::IsRegistered(tool)) return;
    std::optional<std::string> page;
    if (Page.Kind != kFtpKind) {
        RefreshPreview(true);
        page = Page.TempPath;
    }
    StartTool(tool, page, app_->UserPrompt());
}

// The save code and line end entries show and change the active page's own;
// without an editing page the main frame shows the settings' defaults.
bool CTagloom2View::OnSaveFormatCommand(int id)
{
    if (Page.Kind == kFtpKind) return false;
    if (id >= ID_CODE_SJIS && id <= ID_CODE_UNICODE) Page.SetSaveCode(id - ID_CODE_SJIS);
    else if (id >= ID_BR_CRLF && id <= ID_BR_LF) Page.SetLineBreak(id - ID_BR_CRLF);
    else return false;
    emit stateChanged();
    return true;
}

bool CTagloom2View::OnUpdateSaveFormatCommand(int id, CommandState& state)
{
    if (Page.Kind == kFtpKind) return false;
    if (id >= ID_CODE_SJIS && id <= ID_CODE_UNICODE) {
        const EntryState e = SaveCodeEntryState(id - ID_CODE_SJIS, Page.Format.charaCode, settings_.NkfState);
        state.enabled = e.enabled;
        state.checked = e.checked;
    } else if (id >= ID_BR_CRLF && id <= ID_BR_LF) {
        state.checked = Page.Format.lineBreak == id - ID_BR_CRLF;
    } else {
        return false;
    }
    state.checkable = true;
    return true;
}

bool CTagloom2View::OnUpdateCommand(int id, CommandState& state)
{
    if (Ftp && Ftp->OnUpdateCommand(id, state)) return true;
    if (OnUpdateSearchCommand(id, state)) return true;
    if (OnUpdateSaveFormatCommand(id, state)) return true;
    const bool editing = Page.Kind != kFtpKind;
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_DELETE:
    case ID_EDIT_SELECT_ALL: state.enabled = Commands.Enabled(ViewMode); return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS: state.enabled = editing && ViewMode != 1; return true;
    case ID_FILE_RELOAD_SJIS:
        state.enabled = ReloadAsSjisEnabled(true, !editing, ViewMode, settings_.NkfState);
        return true;
    default: return Inserter.UpdateCommand(id, ViewMode, state) || OnUpdatePreviewCommand(id, state);
    }
}

void CTagloom2View::SetTitle(const QString& title)
{
    TitleText = title;
    UpdateCaptions();
}

QString CTagloom2View::Caption() const
{
    return Modified ? TitleText + QStringLiteral(" *") : TitleText;
}

void CTagloom2View::UpdateCaptions()
{
    emit captionChanged(Caption());
    CMainFrame* frame = app_->MainFrame();
    if (frame && frame->ActiveView() == this) frame->SetCaption(Caption());
}

void CTagloom2View::ShowCaptionInMainFrame()
{
    if (CMainFrame* frame = app_->MainFrame()) frame->SetCaption(Caption());
}

QString CTagloom2View::CaretPositionText() const
{
    if (Page.EditorId < 0) return {};
    int line1, col1, line2, col2;
    EdCtl_GetSelection(Page.EditorId, &line1, &col1, &line2, &col2);
    return QStringLiteral("%1 行, %2 列").arg(line2).arg(col2);
}
