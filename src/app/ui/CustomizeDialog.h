// "&Customize...": shows or hides the toolbars, makes, names and removes the
// user toolbars and chooses their buttons, and changes the shortcuts of the
// commands. It takes the toolbars as they are and gives back the choice; the
// frame applies it. The changes last for this run only: the INI file stays
// the program's only persistent state. Interface thread only.
#pragma once
#include "app/UserToolbars.h"

#include <QDialog>
#include <QList>
#include <array>

class QAction;
class QComboBox;
class QListWidget;
class QTableWidget;

struct ToolbarChoice {
    bool standardShown = true;
    UserToolbarSet userBars;
    std::array<bool, kUserToolbarCount> userShown{}; // for the used slots
};

// A command's name as the dialog's lists and the user toolbars show it: the
// menu text without its access key and shortcut.
QString CommandName(const QAction* action);

class CustomizeDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeDialog(const ToolbarChoice& toolbars, const QList<QAction*>& actions, QWidget* parent = nullptr);

    // The toolbars as the dialog leaves them; the frame reads it after OK.
    const ToolbarChoice& Toolbars() const { return choice_; }

    // The pieces a test drives as a user would.
    QTableWidget* ToolbarTable() const { return toolBarTable_; }
    QComboBox* ButtonBarChoice() const { return barChoice_; }
    QListWidget* CommandList() const { return commandList_; }
    QListWidget* ButtonList() const { return buttonList_; }
    void NewToolbar();
    void RemoveSelectedToolbar();
    void AddSelectedCommand();
    void RemoveSelectedButton();

private:
    QWidget* BuildToolbarTab();
    QWidget* BuildCommandTab();
    QWidget* BuildShortcutTab();
    void FillToolbarTable();
    void FillBarChoice();
    void FillButtonList();
    int ChosenSlot() const;
    void ApplyShortcuts();

    ToolbarChoice choice_;
    QList<QAction*> actions_;
    QTableWidget* toolBarTable_ = nullptr;
    QComboBox* barChoice_ = nullptr;
    QListWidget* commandList_ = nullptr;
    QListWidget* buttonList_ = nullptr;
    QTableWidget* shortcutTable_ = nullptr;
    bool filling_ = false;
};
