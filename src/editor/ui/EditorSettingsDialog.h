// "エディタ部の設定" (dialog 157): edits a copy of the editor look with a live
// sample editor (editor id 99) in its left half, ten colour pickers, seven
// check boxes and the font button. OK destroys the sample and lets the caller
// Store the copy; Cancel destroys the sample and changes nothing. Created and
// used on the interface thread; the caller owns it.
#pragma once
#include "base/SettingsTypes.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class CColourPicker;
class Prompt;
class QCheckBox;
class QPushButton;
class SettingsRecord;

class EditorSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Page editors count up from 0 for the whole run, so the sample takes a
    // negative id that no page can ever hold.
    static constexpr int kSampleEditorId = -2;
    // Pickers in the order of their fields; control ids kFirstPickerId + index.
    enum Picker {
        kColBack, kColStr, kColTag, kColZokusei, kColComment, kColSpecial, kColCaret, kColYoyakuZokusei,
        kColYoyakuTag, kColOther, kPickerCount
    };
    enum Check { kHttp, kHttps, kFtp, kMail, kRightTurn, kRuler, kGyoNo, kZenkakuSpace, kCheckCount };
    static constexpr int kFirstPickerId = 1100;

    explicit EditorSettingsDialog(const SettingsRecord& settings, QWidget* parent = nullptr);
    ~EditorSettingsDialog() override;

    // The 19 fields of the copy into the record (the caller does so on OK).
    void Store(SettingsRecord& settings) const;
    const EditorSettings& Copy() const { return copy_; }

    // The sample page: code page 932 with CR LF line ends.
    static std::string SampleText();

    std::array<CColourPicker*, kPickerCount> Pickers{};
    std::array<QCheckBox*, kCheckCount> Checks{};
    QPushButton* FontButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnPickerNotify(int controlId, int message, unsigned colour);
    void OnCheck(int check, bool on);
    void OnFont();
    void Reapply();
    void PlaceChildren();

    EditorSettings copy_;
    std::string settingFolder_;
    QWidget* panel_ = nullptr;
};

// The message shown after OK.
extern const char* const kEditorSettingsStoredMessage;

// Command 32947: runs the dialog with `exec` (QDialog::exec when empty); on
// OK stores the new look in `settings`, tells the user through `prompt` (when
// given) how to apply it to open pages, and returns true.
bool RunEditorSettingsDialog(SettingsRecord& settings, QWidget* parent, const std::function<int(QDialog&)>& exec,
                             Prompt* prompt);
