// "外部ツールの登録/編集" (dialog 171): the five tool slots, edited in place —
// every registration or deletion is written into the slots at once, and the
// dialog only closes ("ｳｨﾝﾄﾞｳを閉じる"). Messages go through the prompt.
// Interface thread.
#pragma once
#include "base/SettingsTypes.h"

#include <QDialog>
#include <array>
#include <string>

class Prompt;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CIconButton;

class ToolsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 5;
    ToolsDialog(std::array<ToolEntry, kSlots>& tools, Prompt& prompt, const std::string& browseFolder,
                QWidget* parent = nullptr);

    QComboBox* Slot;              // 1073
    QLineEdit* Name;              // 1043
    QLineEdit* Path;              // 1044
    CIconButton* Browse;          // 1048
    QRadioButton* NoArgument;     // 1038
    QRadioButton* BrowserPath;    // 1039
    QRadioButton* NormalPath;     // 1040
    QPushButton* Register;        // 1049 "登録" / "変更"
    QPushButton* Delete;          // 1050
    QPushButton* Close;           // 2

    void RegisterSlot();
    void DeleteSlot();

private:
    void ResetFields();
    void ShowSlot(int index);
    void BrowseProgram();

    std::array<ToolEntry, kSlots>& tools_;
    Prompt& prompt_;
    std::string browseFolder_;
};
