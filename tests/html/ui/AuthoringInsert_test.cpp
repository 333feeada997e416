// The font, table, link, image, paste-as-HTML and user-tag commands on a real
// page: each puts its exact text around (or over) the selection of the
// QScintilla editor, and the user tags keep their names across a restart.
#include "base/CommandIds.h"
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "controls/ui/IconButton.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "html/ui/AddressDialogs.h"
#include "html/ui/FontDialog.h"
#include "html/ui/TableDialog.h"
#include "html/ui/UserTagDialog.h"
#include "support/ui/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

namespace {

// Converts UTF-8 test text to the CP932 bytes that the page file and the editor hold. Expectations
// containing Japanese must pass through it to compare byte for byte, while ASCII-only expectations
// compare as written.
std::string Sjis(const std::string& utf8) { return textcodec::Utf8ToCp932(utf8); }

// Each test starts the application on one page. `opened` counts every dialog that reaches the
// ExecDialog hook, so a test can show that a command did or did not open its dialog.
class AuthoringInsert : public AppFixture {
protected:
    // Opens page.html with `utf8` text and selects [from, to) (byte offsets from 1).
    CTagloom2View* OpenWithSelection(const std::string& utf8, int from, int to)
    {
        WriteFileBytes(dir.File("page.html"), Sjis(utf8));
        Start({dir.File("page.html")});
        CTagloom2View* view = Frame().ActiveView();
        // Offsets count from 1, so in "<p>abc</p>\r\n" the range from 4 to 7 covers bytes 4, 5 and
        // 6, which are "abc".
        EdCtl_SetSelectionOffsets(view->Editing()->Page.EditorId, from, to);
        return view;
    }
    // The next dialog is filled by `fill` and accepted (or cancelled).
    template <class Dialog>
    void Answer(std::function<void(Dialog&)> fill, bool ok = true)
    {
        // The hook takes the place of the modal exec, so it must be set before DispatchCommand.
        // Each call counts one opening and fills the dialog as a user would.
        Frame().ExecDialog = [this, fill, ok](QDialog& d) {
            ++opened;
            // A dynamic_cast to a reference throws std::bad_cast when a different dialog opens, so
            // a command that opens the wrong dialog fails the test instead of being filled
            // blindly.
            auto& dialog = dynamic_cast<Dialog&>(d);
            fill(dialog);
            // On cancel the dialog is never accepted, and the command sees Rejected as the exec
            // result.
            if (!ok) return static_cast<int>(QDialog::Rejected);
            dialog.accept();
            return dialog.result();
        };
    }
    // Reads the editor's whole text in the page's own bytes, which is why expectations with
    // Japanese are wrapped in Sjis.
    std::string Text() { return EdCtl_GetText(Frame().ActiveView()->Editing()->Page.EditorId); }
    bool Enabled(int id)
    {
        // Refreshes the enabled states first, so the answer reflects the current selection and
        // view mode.
        Frame().UpdateCommands();
        return Frame().Action(id)->isEnabled();
    }

    int opened = 0;
};

TEST_F(AuthoringInsert, FontWrapsTheSelectionAndAllDefaultsInsertNothing)
{
    OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    ASSERT_TRUE(Enabled(ID_TAG_FONT));
    // A dialog accepted with every field at its default must leave the text untouched, with no
    // empty font tag wrapped around "abc".
    Answer<FontDialog>([](FontDialog&) {});
    Frame().DispatchCommand(ID_TAG_FONT);
    EXPECT_EQ(Text(), "<p>abc</p>\r\n");

    Answer<FontDialog>([](FontDialog& d) {
        d.Face->setEditText(QStringLiteral("ＭＳ ゴシック"));
        d.Size->setCurrentText(QStringLiteral("3"));
    });
    Frame().DispatchCommand(ID_TAG_FONT);
    // Only the filled attributes appear, face before size, and they wrap the selection.
    EXPECT_EQ(Text(), Sjis("<p><font face=\"ＭＳ ゴシック\" size=\"3\">abc</font></p>\r\n"));
    EXPECT_EQ(opened, 2);
}

TEST_F(AuthoringInsert, TableReplacesTheSelection)
{
    OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    // Two rows with the default column count give one empty cell per row. The table replaces "abc"
    // instead of wrapping it, using CRLF line ends and two spaces of indent per level.
    Answer<TableDialog>([](TableDialog& d) { d.RowCount->setValue(2); });
    Frame().DispatchCommand(ID_TAG_TABLE);
    EXPECT_EQ(Text(), "<p><table border=\"1\">\r\n  <tr>\r\n    <td></td>\r\n  </tr>\r\n  <tr>\r\n    <td></td>\r\n"
                      "  </tr>\r\n</table></p>\r\n");
    // Cancel changes nothing.
    Answer<TableDialog>([](TableDialog&) {}, false);
    const std::string before = Text();
    Frame().DispatchCommand(ID_TAG_TABLE);
    EXPECT_EQ(Text(), before);
}

TEST_F(AuthoringInsert, ABrowsedLinkIsRelativeToThePageAndBrowsingStartsInThePagesFolder)
{
    ASSERT_TRUE(paths::MakeFolderChain(dir.File("sub/")));
    WriteFileBytes(dir.File("sub/b.html"), "");
    OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    // The file chooser answers the Browse click with sub/b.html, and the href comes out relative
    // to page.html's folder.
    prompt.openChoices.push_back({dir.File("sub/b.html")});
    Answer<LinkDialog>([](LinkDialog& d) {
        d.Browse->click();
        d.Text->setText(QStringLiteral("B \"quoted\""));
        d.Target->setCurrentText(QStringLiteral("同一ウィンドウ"));
    });
    Frame().DispatchCommand(ID_TAG_LINK);
    // The double quotes typed into the text are written as &#034; in the title, and the chosen
    // target becomes "_self".
    EXPECT_EQ(Text(), "<p><a href=\"sub/b.html\" target=\"_self\" title=\"B &#034;quoted&#034;\">abc</a></p>\r\n");
    EXPECT_EQ(app->Settings().LINK_INIT_DIR, dir.File("sub/"));
    // Every browse starts in the page's folder, not in the program's
    // (where the stored folder starts out) nor in the one used last.
    prompt.openChoices.push_back({});
    Answer<LinkDialog>([](LinkDialog& d) { d.Browse->click(); }, false);
    Frame().DispatchCommand(ID_TAG_LINK);
    // One chooser call per Browse click. Both start at the page's folder even though LINK_INIT_DIR
    // now holds sub/.
    ASSERT_EQ(prompt.dialogOptions.size(), 2u);
    EXPECT_EQ(prompt.dialogOptions[0].startFolder, dir.Path());
    EXPECT_EQ(prompt.dialogOptions[1].startFolder, dir.Path());
}

TEST_F(AuthoringInsert, TheLowerCaseOptionKeepsTheAddressesCase)
{
    // IS_SMALL=1 is set, yet the address keeps its mixed case, as the expectation below shows.
    WriteIni("[TAG]\nIS_SMALL=1\n");
    OpenWithSelection("\r\n", 1, 1);
    Answer<LinkDialog>([this](LinkDialog& d) {
        d.Address->setText(QString::fromStdString(dir.File("Index.HTML")));
        d.Text->setText(QStringLiteral("Top Page"));
    });
    Frame().DispatchCommand(ID_TAG_LINK);
    // With nothing selected and the target left alone, the link gets target="_blank" and wraps an
    // empty content.
    const std::string start = "<a href=\"Index.HTML\" target=\"_blank\" title=\"Top Page\">";
    EXPECT_EQ(Text(), start + "</a>\r\n");
    // The caret lands between the tags.
    int from = 0, to = 0;
    EdCtl_GetSelectionOffsets(Frame().ActiveView()->Editing()->Page.EditorId, &from, &to);
    // Offsets count from 1, so 1 + start.size() puts the caret right after the start tag and
    // before "</a>".
    EXPECT_EQ(from, 1 + static_cast<int>(start.size()));
}

TEST_F(AuthoringInsert, AnImageIsMeasuredAndReplacesTheSelection)
{
    ASSERT_TRUE(paths::MakeFolderChain(dir.File("img/")));
    QImage picture(120, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("img/logo.png"))));
    OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    Answer<ImageDialog>([](ImageDialog& d) {
        d.Address->setText(QStringLiteral("img/logo.png"));
        d.Text->setText(QStringLiteral("ロゴ"));
    });
    Frame().DispatchCommand(ID_TAG_IMAGE);
    // The width and height, 120 and 40, are read from the saved PNG. The alt text comes from the
    // dialog, and border="0" is added although the dialog set none.
    EXPECT_EQ(Text(), Sjis("<p><img src=\"img/logo.png\" width=\"120\" height=\"40\" alt=\"ロゴ\" border=\"0\"></p>\r\n"));
}

TEST_F(AuthoringInsert, PasteAsHtmlEscapesLinksAndBreaksTheClipboardText)
{
    OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    QApplication::clipboard()->setText(QStringLiteral("a<b & c\nhttp://example.jp/x 日本語\n"));
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE_AS_HTML));
    Frame().DispatchCommand(ID_EDIT_PASTE_AS_HTML);
    // "<" becomes &#060;, "&" becomes &#038;, each LF becomes <BR> followed by CRLF, and the URL
    // becomes an <A Href> link to itself. The result replaces "abc".
    EXPECT_EQ(Text(), Sjis("<p>a&#060;b &#038; c<BR>\r\n<A Href=\"http://example.jp/x\">http://example.jp/x</A> 日本語<BR>\r\n</p>\r\n"));
}

TEST_F(AuthoringInsert, UserTagSlotElevenIsNamedInTheMenuInsertsCrLfAndSurvivesARestart)
{
    OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    ASSERT_FALSE(Enabled(ID_USERTAG_11));
    EXPECT_EQ(Frame().Action(ID_USERTAG_11)->text(), QStringLiteral("未登録(&A)"));
    prompt.answers.clear();
    Answer<UserTagDialog>([](UserTagDialog& d) {
        // Slots are numbered from 0 in the dialog, so index 10 is user tag 11.
        d.Slots->setCurrentIndex(10);
        d.Name->setText(QStringLiteral("署名"));
        d.Start->setPlainText(QStringLiteral("<div class=\"Sig\">\n山田"));
        d.End->setText(QStringLiteral("</div>"));
        d.Register->click();
    });
    Frame().DispatchCommand(ID_USERTAG_EDIT);
    ASSERT_TRUE(Enabled(ID_USERTAG_11));
    // The menu text takes the registered name and keeps the &A accelerator.
    EXPECT_EQ(Frame().Action(ID_USERTAG_11)->text(), QStringLiteral("署名(&A)"));
    Frame().DispatchCommand(ID_USERTAG_11);
    // The start text's LF becomes CRLF in the editor, and the start and end texts wrap "abc".
    EXPECT_EQ(Text(), Sjis("<p><div class=\"Sig\">\r\n山田abc</div></p>\r\n"));

    Frame().ActiveView()->Editing()->Modified = false;
    Shutdown();
    // The record stores its fields separated by #KUGIRI#, with the start text's line break written
    // as ////kaigyou////.
    EXPECT_NE(ReadFileBytes(IniPath()).find(Sjis("USERTAG_11=1#KUGIRI#署名#KUGIRI#<div class=\"Sig\">////kaigyou////山田#KUGIRI#</div>#KUGIRI#")),
              std::string::npos);
    Start({dir.File("page.html")});
    // After the restart the slot reads back with flag 1, and the line break is restored as CRLF.
    EXPECT_EQ(app->Settings().UserTags[10], (UserTag{1, "署名", "<div class=\"Sig\">\r\n山田", "</div>"}));
    Frame().UpdateCommands();
    EXPECT_EQ(Frame().Action(ID_USERTAG_11)->text(), QStringLiteral("署名(&A)"));
}

TEST_F(AuthoringInsert, ThePreviewTabDisablesTheCommandsAndRunsNone)
{
    CTagloom2View* view = OpenWithSelection("<p>abc</p>\r\n", 4, 7);
    // Gives slot 1 content, so ID_USERTAG_1 would be enabled if the editing tab were shown.
    app->Settings().UserTags[0] = UserTag{1, "x", "<x>", ""};
    view->Editing()->SetViewMode(1);
    QTest::qWait(50);
    for (int id : {ID_TAG_FONT, ID_TAG_TABLE, ID_TAG_LINK, ID_TAG_IMAGE, ID_EDIT_PASTE_AS_HTML, ID_USERTAG_1}) {
        EXPECT_FALSE(Enabled(id)) << id;
        // Any dialog that opened would be counted and cancelled, so a command that wrongly runs
        // leaves its trace in `opened`.
        Frame().ExecDialog = [this](QDialog&) { return ++opened, static_cast<int>(QDialog::Rejected); };
        Frame().DispatchCommand(id);
    }
    EXPECT_EQ(opened, 0);
    // None of the six commands changed the text, the paste and the user tag included.
    EXPECT_EQ(Text(), "<p>abc</p>\r\n");
}

} // namespace
