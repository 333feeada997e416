// The main window's toolbars: the standard one from toolbar 128, the user
// toolbars made in "&Customize...", and the context menu (menu 131) that
// every toolbar offers.
#include "app/ui/MainFrame.h"

#include "app/ui/CustomizeDialog.h"
#include "app/ui/ToolbarIcons.h"
#include "base/CommandIds.h"
#include "base/MenuResources.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

using namespace menus;

namespace {

// Doubles each ampersand so a toolbar name shows literally in a menu: "A&B" becomes "A&&B" and
// reads A&B, with no access key.
QString MenuText(const std::string& name)
{
    QString text = QString::fromStdString(name);
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// Every frame toolbar is movable, may dock on any side and has 16-pixel icons. A right-click opens
// the one shared toolbar menu at the click point, mapped to screen coordinates.
QToolBar* CMainFrame::AddFrameToolBar(const QString& title, const QString& objectName)
{
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(objectName);
    bar->setMovable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    bar->setIconSize(QSize(16, 16));
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QToolBar::customContextMenuRequested, this,
            [this, bar](const QPoint& pos) { ToolbarMenu()->popup(bar->mapToGlobal(pos)); });
    return bar;
}

void CMainFrame::BuildToolBar()
{
    // Toolbar 128 uses id 0 as a separator. The buttons are the same actions the menus hold, so
    // enable and check state stays the same everywhere.
    toolBar_ = AddFrameToolBar(QString::fromUtf8(kToolbarName), QString::fromUtf8(kToolbarName));
    for (int id : Toolbar128()) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        if (QAction* a = Action(id)) {
            a->setIcon(toolbaricons::ForCommand(id));
            toolBar_->addAction(a);
        }
    }
}

QMenu* CMainFrame::ToolbarMenu()
{
    // Built on the first request and then reused by every toolbar, including user toolbars made
    // later.
    if (!toolbarMenu_) toolbarMenu_ = BuildPopup(ToolbarContextMenu131(), QString());
    return toolbarMenu_;
}

ToolbarChoice CMainFrame::Toolbars() const
{
    ToolbarChoice choice;
    choice.standardShown = toolBar_->isVisible();
    choice.userBars = userToolbars_;
    for (int slot = 0; slot < kUserToolbarCount; ++slot) {
        const QToolBar* bar = userBars_[static_cast<std::size_t>(slot)];
        // A slot that has no toolbar counts as hidden.
        choice.userShown[static_cast<std::size_t>(slot)] = bar && bar->isVisible();
    }
    return choice;
}

// An unused slot loses its toolbar and hides its menu command. A used slot keeps its existing
// toolbar, which is retitled and refilled from scratch so that removed commands disappear.
void CMainFrame::ApplyToolbars(const ToolbarChoice& choice)
{
    toolBar_->setVisible(choice.standardShown);
    userToolbars_ = choice.userBars;
    for (int slot = 0; slot < kUserToolbarCount; ++slot) {
        QToolBar*& bar = userBars_[static_cast<std::size_t>(slot)];
        QAction* command = Action(UserToolbarSet::CommandOf(slot));
        command->setVisible(userToolbars_.Used(slot));
        if (!userToolbars_.Used(slot)) {
            delete bar;
            bar = nullptr;
            continue;
        }
        const UserToolbar& wanted = userToolbars_.At(slot);
        const QString title = QString::fromStdString(wanted.name);
        if (!bar) bar = AddFrameToolBar(title, QStringLiteral("UserToolBar%1").arg(slot + 1));
        bar->setWindowTitle(title); // the command's menu text follows from the update handler
        bar->clear();
        for (int id : wanted.commands) {
            QAction* a = Action(id);
            if (!a) continue;
            if (a->icon().isNull()) a->setIcon(toolbaricons::ForCommand(id));
            // A command without a picture shows its name: the menu text
            // without the access key and the shortcut.
            if (a->icon().isNull()) a->setIconText(CommandName(a));
            bar->addAction(a);
        }
        bar->setVisible(choice.userShown[static_cast<std::size_t>(slot)]);
    }
    // The user toolbar commands read their menu text from the toolbar names, so command state is
    // refreshed after each change.
    ScheduleCommandUpdate();
}

void CMainFrame::ToggleToolbar(int id)
{
    if (id == ID_VIEW_TOOLBAR) {
        toolBar_->setVisible(!toolBar_->isVisible());
        return;
    }
    // Any id other than ID_VIEW_TOOLBAR is a user toolbar command. A slot without a toolbar is
    // left alone.
    if (QToolBar* bar = userBars_[static_cast<std::size_t>(UserToolbarSet::SlotOf(id))]) bar->setVisible(!bar->isVisible());
}

bool CMainFrame::ToolbarCommandState(int id, CommandState& st) const
{
    st.checkable = true;
    if (id == ID_VIEW_TOOLBAR) {
        st.checked = toolBar_ && toolBar_->isVisible();
        return true;
    }
    const int slot = UserToolbarSet::SlotOf(id);
    const QToolBar* bar = userBars_[static_cast<std::size_t>(slot)];
    // A user toolbar command is enabled only while its slot is used, and then reads as that
    // toolbar's name.
    st.enabled = userToolbars_.Used(slot);
    st.checked = bar && bar->isVisible();
    if (st.enabled) st.text = MenuText(userToolbars_.At(slot).name);
    return true;
}

void CMainFrame::ShowCustomizeDialog()
{
    QList<QAction*> actions;
    for (auto& [id, a] : actions_)
        if (!a->text().isEmpty() && UserToolbarSet::SlotOf(id) < 0) actions << a;
    CustomizeDialog dialog(Toolbars(), actions, this);
    if (ExecDialog(dialog) == QDialog::Accepted) ApplyToolbars(dialog.Toolbars());
}
