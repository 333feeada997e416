// The small dialogs of the FTP page's file operations: "ディレクトリの作成"
// (160), "アイテム削除" (162) and "名前の変更" (163). Each takes its texts and
// gives back one answer; "以降全て中止" and "以降確認ダイアログを出さずに全て
// 削除" close the dialog like OK with their answer. Interface thread.
#pragma once
#include "ftp/FileOpPrompt.h"

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// Dialog 160: one name. Name() is empty after cancel.
class FolderNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderNameDialog(const QString& title, QWidget* parent = nullptr);
    std::optional<std::string> Name() const;

    QLineEdit* NameField; // 1043
};

// Dialog 162: the question for one item.
class DeleteItemDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteItemDialog(const QString& question, QWidget* parent = nullptr);
    ItemAnswer Answer() const;

    QLabel* Question;            // 1042
    QPushButton* StopAll;        // 1048 "以降全て中止"
    QPushButton* DeleteAll;      // 1049 "以降確認ダイアログを出さずに全て削除"

private:
    ItemAnswer flag_ = ItemAnswer::Ok;
};

// Dialog 163: the old name, not editable, and the new one.
class RenameDialog : public QDialog {
    Q_OBJECT
public:
    RenameDialog(const QString& title, const QString& oldName, QWidget* parent = nullptr);
    ItemChoice Choice() const;

    QLineEdit* OldName;   // 1043
    QLineEdit* NewName;   // 1044
    QPushButton* StopAll; // 1072 "以降全て中止"

private:
    bool stopAll_ = false;
};

// The answer of a dialog that closed with `result`, OK meaning `okAnswer`.
ItemAnswer ItemAnswerOf(int result, ItemAnswer okAnswer);
