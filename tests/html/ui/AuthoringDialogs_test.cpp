// The font, table, link, image and user-tag dialogs on their own: what the
// user sets reaches the value each gives back.
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "controls/ColourTable.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "controls/ui/IconButton.h"
#include "html/ui/AddressDialogs.h"
#include "html/ui/FontDialog.h"
#include "html/ui/TableDialog.h"
#include "html/ui/UserTagDialog.h"
#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Item 0 is the default entry, so faces are read from item 1. Comparing them with a sorted copy
// that has its duplicates removed catches both a repeat and a wrong order.
TEST(FontDialog, OpensOnTheDefaultsWithTheInstalledFacesSortedOnce)
{
    FontDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("フォントの設定"));
    EXPECT_EQ(dialog.Face->currentText(), QStringLiteral("フォントの種類(標準)"));
    ASSERT_EQ(dialog.Size->count(), 8);
    EXPECT_EQ(dialog.Size->itemText(0), QStringLiteral("大きさ(標準)"));
    EXPECT_EQ(dialog.Size->itemText(7), QStringLiteral("7"));
    EXPECT_EQ(dialog.Colour->text(), QStringLiteral("フォントの色(標準)"));
    QStringList faces;
    for (int i = 1; i < dialog.Face->count(); ++i) faces << dialog.Face->itemText(i);
    QStringList sorted = faces;
    sorted.removeDuplicates();
    sorted.sort();
    EXPECT_FALSE(faces.isEmpty());
    EXPECT_EQ(faces, sorted);
    // A family several foundries provide ("Nimbus Sans [urw]") is listed
    // once, by the name face="…" takes.
    for (const QString& family : QFontDatabase::families()) {
        const qsizetype bracket = family.indexOf(QStringLiteral(" ["));
        if (bracket <= 0) continue;
        EXPECT_TRUE(faces.contains(family.left(bracket))) << family.toStdString();
    }
    for (const QString& face : faces) EXPECT_FALSE(face.contains(QLatin1Char('['))) << face.toStdString();
    const authoring::FontRequest r = dialog.Request();
    // All three controls left at their defaults give no font tag at all.
    EXPECT_EQ(authoring::FontStart(r), ""); // all three defaults: nothing
}

TEST(FontDialog, ATypedFaceASizeAndAColourReachTheRequest)
{
    FontDialog dialog;
    dialog.Face->setEditText(QStringLiteral("ＭＳ ゴシック"));
    dialog.Size->setCurrentIndex(3);
    // The colour value keeps red in its low byte, which is why 0x0000FF shows as #ff0000 and
    // RGB(255,0,0).
    emit dialog.Colour->selEndOk(0x0000FFu);
    EXPECT_EQ(dialog.Colour->text(), QStringLiteral("#ff0000, RGB(255,0,0)"));
    EXPECT_EQ(authoring::FontStart(dialog.Request()), "<font face=\"ＭＳ ゴシック\" size=\"3\" color=\"#ff0000\">");
    // The picker's default box takes the colour back.
    emit dialog.Colour->selEndOk(CLR_DEFAULT);
    EXPECT_EQ(dialog.Colour->text(), QStringLiteral("標準"));
    EXPECT_FALSE(dialog.Request().colour.has_value());
}

TEST(TableDialog, ArrowsWrapAndTypedCountsStayInRange)
{
    TableDialog dialog;
    EXPECT_EQ(dialog.Rows(), 1);
    // The arrows wrap at both ends of 1 to 20 instead of stopping.
    dialog.RowCount->stepDown(); // from 1 round to 20
    EXPECT_EQ(dialog.Rows(), 20);
    dialog.RowCount->stepUp();
    EXPECT_EQ(dialog.Rows(), 1);
    // Typing 99999 cannot go past the range.
    dialog.ColumnCount->selectAll();
    QTest::keyClicks(dialog.ColumnCount, QStringLiteral("99999"));
    // Only the range is checked, so this does not depend on how the spin box cuts off the extra
    // digits.
    EXPECT_LE(dialog.Columns(), 20);
    EXPECT_GE(dialog.Columns(), 1);
    // A typed 0 inserts nothing.
    dialog.RowCount->selectAll();
    QTest::keyClick(dialog.RowCount, Qt::Key_Delete);
    QTest::keyClicks(dialog.RowCount, QStringLiteral("0"));
    // A typed 0 is accepted and reported as zero rows, even though the arrows never go below 1.
    EXPECT_EQ(dialog.Rows(), 0);
}

TEST(LinkDialog, BrowseStartsInTheGivenFolderAndFillsTheAddress)
{
    ScriptedPrompt prompt;
    // Queues the answer the scripted file dialog gives to the next browse.
    prompt.openChoices.push_back({"/site/sub/b.html"});
    LinkDialog dialog("/site/", prompt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("リンク挿入"));
    EXPECT_EQ(dialog.Target->currentText(), QStringLiteral("新しいウィンドウ"));
    EXPECT_EQ(dialog.Target->count(), 4);
    EXPECT_EQ(dialog.Browse->toolTip(), QStringLiteral("参照"));
    dialog.Browse->click();
    // Each browse records the options it opened the file dialog with, so one click leaves exactly
    // one entry.
    ASSERT_EQ(prompt.dialogOptions.size(), 1u);
    EXPECT_EQ(prompt.dialogOptions[0].startFolder, "/site/");
    EXPECT_EQ(prompt.dialogOptions[0].defaultExtension, "html");
    EXPECT_EQ(dialog.Address->text(), QStringLiteral("/site/sub/b.html"));
    dialog.Text->setText(QStringLiteral("B"));
    // The fourth target gives target="_self", and the address is written relative to "/site/", the
    // folder the dialog was given.
    dialog.Target->setCurrentIndex(3);
    const authoring::LinkRequest r = dialog.Request();
    EXPECT_EQ(authoring::LinkStart(r, "/site/"), "<a href=\"sub/b.html\" target=\"_self\" title=\"B\">");
    // A cancelled file dialog keeps what was typed.
    prompt.openChoices.push_back({});
    dialog.Browse->click();
    EXPECT_EQ(dialog.Address->text(), QStringLiteral("/site/sub/b.html"));
}

TEST(ImageDialog, MeasuresARelativeAddressInThePagesFolder)
{
    TempFolder dir;
    ASSERT_TRUE(paths::MakeFolderChain(dir.File("img/")));
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("img/logo.png"))));
    ScriptedPrompt prompt;
    ImageDialog dialog(dir.Path(), dir.Path(), prompt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("画像挿入"));
    // Relative to the page, not to the working folder of the program.
    dialog.Address->setText(QStringLiteral("img/logo.png"));
    dialog.Text->setText(QStringLiteral("logo"));
    // The size is read once the dialog has been accepted: 120 by 40 from the saved file.
    dialog.accept();
    EXPECT_EQ(dialog.Request().width, 120);
    EXPECT_EQ(dialog.Request().height, 40);
    EXPECT_EQ(authoring::ImageTag(dialog.Request(), dir.Path()),
              "<img src=\"img/logo.png\" width=\"120\" height=\"40\" alt=\"logo\" border=\"0\">");

    ImageDialog remote(dir.Path(), dir.Path(), prompt);
    remote.Address->setText(QStringLiteral("http://example.jp/logo.png"));
    remote.accept();
    // An http address is not measured and gives width 0, as does a file that does not exist.
    EXPECT_EQ(remote.Request().width, 0);
    ImageDialog missing(dir.Path(), dir.Path(), prompt);
    missing.Address->setText(QString::fromStdString(dir.File("none.gif")));
    missing.accept();
    EXPECT_EQ(missing.Request().width, 0);
}

class UserTagDialogTest : public ::testing::Test {
protected:
    // The record lives in a temporary folder, and the dialog writes registrations straight into
    // it.
    UserTagDialogTest() : settings(dir.File("tagloom2"), 1) {}
    TempFolder dir;
    SettingsRecord settings;
    ScriptedPrompt prompt;
};

TEST_F(UserTagDialogTest, RegistersChangesAndDeletesStraightIntoTheRecord)
{
    UserTagDialog dialog(settings, prompt);
    EXPECT_EQ(dialog.Slots->count(), 20);
    EXPECT_EQ(dialog.Slots->itemText(10), QStringLiteral("登録番号 11"));
    EXPECT_EQ(dialog.Register->text(), QStringLiteral("登録"));
    EXPECT_FALSE(dialog.Delete->isEnabled());

    dialog.Slots->setCurrentIndex(10);
    // The first click has no name and the second has no start text; each only shows its message
    // and leaves slot 11 unregistered.
    dialog.Register->click();
    dialog.Name->setText(QStringLiteral("署名"));
    dialog.Register->click();
    EXPECT_EQ(prompt.Messages(), (std::vector<std::string>{"登録名がありません", "「開始タグ・定型文」は必須入力です。"}));
    EXPECT_EQ(settings.UserTags[10].Registered, 0);

    dialog.Start->setPlainText(QStringLiteral("山田太郎\nyamada@example.jp"));
    dialog.Register->click();
    // After registering, the button reads 変更 and the record holds the start text with CRLF line
    // ends.
    EXPECT_EQ(prompt.Messages().back(), "登録しました。");
    EXPECT_EQ(dialog.Register->text(), QStringLiteral("変更"));
    EXPECT_EQ(settings.UserTags[10], (UserTag{1, "署名", "山田太郎\r\nyamada@example.jp", ""}));

    // Showing another slot and coming back shows the stored texts.
    dialog.Slots->setCurrentIndex(0);
    EXPECT_TRUE(dialog.Name->text().isEmpty());
    dialog.Slots->setCurrentIndex(10);
    // The stored CRLF text comes back with plain LF line ends in the form.
    EXPECT_EQ(dialog.Start->toPlainText(), QStringLiteral("山田太郎\nyamada@example.jp"));
    EXPECT_TRUE(dialog.Delete->isEnabled());

    // Deleting clears only Registered: the name stays in the record, but the form and the button
    // treat the slot as free.
    dialog.Delete->click();
    EXPECT_EQ(settings.UserTags[10].Registered, 0);
    EXPECT_TRUE(dialog.Name->text().isEmpty());
    EXPECT_FALSE(dialog.Delete->isEnabled());
    // Its texts stay in the record, but the form shows the slot as free.
    EXPECT_EQ(settings.UserTags[10].Name, "署名");
    dialog.Slots->setCurrentIndex(0);
    dialog.Slots->setCurrentIndex(10);
    EXPECT_TRUE(dialog.Name->text().isEmpty());
    EXPECT_EQ(dialog.Register->text(), QStringLiteral("登録"));
}

} // namespace
