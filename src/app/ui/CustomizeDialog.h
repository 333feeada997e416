// "&Customize...": shows or hides the toolbars and changes the shortcuts of
// the commands. The changes last for this run only; the INI file stays the
// program's only persistent state.
#pragma once
#include <QDialog>
#include <QList>

class QAction;
class QToolBar;
class QTableWidget;

class CustomizeDialog : public QDialog {
    Q_OBJECT
public:
    CustomizeDialog(const QList<QToolBar*>& toolBars, const QList<QAction*>& actions, QWidget* parent = nullptr);

private:
    void Apply();

    QList<QToolBar*> toolBars_;
    QList<QAction*> actions_;
    QTableWidget* toolBarTable_;
    QTableWidget* shortcutTable_;
};
