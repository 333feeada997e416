// Dialog 158, "指定行へジャンプ": asks for the line to jump to. Modal, shown
// by SearchCommands on the interface thread; the caller reads the number.
#pragma once
#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;

class CJumpDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kResourceId = 158;

    explicit CJumpDialog(QWidget* parent = nullptr);

    QString LineText() const;

    // Runs the dialog; the edit text on OK, no value on cancel.
    static std::optional<QString> Ask(QWidget* parent);

private:
    QLineEdit* edit_ = nullptr;
};
