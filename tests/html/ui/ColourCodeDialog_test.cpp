// The colour code dialog on the offscreen platform: the picker, the number
// fields and the hex field kept in step as a user types, the result of OK,
// and "画面から取得" disabled with its reason where no portal answers.
#include "controls/ColourTable.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "controls/ui/PortalColourPick.h"
#include "html/ui/ColourCodeDialog.h"

#include <QDBusConnection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using colourpicker::Rgb;

namespace {

class ColourCodeDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Replaces a field's text as a paste does: one change.
    static void Paste(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        field->insert(text);
    }

    // Replaces a field's text the way a user does: select all, type.
    static void Type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        else QTest::keyClicks(field, text);
    }

    QStringList Fields() const
    {
        return {dialog.Red->text(), dialog.Green->text(), dialog.Blue->text(), dialog.Hex->text()};
    }

    ColourCodeDialog dialog;
};

TEST_F(ColourCodeDialogTest, OpensAtRedAndOkGivesItsCode)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("カラーコード挿入"));
    EXPECT_EQ(Fields(), (QStringList{"255", "0", "0", "ff0000"}));
    EXPECT_EQ(dialog.Picker->BackgroundColour(), Rgb(255, 0, 0));
    EXPECT_EQ(dialog.FromScreen->text(), QStringLiteral("画面から取得"));
    EXPECT_TRUE(dialog.FromScreen->isCheckable());
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "#ff0000");
}

TEST_F(ColourCodeDialogTest, HexTypingSetsTheNumbersAndNumbersRewriteTheHex)
{
    Type(dialog.Hex, QStringLiteral("FFcc00"));
    EXPECT_EQ(Fields(), (QStringList{"255", "204", "0", "FFcc00"})); // the hex field is left as typed
    EXPECT_EQ(dialog.Picker->BackgroundColour(), Rgb(255, 204, 0));

    Type(dialog.Green, QStringLiteral("153"));
    EXPECT_EQ(Fields(), (QStringList{"255", "153", "0", "ff9900"}));
    EXPECT_EQ(dialog.Picker->BackgroundColour(), Rgb(255, 153, 0));

    Type(dialog.Red, QStringLiteral("0"));
    Type(dialog.Green, QStringLiteral("0"));
    EXPECT_EQ(Fields(), (QStringList{"0", "0", "0", "000000"}));
    EXPECT_EQ(dialog.Picker->BackgroundColour(), Rgb(0, 0, 0));
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "#000000");
}

TEST_F(ColourCodeDialogTest, InvalidTextChangesNothingElseUntilItIsValid)
{
    struct Case {
        QLineEdit* ColourCodeDialog::*field;
        const char* text;
    } const cases[] = {
        {&ColourCodeDialog::Red, "256"}, {&ColourCodeDialog::Blue, "-1"},     {&ColourCodeDialog::Hex, "00ff0"},
        {&ColourCodeDialog::Hex, "00ff000"}, {&ColourCodeDialog::Hex, "-10000"}, {&ColourCodeDialog::Green, "99999999999999"},
    };
    for (const Case& c : cases) {
        Type(dialog.Hex, QStringLiteral("123456"));
        const QStringList before = Fields();
        Paste(dialog.*c.field, QString::fromLatin1(c.text));
        QStringList expected = before;
        expected[c.field == &ColourCodeDialog::Red     ? 0
                 : c.field == &ColourCodeDialog::Green ? 1
                 : c.field == &ColourCodeDialog::Blue  ? 2
                                                       : 3] = QString::fromLatin1(c.text);
        EXPECT_EQ(Fields(), expected) << c.text;
        EXPECT_EQ(dialog.Picker->BackgroundColour(), Rgb(0x12, 0x34, 0x56)) << c.text;
    }
}

TEST_F(ColourCodeDialogTest, ThePickersChoiceFillsTheFieldsAndItsDefaultReadsBlack)
{
    dialog.Picker->DropDown();
    CColourGridPopup* popup = dialog.Picker->Popup();
    ASSERT_NE(popup, nullptr);
    const int orange = colourpicker::FindColour(Rgb(255, 104, 32)); // a table colour
    ASSERT_GE(orange, 0);
    const QPoint cell = popup->ItemRect(orange).center();
    QTest::mouseMove(popup, cell);
    QTest::mouseClick(popup, Qt::LeftButton, {}, cell);
    EXPECT_EQ(Fields(), (QStringList{"255", "104", "32", "ff6820"}));

    dialog.Picker->DropDown();
    popup = dialog.Picker->Popup();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Up); // nothing highlighted: Up goes to the default box
    ASSERT_EQ(popup->CurrentItem(), colourpicker::kDefaultItem);
    QTest::keyClick(popup, Qt::Key_Space);
    EXPECT_EQ(Fields(), (QStringList{"0", "0", "0", "000000"}));
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "#000000");
}

TEST_F(ColourCodeDialogTest, WithoutAnAnsweringPortalScreenPickIsDisabledAndSaysWhy)
{
    // A bus that was never connected stands for a desktop without a portal.
    dialog.UsePortal(new PortalColourPick(QDBusConnection(QStringLiteral("no-such-bus")), nullptr));
    EXPECT_FALSE(dialog.FromScreen->isEnabled());
    EXPECT_TRUE(dialog.ScreenNote->isVisible());
    EXPECT_TRUE(dialog.ScreenNote->text().contains(QStringLiteral("画面から色を取得できません")));
    EXPECT_EQ(dialog.FromScreen->toolTip(), dialog.ScreenNote->text());
    // The rest of the dialog still works.
    Type(dialog.Hex, QStringLiteral("0000ff"));
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "#0000ff");
}

} // namespace
