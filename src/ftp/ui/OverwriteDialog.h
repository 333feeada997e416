// The question before a transfer replaces a file: both files' size and date,
// and the five answers はい / いいえ / すべて上書き / すべてスキップ /
// 新しい場合のみ. いいえ is the default button and Esc's answer, since a
// Yes loses the old file. Interface thread only.
#pragma once
#include "ftp/OverwriteQuestion.h"

#include <QDialog>

class QPushButton;

class OverwriteDialog : public QDialog {
    Q_OBJECT
public:
    explicit OverwriteDialog(const OverwriteQuestion& question, QWidget* parent = nullptr);
    OverwriteAnswer Answer() const { return answer_; }
    QPushButton* Button(OverwriteAnswer answer) const;

private:
    OverwriteAnswer answer_ = OverwriteAnswer::No;
    QPushButton* buttons_[5] = {};
};
