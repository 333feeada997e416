/*
 * Builds and runs one page window. OnInitialUpdate reads the application's pending open mode and
 * path and starts the shared editor library once. It then sets up either a bare FTP page with
 * editor id -1, or an editor laid out by window kind whose id goes to Page, Commands, Search and
 * Inserter. Editor notifications and keys come back through OnEditorMessage and OnEditorKey.
 * OnCommand tries the command router, then the search commands, then its own switch, and
 * OnUpdateCommand enables commands the same way by ViewMode. Modified and TitleText make the
 * caption, which goes out on every change and reaches the main frame title only while this view is
 * active.
 */
#include "editor/ui/Tagloom2View.h"

#include "app/CommandIds.h"
#include "app/FileFilters.h"
#include "app/MenuResources.h"
#include "app/Paths.h"
#include "app/SettingsRecord.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Tagloom2App.h"
#include "editor/CharCodeRules.h"
#include "editor/Cp932.h"
#include "editor/KanjiConverter.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"

#include <QCursor>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// These are the Page.Kind values. Values 0 to 2 come from settings_.WIN_MODE and choose the
// layout; 3 marks the FTP page, which has no editor.
constexpr int kTabKind = 0;
constexpr int kVerticalSplit = 1;
constexpr int kHorizontalSplit = 2;
constexpr int kFtpKind = 3;

// The explicit byte count makes the whole string read as UTF-8, without relying on a terminator.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

CTagloom2View::CTagloom2View(CTagloom2App* app, QWidget* parent)
    : QWidget(parent), Page(app->Settings(), app->UserPrompt()), app_(app), settings_(app->Settings())
{
}

CTagloom2View::~CTagloom2View()
{
    // The FTP page has no editor or preview to release; it only clears the application's record of
    // the open FTP page.
    if (Page.Kind == kFtpKind) {
        app_->FtpPageOpen = false;
        app_->FtpPageFrame = nullptr;
        return;
    }
    // An id below zero means no editor was created.
    if (Page.EditorId >= 0) EdCtl_Destroy(Page.EditorId);
    Page.DeletePreview();
}

bool CTagloom2View::OnInitialUpdate()
{
    // The editor library is started once per settings record; later views skip this.
    if (!settings_.EditorStarted) {
        EdCtl_Startup(100);
        settings_.EditorStarted = true;
    }
    const int openMode = app_->PendingOpen;
    const std::string path = app_->PendingPath;
    // An FTP request overrides the window mode. Otherwise WIN_MODE picks the layout, and a value
    // outside 0..2 falls back to the tab layout.
    const int kind = openMode == FtpPage ? kFtpKind : settings_.WIN_MODE;
    UseGecko = settings_.GECKO == 1;

    if (kind == kFtpKind) {
        Search = std::make_unique<SearchCommands>(this, -1, true, Commands.Bookmarks);
        Page.Initialise(kFtpKind, -1, openMode, "");
        Commands.Initialise(kFtpKind, -1, nullptr);
        Inserter.Initialise(&settings_, kFtpKind, -1);
        return true;
    }

    // The pre-increment gives each new editor an id one past the last one the settings handed out.
    const int id = ++settings_.EditorIdCounter;
    EdCtl_Create(id, this, 0, 0, 0, 0);
    editor_ = EdCtl_GetWindow(id);
    RealTime = settings_.REALTIME == 1;
    BuildLayout(kind >= kTabKind && kind <= kHorizontalSplit ? kind : kTabKind);
    EdCtl_SetFont(id, settings_.Editor.FONT, settings_.Editor.SIZE, 1);
    EdCtl_SetMetric(id, 2, settings_.Editor.GYONO ? 50 : 0, 0);
    // A command-line request is passed to Page as OpenFile. When the page cannot be built, the
    // method stops here, before any handler is connected.
    if (!Page.Initialise(Page.Kind, id, openMode == FromCommandLine ? OpenFile : openMode, path)) return false;

    // Handlers are connected only after the text is loaded, and Initialised is set only after
    // Modified is cleared, so loading never marks the page as changed.
    EdCtl_SetKeyHandler(id, [this](int key, Qt::KeyboardModifiers mods) { return OnEditorKey(key, mods); });
    connect(EdCtl_GetWindow(id), &EditorControl::parentNotify, this, &CTagloom2View::OnEditorMessage);
    connect(EdCtl_GetWindow(id), &QsciScintilla::cursorPositionChanged, this, &CTagloom2View::stateChanged);
    SetTitle(Q(path));
    Modified = false;
    UpdateCaptions();
    Initialised = true;
    Commands.Initialise(Page.Kind, id, nullptr);
    // Search takes Commands.Bookmarks, so it is made after the router has the editor id.
    Search = std::make_unique<SearchCommands>(this, id, false, Commands.Bookmarks);
    Inserter.Initialise(&settings_, Page.Kind, id);
    Inserter.SetDocFolder(paths::FolderOf(Page.TempPath));
    // Split layouts show the preview at once; the tab layout fills it when SetViewMode picks the
    // preview tab.
    if (Page.Kind != kTabKind) RefreshPreview();
    EdCtl_SetFocus(id);
    return true;
}

void CTagloom2View::BuildLayout(int kind)
{
    Page.Kind = kind;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    previewPane_ = new QLabel(this);
    pageEditPane_ = new QLabel(this);
    // Tab and stack indices both run 0 source, 1 preview, 2 page edit, which are the ViewMode
    // numbers.
    if (kind == kTabKind) {
        tabs_ = new QTabBar(this);
        tabs_->addTab(QStringLiteral("ソース編集"));
        tabs_->addTab(QStringLiteral("プレビュー"));
        tabs_->addTab(QStringLiteral("ページ編集"));
        tabs_->setShape(QTabBar::RoundedNorth);
        stack_ = new QStackedWidget(this);
        stack_->addWidget(editor_);
        stack_->addWidget(previewPane_);
        stack_->addWidget(pageEditPane_);
        layout->addWidget(tabs_);
        layout->addWidget(stack_, 1);
        connect(tabs_, &QTabBar::currentChanged, this, &CTagloom2View::SetViewMode);
        return;
    }
    // kVerticalSplit puts the panes side by side and kHorizontalSplit stacks them. A split has no
    // page-edit pane, so that pane stays hidden, and neither pane can be dragged down to nothing.
    split_ = new QSplitter(kind == kVerticalSplit ? Qt::Horizontal : Qt::Vertical, this);
    split_->addWidget(editor_);
    split_->addWidget(previewPane_);
    split_->setChildrenCollapsible(false);
    pageEditPane_->hide();
    layout->addWidget(split_, 1);
}

void CTagloom2View::SetViewMode(int mode)
{
    // Only the tab layout has modes; values outside 0..2 are ignored.
    if (mode < 0 || mode > 2 || Page.Kind != kTabKind) return;
    ViewMode = mode;
    // When the call does not come from the tab bar, setting the index fires currentChanged, which
    // re-enters this method; this check keeps the re-entry from setting it again.
    if (tabs_->currentIndex() != mode) tabs_->setCurrentIndex(mode);
    stack_->setCurrentIndex(mode);
    if (mode == 1) RefreshPreview();
    if (mode == 0) EdCtl_SetFocus(Page.EditorId);
    emit stateChanged();
}

void CTagloom2View::RefreshPreview()
{
    if (Page.Kind == kFtpKind) return;
    Page.WritePreview();
}

void CTagloom2View::OnEditorMessage(int message)
{
    // Real-time preview needs a split layout, Gecko off, RealTime on and initialisation finished.
    if (message == edctl::kMsgTextChanged) {
        if (!UseGecko && (Page.Kind == kVerticalSplit || Page.Kind == kHorizontalSplit) && RealTime && Initialised)
            RefreshPreview();
        if (!Initialised) return;
        // The caption changes only on the first edit after a load or save.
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
    // Tab, with or without Shift, goes to the tag inserter, while Ctrl or Alt leaves it to the
    // editor. A true result keeps the editor from handling the key.
    if (key == Qt::Key_Tab && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        Inserter.InsertTab();
        return true;
    }
    // In split layouts plain Right and Down use the byte-level moves below, which step over CP932
    // double-byte characters and CRLF line ends.
    if (split && key == Qt::Key_Right && mods == Qt::NoModifier) return MoveCaretRight();
    if (split && key == Qt::Key_Down && mods == Qt::NoModifier) return MoveCaretDown();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (mods & Qt::ControlModifier) {
            // Ctrl+Enter is the line-break command whether or not auto-indent is on.
            if (CMainFrame* frame = app_->MainFrame()) frame->DispatchCommand(ID_TAG_LINE_BREAK);
            return true;
        }
        // Plain Enter indents only with auto-indent on. Other Enter keys return false and reach
        // the editor.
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
    // Offsets and columns are treated as 1-based here: the last caret position is length + 1, and
    // a caret at a line's end has column length + 1.
    const int textEnd = EdCtl_GetTextLength(id) + 1;
    // At a line end the caret skips the two CRLF bytes to the next line's start; on the last line
    // it stays.
    if (col2 == EdCtl_GetLineLength(id, line2) + 1) {
        if (line2 < EdCtl_GetLineCount(id)) EdCtl_SetSelectionOffsets(id, start + 2, start + 2);
        return true; // at the very end of the text the caret stays
    }
    std::string next;
    // Selecting up to two bytes is only a way to read them, and the selection is replaced right
    // after. Before a CP932 lead/trail pair the caret moves 2, otherwise 1, never past textEnd.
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
    // Adding currentLength + 2 crosses the rest of the line and its CRLF at the same column.
    // Example: line start 10, col1 5 (start 14), current length 6. With next length 8 the caret
    // goes to 14+6+2 = 22; with next length 2 it goes to 10+6+2+2 = 20, the end of that line.
    if (nextLength >= col1 - 1) caret = start + currentLength + 2;
    else caret = (start - (col1 - 1)) + currentLength + 2 + nextLength;
    EdCtl_SetSelectionOffsets(id, caret, caret);
    return true;
}

bool CTagloom2View::AutoIndentEnter()
{
    const int id = Page.EditorId;
    // With a selection the key goes back to the editor unchanged.
    if (EdCtl_GetSelection(id, nullptr, nullptr, nullptr, nullptr) != edctl::kOnlyCaret) return false;
    const std::string line = EdCtl_GetLineText(id, EdCtl_GetCaretLine(id));
    // This copies the leading tabs and spaces of the whole caret line, wherever the caret sits in
    // it. A line starting with a tab and two spaces inserts CRLF followed by the same three
    // characters.
    std::size_t n = 0;
    while (n < line.size() && (line[n] == '\t' || line[n] == ' ')) ++n;
    EdCtl_ReplaceSelection(id, "\r\n" + line.substr(0, n));
    return true;
}

bool CTagloom2View::Save()
{
    if (Page.Kind == kFtpKind) return false;
    // A page with no path yet goes through the dialog.
    if (Page.FilePath.empty()) return SaveAs();
    // On a failed write Modified stays set and the title keeps its star.
    if (!Page.WriteFile(Page.FilePath)) return false;
    Modified = false;
    SetTitle(Q(Page.FilePath));
    return true;
}

bool CTagloom2View::SaveAs()
{
    if (Page.Kind == kFtpKind) return false;
    FileDialogOptions options;
    options.title = "名前を付けて保存";
    options.startFolder = paths::FolderOf(Page.TempPath);
    options.defaultName = "新規ページ";
    options.defaultExtension = "html";
    options.filter = filefilters::kPages;
    options.confirmOverwrite = true;
    const auto path = app_->UserPrompt().ChooseSaveFile(options);
    if (!path) return false;
    if (!Page.WriteFile(*path)) return false;
    Page.MoveTo(*path);
    // TempPath is read after MoveTo, so the inserter gets whatever folder it holds for the moved
    // page.
    Inserter.SetDocFolder(paths::FolderOf(Page.TempPath));
    RefreshPreview();
    Modified = false;
    SetTitle(Q(Page.FilePath));
    return true;
}

bool CTagloom2View::CanClosePage()
{
    // The FTP page and an unchanged page close without a question.
    if (Page.Kind == kFtpKind || !Modified) return true;
    const std::string question = TitleText.toUtf8().toStdString() + "\nが変更されています。保存しますか？";
    switch (app_->UserPrompt().YesNoCancel(question)) {
    case PromptAnswer::Cancel: return false;
    case PromptAnswer::No: return true;
    // Yes closes only when saving succeeds, so a cancelled Save As keeps the page open.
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
    // The whole text is converted from its detected code to CP932 and replaces the editor
    // contents.
    const std::string converted =
        CKanjiConverter(settings_.NkfState).ConvertToCp932Detected(EdCtl_GetText(Page.EditorId));
    EdCtl_SelectAll(Page.EditorId);
    EdCtl_ReplaceSelection(Page.EditorId, converted);
    RefreshPreview();
}

bool CTagloom2View::OnSearchCommand(int id)
{
    if (!Search) return false;
    // Each run of five ids maps onto bookmark slots 0..4.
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

bool CTagloom2View::OnCommand(int id)
{
    if (Commands.Run(id, ViewMode)) return true;
    if (OnSearchCommand(id)) return true;
    switch (id) {
    case ID_FILE_SAVE:
        // These commands run only on the source tab of an editing page, yet the id counts as
        // handled either way.
        if (Page.Kind != kFtpKind && ViewMode == 0) Save();
        return true;
    case ID_FILE_SAVE_AS:
        if (Page.Kind != kFtpKind && ViewMode == 0) SaveAs();
        return true;
    case ID_FILE_RELOAD_SJIS:
        // The FTP page also passes this test, so ReloadAsSjis can show its warning.
        if (ReloadAsSjisEnabled(true, Page.Kind == kFtpKind, ViewMode, settings_.NkfState) || Page.Kind == kFtpKind)
            ReloadAsSjis();
        return true;
    case ID_TAG_LINE_BREAK: Inserter.LineBreak(ViewMode); return true;
    case ID_PREVIEW_REFRESH: RefreshPreview(); return true;
    default: return false;
    }
}

bool CTagloom2View::OnUpdateCommand(int id, CommandState& state)
{
    if (OnUpdateSearchCommand(id, state)) return true;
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
    case ID_FILE_SAVE_AS: state.enabled = editing && ViewMode == 0; return true;
    case ID_FILE_RELOAD_SJIS:
        state.enabled = ReloadAsSjisEnabled(true, !editing, ViewMode, settings_.NkfState);
        return true;
    // The line break is off on the preview tab.
    case ID_TAG_LINE_BREAK: state.enabled = editing && ViewMode != 1; return true;
    case ID_PREVIEW_REFRESH: state.enabled = editing; return true;
    default: return false;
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
    // Every view sends captionChanged, but the window title follows only the active view;
    // ShowCaptionInMainFrame sets it without that check.
    emit captionChanged(Caption());
    CMainFrame* frame = app_->MainFrame();
    if (frame && frame->ActiveView() == this) frame->setWindowTitle(Caption());
}

void CTagloom2View::ShowCaptionInMainFrame()
{
    if (CMainFrame* frame = app_->MainFrame()) frame->setWindowTitle(Caption());
}

QString CTagloom2View::CaretPositionText() const
{
    if (Page.EditorId < 0) return {};
    int line1, col1, line2, col2;
    EdCtl_GetSelection(Page.EditorId, &line1, &col1, &line2, &col2);
    // The position shown is the selection end, line before column.
    return QStringLiteral("%1 行, %2 列").arg(line2).arg(col2);
}
