// "総合オプション" (dialog 172): four flags of the settings record. The
// dialog edits copies; Store writes them back (the caller does so on OK).
#pragma once
#include <QDialog>

class QCheckBox;
class SettingsRecord;

class GeneralOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit GeneralOptionsDialog(const SettingsRecord& settings, QWidget* parent = nullptr);
    void Store(SettingsRecord& settings) const;

    QCheckBox* TopMost;   // 1063
    QCheckBox* NoNewDialog; // 1064
    QCheckBox* LowerCase; // 1065
    QCheckBox* AutoIndent; // 1066
};
