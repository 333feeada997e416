// One page window's content: an editing page (source editor, preview and
// page-editing browser, arranged by the window mode fixed at creation) or the
// FTP page. The view consumes the application's pending request while it
// initialises, handles the page commands, asks the close question, and owns
// the page's preview file. Interface thread only.
#pragma once
#include "app/ui/CommandTarget.h"
#include "editor/ui/EditCommandRouter.h"
#include "editor/ui/EditPage.h"
#include "editor/ui/SearchCommands.h"
#include "html/ui/TagInserter.h"

#include <QWidget>
#include <memory>

class CTagloom2App;
class SettingsRecord;
class QTabBar;
class QStackedWidget;
class QSplitter;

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
    bool Save();
    bool SaveAs();
    void SetViewMode(int mode);
    void RefreshPreview();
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

signals:
    void captionChanged(const QString& caption);
    void stateChanged();

private:
    void BuildLayout(int kind);
    void OnEditorMessage(int message);
    bool OnEditorKey(int key, Qt::KeyboardModifiers mods);
    bool MoveCaretRight();
    bool MoveCaretDown();
    bool AutoIndentEnter();
    bool OnSearchCommand(int id);
    bool OnUpdateSearchCommand(int id, CommandState& state);
    void SetTitle(const QString& title);
    void UpdateCaptions();

    CTagloom2App* app_;
    SettingsRecord& settings_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QSplitter* split_ = nullptr;
    QWidget* editor_ = nullptr;
    QWidget* previewPane_ = nullptr;
    QWidget* pageEditPane_ = nullptr;
};
