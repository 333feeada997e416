// "パーミッションの変更" (dialog 161): nine boxes (owner, group, other × read,
// write, execute) and the mode they make, shown in octal under
// "対応する属性値" and kept in step with every click. The setuid, setgid and sticky bits of
// the starting mode are kept, so OK on an unchanged dialog gives the same
// mode back. "以降全て中止" closes the dialog like OK with its answer.
// Interface thread.
#pragma once
#include "ftp/FileOpPrompt.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class PermissionDialog : public QDialog {
    Q_OBJECT
public:
    PermissionDialog(const QString& name, unsigned mode, QWidget* parent = nullptr);

    unsigned Mode() const { return mode_; }
    ItemChoice Choice() const;

    // Owner read 1063 .. other execute 1071, in that order.
    std::array<QCheckBox*, 9> Boxes;
    QLineEdit* ModeField; // 1043, not editable
    QPushButton* StopAll; // 1072

private:
    void BoxClicked(int index, bool checked);

    unsigned mode_;
    bool stopAll_ = false;
};
