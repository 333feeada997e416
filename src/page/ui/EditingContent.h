// The editing page of a view: the source editor, the preview and the
// page-editing browser, arranged by the layout fixed at creation. Handles the
// page commands (edit, search, bookmarks, save format, authoring, preview),
// asks the close question and owns the page's preview file.
// Interface thread only.
#pragma once
#include "editor/ui/EditCommandRouter.h"
#include "editor/ui/SearchCommands.h"
#include "editor/ui/TextToolCommands.h"
#include "html/ui/TagInserter.h"
#include "page/ui/EditPage.h"
#include "page/ui/PageContent.h"
#include "preview/PaneLayout.h"

#include <memory>
#include <optional>
#include <string>

class PagePanes;
class PageEditBridge;
class Prompt;
class QDialog;
class QLineEdit;
class SoonCall;
class SourceChecks;
class SettingsRecord;

class EditingContent : public PageContent {
    Q_OBJECT
public:
    using DialogRunner = std::function<int(QDialog&)>;
    EditingContent(SettingsRecord& settings, Prompt& prompt, DialogRunner execDialog, bool useGecko,
                   QWidget* parent = nullptr);
    ~EditingContent() override;

    // Builds the page in `layout`, loading `path` when `openMode` asks for
    // it. False when the file cannot be read: the caller drops the window.
    bool Initialise(preview::LayoutKind layout, int openMode, const std::string& path);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    QString Caption() const override;
    bool CanClosePage() override;
    // True on the page-editing tab after an edit there that has not yet come
    // back into the source: a close or save must take it back first.
    bool PageEditPending() const override { return ViewMode == preview::kViewPageEdit && pageEdited_; }
    // Brings the page-editing browser's document back into the source when
    // PageEditPending, then runs `then` (at once when nothing is pending).
    // While one is under way a second request is dropped; `then` does not
    // run when the page is gone by the time the source arrives.
    void TakeEditedSource(std::function<void()> then) override;
    QString CaretPositionText() const override;
    const PageFormat* SaveFormat() const override { return &Page.Format; }
    std::optional<std::string> PageForTool() override;

    PagePanes* Panes = nullptr;
    PageEditBridge* Bridge = nullptr;

    bool Save();
    bool SaveAs();
    void SetViewMode(int mode);
    // Writes the preview file and shows it; `refreshOnly` reloads the
    // preview in place, or patches it when the edit allows (the patch goes
    // first, the file is written after it). A reload shows nothing when the
    // file cannot be written. True when the preview was patched.
    bool RefreshPreview(bool refreshOnly = false);
    // Puts the caret at a source offset (UTF-8 bytes from 0, as the preview
    // reports them) and centres its line.
    void ShowSourceAt(int offset);
    void ReloadAsSjis();
    // Asks to reload the page when another program changed its file since
    // it was read or saved (with edits: a warning, default keep). Runs when
    // the program becomes active again.
    void CheckFileOnDisk();
    // The caret to the editor's `line`, `column` (from 1), in view.
    void GoToPlace(int line, int column);
    // The HTML checks, their pane and the completion of the page.
    SourceChecks* Checks = nullptr;

    int ViewMode = preview::kViewSource;
    bool Modified = false;
    QString TitleText;
    bool Initialised = false;
    bool RealTime = true;
    bool UseGecko = false;

    EditPage Page;
    EditCommandRouter Commands;
    TextToolCommands TextTools;
    TagInserter Inserter;
    std::unique_ptr<SearchCommands> Search;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout(preview::LayoutKind layout);
    // The preview's caret outline, clicks back into the source and the
    // remembered width.
    void ConnectPreview();
    // Previews that link the saved file as a style sheet swap it in.
    void NoticeSaved();
    bool Split() const;
    void OnEditorMessage(int message);
    void OnPageEdited();
    // Takes the page-editing browser's document back into the source,
    // keeping every line the edits did not change as the user wrote it.
    void PutEditedSource(const std::string& edited);
    bool OnEditorKey(int key, Qt::KeyboardModifiers mods);
    bool AutoIndentEnter();
    bool OnSearchCommand(int id);
    bool OnUpdateSearchCommand(int id, CommandState& state);
    bool OnSaveFormatCommand(int id);
    bool OnUpdateSaveFormatCommand(int id, CommandState& state);
    bool OnPreviewCommand(int id);
    bool OnUpdatePreviewCommand(int id, CommandState& state);
    void OnTabChanged(int tab);
    // `previewPatched`: the preview already shows the text, without a reload.
    void FinishTabSwitch(int tab, bool previewPatched = false);
    void RunBrowserCommand(int idm);
    void ShowPageFindBar();
    void SetTitle(const QString& title);
    void MarkUnmodified();

    SettingsRecord& settings_;
    Prompt& prompt_;
    DialogRunner execDialog_;
    preview::LayoutKind layout_ = preview::kLayoutTab;
    QWidget* editor_ = nullptr;
    SoonCall* realTimeRefresh_ = nullptr;
    QLineEdit* pageFindBar_ = nullptr;
    bool tabSwitchPending_ = false;
    bool pageEdited_ = false;
    bool takingSource_ = false;
    bool checkingDisk_ = false;
    // The page-editing browser's serialisation when editing began.
    std::optional<std::string> editBase_;
};
