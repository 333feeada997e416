// The 検証 pane below a page's editor: the switch that turns the page's
// checks on or off, the doctype they check against, and the list of
// messages (level, line, column, text; with the file for a folder check).
// A double click or Enter on a message reports its place. Owned by the
// page's checks; interface thread only.
#pragma once
#include "check/FolderCheck.h"
#include "check/HtmlCheck.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CheckPane : public QWidget {
    Q_OBJECT
public:
    explicit CheckPane(QWidget* parent = nullptr);

    // The page's messages; replaces what the list shows.
    void ShowPageMessages(const std::vector<htmlcheck::Message>& messages);
    // A folder check's messages, each with its file.
    void ShowFolderMessages(const QString& folder, const std::vector<htmlcheck::FileMessage>& messages);
    void ShowStatus(const QString& text);

    bool ChecksOn() const;
    void SetChecksOn(bool on);
    htmlcheck::Doctype Doctype() const;
    // Shows the doctype the page declares, until the user picks one.
    void FollowPageDoctype(htmlcheck::Doctype doctype);
    bool DoctypeChosen() const { return doctypeChosen_; }
    void ChooseDoctype(htmlcheck::Doctype doctype); // as the user's pick

    QTreeWidget* List() const { return list_; }

signals:
    // A message was chosen; `path` is empty for one of the page itself.
    void placeChosen(const QString& path, int line, int column);
    void checksSwitched(bool on);
    void doctypeChanged();

private:
    void AddRow(const QString& path, const htmlcheck::Message& m);
    void OnActivated(QTreeWidgetItem* item);

    QCheckBox* on_ = nullptr;
    QComboBox* doctype_ = nullptr;
    QLabel* status_ = nullptr;
    QTreeWidget* list_ = nullptr;
    bool doctypeChosen_ = false;
    bool settingDoctype_ = false;
};
