/*
 * Tests the editor settings dialog against a settings record kept on a file in a temporary folder.
 * Each fixture copies two word lists into the record's setting folder, sets a text colour and
 * turns the ruler off, then opens the dialog, which builds a sample editor under a fixed id.
 * Checks and colour pickers change the dialog's copy of the settings and the sample together,
 * while the record itself changes only when Store is called after OK. The font chooser is a
 * replaceable hook: the fixture clears it before each test and puts the saved one back after the
 * dialog is gone. The last test drives the whole run function with a scripted prompt, to see which
 * outcome stores and tells the user how to apply.
 */
#include "editor/ui/EditorSettingsDialog.h"
#include "editor/ui/TextMarks.h"

#include "base/SettingsRecord.h"
#include "controls/ControlMessages.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class EditorSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<SettingsRecord>(dir.File("tagloom2"), 1);
        // The lists are copied before the dialog is constructed; overwrite_existing lets a copy
        // replace a file of the same name already in the setting folder.
        for (const char* name : {"html_tag.txt", "html_attribute.txt"})
            std::filesystem::copy_file(std::string(TAGLOOM2_BUILD_DIR) + "/Setting/" + name,
                                       settings->GetSettingFolder() + name,
                                       std::filesystem::copy_options::overwrite_existing);
        // These values are set before construction, so the opening test can expect the copy and
        // the sample to start from text colour 0x102030 and no ruler.
        settings->Editor.COLSTR = 0x102030;
        settings->Editor.RULER = 0;
        dialog = std::make_unique<EditorSettingsDialog>(*settings);
        dialog->show();
    }
    void TearDown() override
    {
        // Resetting the dialog here, rather than leaving it to member destruction, destroys it and
        // its sample while the test's font chooser is still installed; the saved chooser goes back
        // only afterwards.
        dialog.reset();
        EditorControl::SetFontChooser(savedChooser);
    }

    // The sample is looked up by its fixed id on each call, because after OK or Cancel it is gone
    // and the lookup gives null.
    EditorControl* Sample() const { return EdCtl_GetWindow(EditorSettingsDialog::kSampleEditorId); }

    // Chooses a cell of the picker's popup (-3 is the default box) and accepts it.
    void Pick(EditorSettingsDialog::Picker which, int item)
    {
        CColourPicker* picker = dialog->Pickers[which];
        // The popup exists only once the picker is dropped down, which the assert checks before a
        // cell is chosen.
        picker->DropDown();
        ASSERT_NE(picker->Popup(), nullptr);
        picker->Popup()->SelectItem(item);
        picker->Popup()->Accept();
    }

    TempFolder dir;
    std::unique_ptr<SettingsRecord> settings;
    std::unique_ptr<EditorSettingsDialog> dialog;
    // This runs when the fixture is constructed, before SetUp, so every test starts with no
    // chooser and the previous one is kept for TearDown.
    EditorControl::FontChooser savedChooser = EditorControl::SetFontChooser(nullptr);
};

TEST_F(EditorSettingsDialogTest, OpensWithTheSampleAndTheStoredValues)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("エディタ部の設定"));
    EditorControl* sample = Sample();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->parentWidget(), dialog.get());
    const QRect area = dialog->contentsRect();
    // The sample fills the left half of the dialog's contents area from its top-left corner, at
    // full height.
    EXPECT_EQ(sample->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(EdCtl_GetText(EditorSettingsDialog::kSampleEditorId), EditorSettingsDialog::SampleText());
    // The sample text is held in CP932 with CR LF line ends, so the searched string is converted
    // too.
    EXPECT_NE(EditorSettingsDialog::SampleText().find(textcodec::Utf8ToCp932("<!-- サンプルHTML -->\r\n")),
              std::string::npos);

    // The sample shows the copy: its text colour, no ruler, the reserved words.
    EXPECT_EQ(sample->ElementColour(EditorControl::kText), 0x102030u);
    EXPECT_FALSE(sample->RulerVisible());
    // More than 200 rules stands for the reserved words being in place.
    EXPECT_GT(sample->EmphasisRules().size(), 200u);

    // Captions and starting states line up index by index with Checks; the ruler box is unchecked
    // because SetUp stored RULER as 0.
    const char* const captions[] = {"HTTP://", "HTTPS://", "FTP://", "MAIL", "右端折返し", "ルーラ表示", "行表示",
                                    "全角スペース表示"};
    const bool checked[] = {true, true, true, true, false, false, true, true};
    for (int i = 0; i < EditorSettingsDialog::kCheckCount; ++i) {
        EXPECT_EQ(dialog->Checks[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(dialog->Checks[i]->isChecked(), checked[i]) << captions[i];
    }
    const EditorSettings& e = settings->Editor;
    // Listed in Pickers order, so picker i's swatch must show field i of the stored record.
    const unsigned colours[] = {e.COLBACK,  e.COLSTR,   e.COLTAG,           e.COLZOKUSEI,   e.COLCOMMENT,
                                e.COLSPECIAL, e.COLCARET, e.COLYOYAKUZOKUSEI, e.COLYOYAKUTAG, e.COLOTHER};
    for (int i = 0; i < EditorSettingsDialog::kPickerCount; ++i)
        EXPECT_EQ(dialog->Pickers[i]->BackgroundColour(), colours[i]) << i;
    EXPECT_EQ(dialog->FontButton->text(), QStringLiteral("フォント"));
}

TEST_F(EditorSettingsDialogTest, CheckBoxesChangeTheCopyAndTheSample)
{
    // All four address boxes start checked, so one click each clears every address kind in the
    // sample.
    for (int i : {EditorSettingsDialog::kHttp, EditorSettingsDialog::kHttps, EditorSettingsDialog::kFtp,
                  EditorSettingsDialog::kMail})
        QTest::mouseClick(dialog->Checks[i], Qt::LeftButton);
    QTest::mouseClick(dialog->Checks[EditorSettingsDialog::kRuler], Qt::LeftButton);
    QTest::mouseClick(dialog->Checks[EditorSettingsDialog::kRightTurn], Qt::LeftButton);
    EXPECT_EQ(Sample()->AddressKinds(), 0);
    EXPECT_TRUE(Sample()->RulerVisible());
    EXPECT_TRUE(Sample()->WrapsAtEdge());
    EXPECT_EQ(dialog->Copy().HTTP, 0);
    EXPECT_EQ(dialog->Copy().RULER, 1);
    EXPECT_EQ(settings->Editor.RULER, 0); // the record waits for OK

    // Full-width spaces start shown, as the last box is checked at opening.
    EXPECT_TRUE(TextMarks::Of(*Sample())->FullWidthSpacesShown());
    QTest::mouseClick(dialog->Checks[EditorSettingsDialog::kZenkakuSpace], Qt::LeftButton);
    EXPECT_FALSE(TextMarks::Of(*Sample())->FullWidthSpacesShown());
    EXPECT_EQ(dialog->Copy().ZENKAKUSPACE, 0);
}

TEST_F(EditorSettingsDialogTest, PickedColoursReachTheSampleBlackIncluded)
{
    Pick(EditorSettingsDialog::kColStr, 0); // "Black"
    EXPECT_EQ(dialog->Copy().COLSTR, 0u);
    EXPECT_EQ(Sample()->ElementColour(EditorControl::kText), 0u);

    // Colours keep red in the lowest byte, so red 255, green 255, blue 224 reads as 0xE0FFFF.
    Pick(EditorSettingsDialog::kColBack, 34); // "Light yellow" 255, 255, 224
    EXPECT_EQ(dialog->Copy().COLBACK, 0xE0FFFFu);
    EXPECT_EQ(Sample()->ElementColour(EditorControl::kBackground), 0xE0FFFFu);

    // The default entry names no colour: nothing changes, the swatch keeps the colour in force.
    Pick(EditorSettingsDialog::kColTag, -3);
    EXPECT_EQ(dialog->Copy().COLTAG, settings->Editor.COLTAG);
    EXPECT_EQ(dialog->Pickers[EditorSettingsDialog::kColTag]->BackgroundColour(), settings->Editor.COLTAG);
}

TEST_F(EditorSettingsDialogTest, FontButtonTakesFaceAndSizeUnlessCancelled)
{
    // A chooser that returns nothing acts as a cancelled font dialog: the face stays and the size
    // stays at 11.
    EditorControl::SetFontChooser([](QWidget*, const QFont&) -> std::optional<QFont> { return std::nullopt; });
    QTest::mouseClick(dialog->FontButton, Qt::LeftButton);
    EXPECT_EQ(dialog->Copy().FONT, settings->Editor.FONT);
    EXPECT_EQ(dialog->Copy().SIZE, 11);

    const QString face = QStringLiteral("Noto Sans Mono CJK JP");
    // The face must be installed for the second chooser's pick to be taken, so the test stops here
    // if it is not.
    ASSERT_TRUE(QFontDatabase::families().contains(face));
    EditorControl::SetFontChooser([face](QWidget*, const QFont&) -> std::optional<QFont> {
        QFont f(face);
        f.setPointSize(17);
        return f;
    });
    QTest::mouseClick(dialog->FontButton, Qt::LeftButton);
    EXPECT_EQ(dialog->Copy().FONT, face.toStdString());
    EXPECT_EQ(dialog->Copy().SIZE, 17);
    EXPECT_EQ(Sample()->EditorFont().pointSize(), 17);
}

TEST_F(EditorSettingsDialogTest, OkStoresEveryFieldAndDestroysTheSample)
{
    // With red in the lowest byte, this cell is expected to store 0x0000FF.
    Pick(EditorSettingsDialog::kColComment, 16); // "Red"
    QTest::mouseClick(dialog->Checks[EditorSettingsDialog::kGyoNo], Qt::LeftButton);
    // The copy is taken after the edits and before OK, so the stored record can be compared with
    // it field by field.
    EditorSettings want = dialog->Copy();
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Sample(), nullptr);
    // OK alone destroys the sample; the record changes only through this separate Store call.
    dialog->Store(*settings);
    EXPECT_EQ(settings->Editor, want);
    EXPECT_EQ(settings->Editor.COLCOMMENT, 0x0000FFu);
    EXPECT_EQ(settings->Editor.GYONO, 0);
}

TEST_F(EditorSettingsDialogTest, CancelDestroysTheSampleAndKeepsTheRecord)
{
    const EditorSettings before = settings->Editor;
    Pick(EditorSettingsDialog::kColComment, 16);
    QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Sample(), nullptr);
    EXPECT_EQ(settings->Editor, before);
}

// The run function takes a callable in place of the modal loop; it clicks and returns the result,
// and the run returns true only when OK was clicked.
TEST(EditorSettingsDialogRun, OkStoresAndTellsHowToApplyCancelDoesNothing)
{
    TempFolder dir;
    SettingsRecord settings(dir.File("tagloom2"), 1);
    ScriptedPrompt prompt;
    const bool cancelled = RunEditorSettingsDialog(settings, nullptr, [](QDialog& d) {
        auto& dialog = static_cast<EditorSettingsDialog&>(d);
        QTest::mouseClick(dialog.Checks[EditorSettingsDialog::kMail], Qt::LeftButton);
        QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        return dialog.result();
    }, &prompt);
    // Cancel leaves MAIL at 1 and asks the user nothing.
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(settings.Editor.MAIL, 1);
    EXPECT_TRUE(prompt.asked.empty());

    const bool stored = RunEditorSettingsDialog(settings, nullptr, [](QDialog& d) {
        auto& dialog = static_cast<EditorSettingsDialog&>(d);
        // The same click under OK clears MAIL in the record and gives exactly one message on how
        // to apply the settings.
        QTest::mouseClick(dialog.Checks[EditorSettingsDialog::kMail], Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        return dialog.result();
    }, &prompt);
    EXPECT_TRUE(stored);
    EXPECT_EQ(settings.Editor.MAIL, 0);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(prompt.Messages()[0],
              "設定を反映するには『表示』→『現在のウィンドウを変更する』→\n"
              "『「エディタの設定(E)」で変更されたオプションを反映』をクリックして下さい");
    // Either way the sample editor is gone once a run ends.
    EXPECT_EQ(EdCtl_GetWindow(EditorSettingsDialog::kSampleEditorId), nullptr);
}

} // namespace
