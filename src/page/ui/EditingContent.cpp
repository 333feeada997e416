#include "page/ui/EditingContent.h"

#include "base/CommandIds.h"
#include "base/FileFilters.h"
#include "base/MenuResources.h"
#include "base/Prompt.h"
#include "base/SettingsRecord.h"
#include "base/ui/SoonCall.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/EditorSettingsApply.h"
#include "check/ui/CheckMarks.h"
#include "check/ui/SourceChecks.h"
#include "html/EditedSource.h"
#include "html/ui/PageEditBridge.h"
#include "page/ui/PageRequest.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/PagePanes.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
// Up to this size the live preview's refresh starts before the editor
// repaints (a few milliseconds of work at 300 KB); above it, after.
constexpr std::size_t kRefreshBeforePaintLimit = 512 * 1024;
} // namespace

EditingContent::EditingContent(SettingsRecord& settings, Prompt& prompt, DialogRunner execDialog, bool useGecko,
                               QWidget* parent)
    : PageContent(parent), UseGecko(useGecko), Page(settings, prompt), settings_(settings), prompt_(prompt),
      execDialog_(std::move(execDialog))
{
}

EditingContent::~EditingContent()
{
    if (Page.EditorId >= 0) EdCtl_Destroy(Page.EditorId);
    Page.DeletePreview();
}

bool EditingContent::Initialise(preview::LayoutKind layout, int openMode, const std::string& path)
{
    if (!settings_.EditorStarted) {
        EdCtl_Startup(100);
        settings_.EditorStarted = true;
    }
    const int id = settings_.NewEditorId();
    EdCtl_Create(id, this, 0, 0, 0, 0);
    // The editor takes its place above its 検証 pane.
    Checks = new SourceChecks(EdCtl_GetWindow(id), [this] { return settings_.IS_SMALL != 0; }, settings_.NkfState, this);
    connect(Checks, &SourceChecks::placeRequested, this, &PageContent::placeRequested);
    editor_ = Checks->Widget();
    RealTime = settings_.REALTIME == 1;
    // Real-time refresh runs as soon as the edit is done, before the editor
    // repaints: the patch is on its way while the window paints. While the
    // browser is still busy, it folds further requests into one more.
    realTimeRefresh_ = new SoonCall([this] { RefreshPreview(true); }, this);
    BuildLayout(layout);
    ApplyEditorSettings(id, settings_.Editor, settings_.GetSettingFolder());
    if (!Page.Initialise(layout, id, openMode == FromCommandLine ? OpenFile : openMode, path)) return false;

    EdCtl_SetKeyHandler(id, [this](int key, Qt::KeyboardModifiers mods) { return OnEditorKey(key, mods); });
    connect(EdCtl_GetWindow(id), &EditorControl::parentNotify, this, &EditingContent::OnEditorMessage);
    // Pictures dropped on the source go in as <img> tags; other files open as pages.
    EdCtl_GetWindow(id)->SetFileDropHandler([this](const QStringList& files, bool drop) {
        std::vector<std::string> names;
        for (const QString& file : files) names.push_back(file.toStdString());
        if (!drop) return std::all_of(names.begin(), names.end(), TagInserter::IsImageFile);
        return Inserter.InsertImageFiles(names);
    });
    connect(EdCtl_GetWindow(id), &EditorControl::caretMoved, this, &EditingContent::stateChanged);
    TextTools.Initialise(id);
    TextTools.SetStrayCount(Page.OriginStrays); // counted as the page was decoded
    connect(&TextTools, &TextToolCommands::countChanged, this, &EditingContent::stateChanged);
    SetTitle(QString::fromStdString(path));
    Modified = false;
    emit captionChanged(Caption());
    Initialised = true;
    // Another program may have changed the file while the user was away.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) QMetaObject::invokeMethod(this, &EditingContent::CheckFileOnDisk, Qt::QueuedConnection);
    });
    Commands.Initialise(id, [this](int idm) { RunBrowserCommand(idm); });
    Search = std::make_unique<SearchCommands>(this, id, false, Commands.Bookmarks);
    Search->pageEditFind = [this] { ShowPageFindBar(); };
    Inserter.Initialise(&settings_, id, Bridge);
    Inserter.SetDocFolder(Page.Folder);
    Inserter.SetPrompt(&prompt_);
    Inserter.SetDialogHost(this, execDialog_);
    ConnectPreview();
    // Page initialisation wrote the preview file; the browser loads it now.
    // The editor holds the text as it was read (none on a new page).
    Panes->ShowPreview(Page.TempPath, false, &Page.Origin.utf8);
    EdCtl_SetFocus(id);
    Checks->CheckOnceShown();
    return true;
}

void EditingContent::GoToPlace(int line, int column)
{
    if (ViewMode != preview::kViewSource) SetViewMode(preview::kViewSource);
    checkmarks::GoTo(*EdCtl_GetWindow(Page.EditorId), line, column);
}

void EditingContent::BuildLayout(preview::LayoutKind layout)
{
    layout_ = layout;
    Page.Kind = layout;
    Panes = new PagePanes(this);
    Panes->Build(layout, editor_, UseGecko, RealTime);
    Panes->ApplyTabLooks(settings_.TABSTYLE, settings_.TABCOLOR, settings_.TABICONS);
    Bridge = new PageEditBridge(Panes->EditBrowser, this);
    connect(Bridge, &PageEditBridge::documentEdited, this, &EditingContent::OnPageEdited);
    connect(Panes, &PagePanes::tabChanged, this, &EditingContent::OnTabChanged);
    connect(Panes, &PagePanes::engineLoaded, this, &EditingContent::engineLoaded);
    Panes->Place();
}

bool EditingContent::Split() const
{
    return layout_ == preview::kLayoutVSplit || layout_ == preview::kLayoutHSplit;
}

void EditingContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (Panes) Panes->Place();
}

void EditingContent::SetViewMode(int mode)
{
    if (mode < preview::kViewSource || mode > preview::kViewPageEdit || layout_ != preview::kLayoutTab
        || mode == ViewMode)
        return;
    OnTabChanged(mode);
}

void EditingContent::OnTabChanged(int tab)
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
            // A visit without edits leaves the source as the user wrote it.
            if (ok && pageEdited_) PutEditedSource(source);
            pageEdited_ = false;
            const bool patched = RefreshPreview(true);
            tabSwitchPending_ = false;
            FinishTabSwitch(tab, patched);
        });
        return;
    }
    // The preview behind its tab follows the text by a patch where it can,
    // so the page keeps its state and place.
    const bool patched = plan.writePreview && RefreshPreview(true);
    if (plan.navigateEditBrowser) Panes->NavigateEditBrowser(Page.TempPath);
    FinishTabSwitch(tab, patched);
}

void EditingContent::FinishTabSwitch(int tab, bool previewPatched)
{
    if (ViewMode == preview::kViewPageEdit && tab != preview::kViewPageEdit) Bridge->SetDesignMode(false);
    ViewMode = tab;
    Panes->ShowMode(tab);
    if (pageFindBar_) pageFindBar_->hide();
    if (tab == preview::kViewSource) {
        EdCtl_SetFocus(Page.EditorId);
    } else if (tab == preview::kViewPreview) {
        Panes->IeBrowser->setFocus();
        if (!Panes->UseGecko && !previewPatched) Panes->IeBrowser->Refresh();
    } else {
        Panes->EditBrowser->setFocus();
        // The page as the browser writes it before any edit: what an edit
        // changed is found against it.
        editBase_.reset();
        QPointer<EditingContent> self(this);
        Bridge->SetDesignMode(true, [self](bool) {
            if (!self) return;
            self->Bridge->GetDocumentSource([self](bool ok, const std::string& source) {
                if (self && ok && !self->pageEdited_) self->editBase_ = source;
            });
        });
    }
    emit stateChanged();
}

void EditingContent::OnPageEdited()
{
    if (ViewMode != preview::kViewPageEdit) return;
    pageEdited_ = true;
    if (!Modified) {
        Modified = true;
        emit captionChanged(Caption());
    }
    emit stateChanged();
}

void EditingContent::TakeEditedSource(std::function<void()> then)
{
    if (!PageEditPending()) {
        if (then) then();
        return;
    }
    if (takingSource_) return;
    takingSource_ = true;
    QPointer<EditingContent> self(this);
    Bridge->GetDocumentSource([self, then = std::move(then)](bool ok, const std::string& source) {
        if (!self) return;
        if (ok && self->ViewMode == preview::kViewPageEdit) self->PutEditedSource(source);
        self->pageEdited_ = false;
        self->takingSource_ = false;
        if (then) then();
    });
}

void EditingContent::PutEditedSource(const std::string& edited)
{
    const std::string current = EdCtl_GetUnicodeText(Page.EditorId);
    const std::string merged = editBase_ ? editedsource::Merge(current, *editBase_, edited) : edited;
    if (merged != current) {
        EdCtl_SelectAll(Page.EditorId);
        EdCtl_ReplaceSelectionUnicode(Page.EditorId, merged);
    }
    editBase_ = edited; // a later edit on the same tab starts from here
}

bool EditingContent::RefreshPreview(bool refreshOnly)
{
    if (!Panes) return false;
    const std::string text = EdCtl_GetUnicodeText(Page.EditorId);
    // Tools and the second engine read the file; the shown page need not
    // wait for it.
    if (refreshOnly && Panes->PatchPreview(text)) {
        Page.WritePreview(text);
        return true;
    }
    if (Page.WritePreview(text)) Panes->ShowPreview(Page.TempPath, refreshOnly, &text);
    return false;
}

void EditingContent::RunBrowserCommand(int idm)
{
    if (idm == IDM_COPY) Bridge->Copy();
    else if (idm == IDM_CUT) Bridge->Cut();
    else Bridge->ExecCommand(idm, 3);
}

void EditingContent::ShowPageFindBar()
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

void EditingContent::OnEditorMessage(int message)
{
    if (message == edctl::kMsgTextChanged) {
        TextTools.TextChanged();
        // Real-time refresh: a burst of keystrokes is folded into one write
        // and reload, and the last one always follows the latest text.
        if (preview::RefreshOnEditorChange(layout_, UseGecko, RealTime, Initialised)) {
            // On a large page the refresh's own work (taking the text out,
            // scanning it) would hold back the typed character on screen:
            // there the editor paints first.
            if (EdCtl_GetWindow(Page.EditorId)->Cp932Length() > kRefreshBeforePaintLimit)
                QTimer::singleShot(0, realTimeRefresh_, &SoonCall::Post);
            else
                realTimeRefresh_->Post();
        }
        if (!Initialised) return;
        // Undoing back to the text last loaded or saved clears the mark.
        const bool modified = pageEdited_ || EdCtl_GetWindow(Page.EditorId)->isModified();
        if (modified != Modified) {
            Modified = modified;
            emit captionChanged(Caption());
        }
        emit stateChanged();
    } else if (message == edctl::kMsgContextMenu) {
        emit contextMenuRequested(QString::fromUtf8(menus::kEditorContextMenuName), QCursor::pos());
    }
}

bool EditingContent::OnEditorKey(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_Tab && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        Inserter.InsertTab();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (mods & Qt::ControlModifier) {
            // Ctrl+Enter is the line-break command whether or not auto-indent is on.
            emit commandRequested(ID_TAG_LINE_BREAK);
            return true;
        }
        if (settings_.AUTINDENT && mods == Qt::NoModifier) return AutoIndentEnter();
    }
    return false;
}

bool EditingContent::AutoIndentEnter()
{
    const int id = Page.EditorId;
    if (EdCtl_GetSelection(id, nullptr, nullptr, nullptr, nullptr) != edctl::kOnlyCaret) return false;
    const std::string line = EdCtl_GetLineText(id, EdCtl_GetCaretLine(id));
    std::size_t n = 0;
    while (n < line.size() && (line[n] == '\t' || line[n] == ' ')) ++n;
    EdCtl_ReplaceSelection(id, "\r\n" + line.substr(0, n));
    return true;
}

bool EditingContent::Save()
{
    if (Page.FilePath.empty()) return SaveAs();
    if (!Page.WriteFile(Page.FilePath)) return false;
    MarkUnmodified();
    SetTitle(QString::fromStdString(Page.FilePath));
    NoticeSaved();
    return true;
}

bool EditingContent::SaveAs()
{
    FileDialogOptions options;
    options.title = "名前を付けて保存";
    options.startFolder = Page.Folder;
    options.defaultName = "新規ページ";
    options.defaultExtension = "html";
    options.filter = filefilters::kPages;
    options.confirmOverwrite = true;
    const auto path = prompt_.ChooseSaveFile(options);
    if (!path) return false;
    if (!Page.WriteFile(*path)) return false;
    Page.MoveTo(*path);
    Inserter.SetDocFolder(Page.Folder);
    RefreshPreview();
    NoticeSaved();
    // The page-editing browser follows the page to its new place.
    if (ViewMode == preview::kViewPageEdit) Panes->NavigateEditBrowser(Page.TempPath);
    MarkUnmodified();
    SetTitle(QString::fromStdString(Page.FilePath));
    return true;
}

bool EditingContent::CanClosePage()
{
    if (!Modified) return true;
    const std::string question = TitleText.toStdString() + "\nが変更されています。保存しますか？";
    switch (prompt_.YesNoCancel(question)) {
    case PromptAnswer::Cancel: return false;
    case PromptAnswer::No: return true;
    case PromptAnswer::Yes: return Save();
    }
    return false;
}

void EditingContent::CheckFileOnDisk()
{
    if (!Initialised || checkingDisk_ || !Page.ChangedOnDisk()) return;
    checkingDisk_ = true;
    const std::string changed = Page.FilePath + "\nが他のプログラムで変更されました。";
    const bool reload = Modified ? prompt_.YesNoDefaultNo(changed + "\nこのページの変更を捨てて再読み込みしますか？")
                                 : prompt_.YesNo(changed + "再読み込みしますか？");
    if (reload && Page.Reload()) {
        pageEdited_ = false;
        MarkUnmodified();
        emit captionChanged(Caption());
        const std::string text = EdCtl_GetUnicodeText(Page.EditorId);
        Panes->ShowPreview(Page.TempPath, true, &text);
        if (ViewMode == preview::kViewPageEdit) Panes->NavigateEditBrowser(Page.TempPath);
        emit stateChanged();
    } else {
        Page.KeepDiskChange();
    }
    checkingDisk_ = false;
}

void EditingContent::ReloadAsSjis()
{
    Page.ReloadDetected();
    RefreshPreview();
    emit stateChanged();
}

// The tool sees the text as it is in the editor now, through the preview file.
std::optional<std::string> EditingContent::PageForTool()
{
    RefreshPreview(true);
    return Page.TempPath;
}

// The editor's save point is the text as saved or read now, so undoing back
// to it clears the mark again.
void EditingContent::MarkUnmodified()
{
    EdCtl_GetWindow(Page.EditorId)->setModified(false);
    Modified = false;
}

void EditingContent::SetTitle(const QString& title)
{
    TitleText = title;
    emit captionChanged(Caption());
}

QString EditingContent::Caption() const
{
    return Modified ? TitleText + QStringLiteral(" *") : TitleText;
}

QString EditingContent::CaretPositionText() const
{
    if (Page.EditorId < 0) return {};
    // The column counts characters from 1, a tab up to the next tab stop.
    const EditorControl* editor = EdCtl_GetWindow(Page.EditorId);
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
    const long column = editor->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, caret);
    return QStringLiteral("%1 行, %2 列").arg(line + 1).arg(column + 1);
}
