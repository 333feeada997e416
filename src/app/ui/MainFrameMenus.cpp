// The main window's menus, built from the menu tables: one action per
// command, the two menu bars (built once each and swapped as the first page
// opens and the last one closes) and the context menus.
#include "app/ui/MainFrame.h"

#include "base/CommandIds.h"
#include "base/MenuResources.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

using namespace menus;

namespace {

const char* const kResourceText = "resourceText";

QKeySequence ToKeySequence(const Accelerator& a)
{
    int key = a.key;
    if (key == KeyEnter) key = Qt::Key_Return;
    else if (key == KeyDelete) key = Qt::Key_Delete;
    else if (key == KeyF6) key = Qt::Key_F6;
    else if (key == KeyF8) key = Qt::Key_F8;
    if (a.ctrl) key |= Qt::CTRL;
    if (a.shift) key |= Qt::SHIFT;
    if (a.alt) key |= Qt::ALT;
    return QKeySequence(key);
}
} // namespace

void CMainFrame::BuildActions()
{
    auto add = [this](int id, const QString& text) {
        if (actions_.count(id)) return;
        auto* action = new QAction(text, this);
        action->setData(id);
        action->setProperty(kResourceText, text);
        const CommandStrings strings = StringsFor(id);
        if (!strings.status.empty()) action->setStatusTip(QString::fromStdString(strings.status));
        if (!strings.tooltip.empty()) action->setToolTip(QString::fromStdString(strings.tooltip));
        connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
        actions_[id] = action;
        addAction(action); // shortcuts work while any page window has the focus
    };
    std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            if (e.separator) continue;
            if (!e.popup.empty()) walk(e.popup);
            else if (e.id != 0) add(e.id, QString::fromStdString(e.text));
        }
    };
    walk(MenuBar129());
    walk(MenuBar128());
    walk(EditorContextMenu180());
    walk(FtpLocalContextMenu154());
    walk(FtpRemoteContextMenu155());
    for (int id : Toolbar128())
        if (id != 0) add(id, QString::fromStdString(StringsFor(id).tooltip));
    for (int slot = 0; slot < kUserToolbarCount; ++slot) {
        const int id = UserToolbarSet::CommandOf(slot);
        add(id, QString::fromStdString(StringsFor(id).tooltip));
        actions_[id]->setVisible(false); // until "&Customize..." makes the toolbar
    }
    for (const Accelerator& a : Accelerators128()) {
        add(a.id, QString::fromStdString(StringsFor(a.id).tooltip));
        QList<QKeySequence> keys = actions_[a.id]->shortcuts();
        keys << ToKeySequence(a);
        actions_[a.id]->setShortcuts(keys);
        actions_[a.id]->setShortcutContext(Qt::WindowShortcut);
    }
}

void CMainFrame::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& e : entries) {
        if (e.separator) menu->addSeparator();
        else if (!e.popup.empty()) menu->addMenu(BuildPopup(e.popup, QString::fromStdString(e.text)));
        else if (QAction* a = Action(e.id)) {
            // The same command may read differently in another menu (the
            // context menu drops the accelerator text): such an entry gets
            // its own action that runs the same command. The comparison is
            // with the resource text, not the current one: entries whose
            // text the update handlers rewrite (the recent files) stay the
            // shared action when the menu bar is built again.
            if (a->property(kResourceText).toString() == QString::fromStdString(e.text)) {
                menu->addAction(a);
                // The user toolbars follow the standard one wherever it is offered.
                if (e.id == ID_VIEW_TOOLBAR)
                    for (int slot = 0; slot < kUserToolbarCount; ++slot)
                        menu->addAction(Action(UserToolbarSet::CommandOf(slot)));
            } else {
                QAction* alias = menu->addAction(QString::fromStdString(e.text));
                alias->setData(e.id);
                const int id = e.id;
                connect(alias, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
            }
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        UpdateCommands();
        for (QAction* a : menu->actions()) {
            if (a->parent() != menu) continue;
            if (QAction* shared = Action(a->data().toInt())) {
                a->setEnabled(shared->isEnabled());
                a->setCheckable(shared->isCheckable());
                a->setChecked(shared->isChecked());
            }
        }
    });
}

QMenu* CMainFrame::BuildPopup(const std::vector<MenuEntry>& entries, const QString& title)
{
    auto* menu = new QMenu(title, this);
    FillMenu(menu, entries);
    const bool windowMenu = std::any_of(entries.begin(), entries.end(),
                                        [](const MenuEntry& e) { return e.id == ID_WINDOW_CASCADE; });
    if (windowMenu) AddWindowList(menu);
    return menu;
}

void CMainFrame::AddWindowList(QMenu* menu)
{
    // The open pages follow the window commands, numbered, the active one checked.
    auto* separator = menu->addSeparator();
    connect(menu, &QMenu::aboutToShow, this, [this, menu, separator] {
        const QList<QAction*> all = menu->actions();
        for (qsizetype i = all.indexOf(separator) + 1; i < all.size(); ++i) {
            menu->removeAction(all[i]);
            all[i]->deleteLater();
        }
        int n = 0;
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            ++n;
            QString title = sub->windowTitle();
            title.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* a = menu->addAction(n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
            a->setCheckable(true);
            a->setChecked(sub == mdi_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] { mdi_->setActiveSubWindow(sub); });
        }
        separator->setVisible(n > 0);
    });
}

void CMainFrame::EnsureMenuBar()
{
    if (!menuShowsPage_) BuildMenuBar(mdi_ && !mdi_->subWindowList().isEmpty());
}

void CMainFrame::BuildMenuBar(bool pageOpen)
{
    menuShowsPage_ = pageOpen;
    // Each of the two bars is built the first time it shows and kept.
    QList<QAction*>& items = menuBarItems_[pageOpen ? 1 : 0];
    if (items.isEmpty()) {
        for (const MenuEntry& e : pageOpen ? MenuBar129() : MenuBar128()) {
            if (!e.popup.empty()) items << BuildPopup(e.popup, QString::fromStdString(e.text))->menuAction();
            else if (QAction* a = Action(e.id)) items << a;
        }
    }
    // The one menu bar is refilled rather than replaced: a maximised page
    // window keeps its window buttons in it.
    QMenuBar* bar = menuBar();
    bar->clear();
    bar->addActions(items);
}

QMenu* CMainFrame::ContextMenu(const QString& name)
{
    auto it = contextMenus_.find(name);
    if (it != contextMenus_.end()) return it->second;
    const std::vector<MenuEntry>* entries = nullptr;
    if (name == QString::fromUtf8(kEditorContextMenuName)) entries = &EditorContextMenu180();
    else if (name == QString::fromUtf8(kFtpLocalContextMenuName)) entries = &FtpLocalContextMenu154();
    else if (name == QString::fromUtf8(kFtpRemoteContextMenuName)) entries = &FtpRemoteContextMenu155();
    if (!entries) return nullptr;
    QMenu* menu = BuildPopup(*entries, name);
    contextMenus_[name] = menu;
    return menu;
}

void CMainFrame::ShowContextMenu(const QString& name, const QPoint& globalPos)
{
    if (QMenu* menu = ContextMenu(name)) menu->popup(globalPos);
}


