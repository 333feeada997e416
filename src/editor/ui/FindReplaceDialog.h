// The modeless find and replace dialogs of a page. Owned by the widget that
// opens it (SearchCommands); deletes itself when the user closes it. Every
// button press is reported with findReplace(), whose flags are those of the
// system dialog's notification: the dialog's creation flags, the current
// FR_DOWN and FR_MATCHCASE state and exactly one of FR_FINDNEXT, FR_REPLACE,
// FR_REPLACEALL or FR_DIALOGTERM (closing). Interface thread only.
#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CFindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    // `findOnly`: the find dialog, else the replace dialog (which has no
    // direction buttons and always searches down when FR_DOWN is given).
    // `flags`: FR_DOWN, FR_MATCHCASE for the initial state, FR_HIDEUPDOWN,
    // FR_HIDEMATCHCASE, FR_HIDEWHOLEWORD to hide controls.
    CFindReplaceDialog(bool findOnly, const QString& findWhat, const QString& replaceWith, unsigned flags,
                       QWidget* parent);

    bool IsFindOnly() const { return findOnly_; }
    unsigned Flags() const; // creation flags with the current direction and case state
    QString FindWhat() const;
    QString ReplaceWith() const;

signals:
    void findReplace(unsigned flags, const QString& findWhat, const QString& replaceWith);

public slots:
    void reject() override;

private:
    void Notify(unsigned action);
    void UpdateButtons();

    bool findOnly_;
    unsigned createFlags_;
    bool terminated_ = false;
    QLineEdit* findEdit_ = nullptr;
    QLineEdit* replaceEdit_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* replace_ = nullptr;
    QPushButton* replaceAll_ = nullptr;
};
