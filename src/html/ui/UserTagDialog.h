// The user-tag registration dialog ("ユーザ定義タグ・定型文の登録/編集"):
// a slot list, the name, the start text (several lines) and the end text,
// with register, delete and close buttons. There is no OK or cancel: every
// change goes into the settings record at once, and reaches the settings
// file when the record is saved.
//
// Modal, opened by the main frame; interface thread only. It edits the
// record it is given and keeps no copy of its own.
#pragma once
#include <QDialog>

class Prompt;
class SettingsRecord;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class UserTagDialog : public QDialog {
    Q_OBJECT
public:
    UserTagDialog(SettingsRecord& settings, Prompt& prompt, QWidget* parent = nullptr);

    QComboBox* Slots = nullptr;
    QLineEdit* Name = nullptr;
    QPlainTextEdit* Start = nullptr;
    QLineEdit* End = nullptr;
    QPushButton* Register = nullptr;
    QPushButton* Delete = nullptr;
    QPushButton* Close = nullptr;

private:
    void ClearForm();
    void ShowSlot(int index);
    void OnRegister();
    void OnDelete();

    SettingsRecord& settings_;
    Prompt& prompt_;
};
