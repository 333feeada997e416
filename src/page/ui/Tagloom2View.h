// One page window's content: an editing page (source editor, preview and
// page-editing browser, arranged by the window mode fixed at creation) or the
// FTP page. The view consumes the application's pending request while it
// initialises, handles the page commands, asks the close question, and owns
// the page's preview file. Interface thread only.
#pragma once
#include "base/ui/CommandTarget.h"
#include "editor/ui/EditCommandRouter.h"
#include "page/ui/EditPage.h"
#include "editor/ui/SearchCommands.h"
#include "html/ui/TagInserter.h"

#include <QWidget>
#include <functional>
#include <memory>

class CTagloom2App;
class FtpPanel;
class SettingsRecord;
class PagePanes;
class PageEditBridge;
class QLineEdit;
class QTimer;

class CTagloom2View : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    explicit CTagloom2View(CTagloom2App* app, QWidget* parent = nullptr);
    ~CTagloom2View() override;

    // Builds the page from the pending request. False when it cannot be
    // built (its file cannot be read); the caller then drops the window.
    bool OnInitialUpdate();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    bool CanClosePage();
    // True on the page-editing tab after an edit there that has not yet come
    // back into the source: a close or save must take it back first.
    bool PageEditPending() const { return ViewMode == 2 && pageEdited_; }
    // Brings the page-editing browser's document back into the source when
    // PageEditPending, then runs `then` (at once when nothing is pending).
    // While one is under way a second request is dropped; `then` does not
    // run when the view is gone by the time the source arrives.
    void TakeEditedSource(std::function<void()> then);
    PagePanes* Panes = nullptr;
    // The FTP page's panel; null on an editing page.
    FtpPanel* Ftp = nullptr;
    PageEditBridge* Bridge = nullptr;

    bool Save();
    bool SaveAs();
    void SetViewMode(int mode);
    // Writes the preview file and shows it; `refreshOnly` reloads the
    // preview in place. Nothing is shown when the file cannot be written.
    void RefreshPreview(bool refreshOnly = false);
    void ReloadAsSjis();

    void ShowCaptionInMainFrame();
    QString Caption() const;
    QString CaretPositionText() const;

    int ViewMode = 0;
    bool Modified = false;
    QString TitleText;
    bool Initialised = false;
    bool RealTime = true;
    bool UseGecko = false;

    EditPage Page;
    EditCommandRouter Commands;
    TagInserter Inserter;
    std::unique_ptr<SearchCommands> Search;

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void captionChanged(const QString& caption);
    void stateChanged();

private:
    void BuildLayout(int kind);
    void BuildFtpPage();
    void OnEditorMessage(int message);
    void OnPageEdited();
    bool OnEditorKey(int key, Qt::KeyboardModifiers mods);
    bool MoveCaretRight();
    bool MoveCaretDown();
    bool AutoIndentEnter();
    bool OnSearchCommand(int id);
    bool OnSaveFormatCommand(int id);
    bool OnUpdateSaveFormatCommand(int id, CommandState& state);
    bool OnPreviewCommand(int id);
    bool OnUpdatePreviewCommand(int id, CommandState& state);
    void OnTabChanged(int tab);
    void FinishTabSwitch(int tab);
    void RunBrowserCommand(int idm);
    void LaunchTool(int index);
    void ShowPageFindBar();
    bool OnUpdateSearchCommand(int id, CommandState& state);
    void SetTitle(const QString& title);
    void UpdateCaptions();

    CTagloom2App* app_;
    SettingsRecord& settings_;
    QWidget* editor_ = nullptr;
    QTimer* realTimeRefresh_ = nullptr;
    QLineEdit* pageFindBar_ = nullptr;
    bool tabSwitchPending_ = false;
    bool pageEdited_ = false;
    bool takingSource_ = false;
};
