// The main window: an MDI area of page windows with the menu bar (menu 128
// while no page is open, 129 while one is), the standard toolbar and the
// user toolbars of the run, a status bar, and the program-wide settings
// commands. Commands go to the active view first, then here, then to the
// application object. The frame saves
// the settings record when it is destroyed: the only time the INI file is
// written. Interface thread only.
#pragma once
#include "app/UserToolbars.h"
#include "base/ui/CommandTarget.h"

#include <optional>
#include <QDialog>
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>

class FrameOwner;
class CTagloom2View;
class GeckoProbe;
class SettingsRecord;
struct ToolbarChoice;
class QMdiArea;
class QMdiSubWindow;
class QLabel;
class QMenu;
class QToolBar;
class QUrl;
namespace menus {
struct MenuEntry;
}

class CMainFrame : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(FrameOwner* owner);
    ~CMainFrame() override;

    bool Create();
    CTagloom2View* CreatePage();      // a new child with a view that consumes the pending request
    CTagloom2View* ActiveView() const;
    QList<CTagloom2View*> Views() const;
    QMdiArea* MdiArea() const { return mdi_; }

    // Runs command `id` through the routing chain.
    void DispatchCommand(int id);
    // Re-evaluates every command's enable/check/text state (coalesced).
    void ScheduleCommandUpdate();
    void UpdateCommands();
    QAction* Action(int id) const;
    // Each dropped file opens as its own page, in the order given.
    void OpenDroppedFiles(const QList<QUrl>& urls);
    QMenu* ContextMenu(const QString& name);
    // The main window's caption, exactly as given.
    void SetCaption(const QString& caption); // "エディタ右クリックメニュー", ...
    void ShowContextMenu(const QString& name, const QPoint& globalPos);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    // Runs a modal dialog; tests replace it so that no test waits on one.
    std::function<int(QDialog&)> ExecDialog = [](QDialog& dialog) { return dialog.exec(); };
    void ApplyTopMost();

    // The checked entry of the look menu.
    int LookCommand() const;
    // Fills the menu bar for what the window shows now (menu 129 with a page,
    // 128 without), unless it already shows one. Called once start-up has
    // opened its first page, so that a start with a page builds only 129.
    void EnsureMenuBar();

signals:
    void commandsUpdated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenuBar(bool pageOpen);
    void FillMenu(QMenu* menu, const std::vector<menus::MenuEntry>& entries);
    QMenu* BuildPopup(const std::vector<menus::MenuEntry>& entries, const QString& title);
    void AddWindowList(QMenu* menu);
    void BuildToolBar();
    void BuildStatusBar();
    void UpdateStatusBar();
    void OpenHelpLink(int id);
    void Cascade();
    void ArrangeIcons();
    void ToggleOffline();
    void ShowCustomizeDialog();
    QToolBar* AddFrameToolBar(const QString& title, const QString& objectName);
    QMenu* ToolbarMenu();
    ToolbarChoice Toolbars() const;
    void ApplyToolbars(const ToolbarChoice& choice);
    void ToggleToolbar(int id);
    bool ToolbarCommandState(int id, CommandState& st) const;

    FrameOwner* owner_;
    SettingsRecord* settings_;
    QMdiArea* mdi_ = nullptr;
    GeckoProbe* geckoProbe_ = nullptr; // whether Firefox is there, looked at off the interface thread
    QToolBar* toolBar_ = nullptr;
    UserToolbarSet userToolbars_;
    std::array<QToolBar*, kUserToolbarCount> userBars_{};
    QMenu* toolbarMenu_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<QString, QMenu*> contextMenus_;
    QList<QAction*> menuBarItems_[2]; // menu 128, menu 129
    std::optional<bool> menuShowsPage_; // which bar the menu bar shows; none before the first
    QString caption_;
    bool updatePending_ = false;
    QLabel* caretIndicator_ = nullptr;
    QLabel* characterIndicator_ = nullptr;
    QLabel* strayIndicator_ = nullptr;
    QLabel* codeIndicator_ = nullptr;
    QLabel* lineEndIndicator_ = nullptr;
};
