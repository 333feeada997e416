// "カラーコード(&C)" on a real page: the dialog's code goes in at the caret of
// the QScintilla editor, and the command follows the tab and page kind.
#include "base/CommandIds.h"
#include "editor/ui/EdCtl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "html/ui/ColourCodeDialog.h"
#include "support/ui/AppFixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace {

// Each test starts the application on one page. `opened` counts the dialogs that reach the
// ExecDialog hook.
class ColourCodeInsert : public AppFixture {
protected:
    CTagloom2View* OpenPage(const std::string& bytes)
    {
        WriteFileBytes(dir.File("page.html"), bytes);
        Start({dir.File("page.html")});
        return Frame().ActiveView();
    }

    // Answers the next dialogs: types `hex` (if any) and presses OK or
    // ｷｬﾝｾﾙ. Counts how many opened.
    void Answer(const QString& hex, bool ok)
    {
        Frame().ExecDialog = [this, hex, ok](QDialog& d) {
            ++opened;
            auto& dialog = dynamic_cast<ColourCodeDialog&>(d);
            if (!hex.isEmpty()) {
                // Selecting all first makes the typed keys replace the initial red code.
                dialog.Hex->selectAll();
                QTest::keyClicks(dialog.Hex, hex);
            }
            if (!ok) return static_cast<int>(QDialog::Rejected);
            dialog.accept();
            return dialog.result();
        };
    }

    // Refreshes the command states before reading, so the answer follows the current view mode.
    bool Enabled()
    {
        Frame().UpdateCommands();
        return Frame().Action(ID_TAG_COLOR_CODE)->isEnabled();
    }

    int opened = 0;
};

TEST_F(ColourCodeInsert, OkInsertsTheCodeAtTheCaretAndCancelInsertsNothing)
{
    CTagloom2View* view = OpenPage("<p>ab</p>\r\n");
    const int id = view->Editing()->Page.EditorId;
    // "<p>a" fills bytes 1 to 4, so offset 5 is an empty selection between "a" and "b".
    EdCtl_SetSelectionOffsets(id, 5, 5); // between "a" and "b"
    ASSERT_TRUE(Enabled());

    Answer(QStringLiteral("33CC99"), true);
    Frame().DispatchCommand(ID_TAG_COLOR_CODE);
    std::string text;
    text = EdCtl_GetText(id);
    // The code is typed in upper case but inserted in lower case, with a leading "#".
    EXPECT_EQ(text, "<p>a#33cc99b</p>\r\n");
    int from = 0, to = 0;
    EdCtl_GetSelectionOffsets(id, &from, &to);
    // The caret moves to 5 + 7 = 12, past the seven bytes of "#33cc99".
    EXPECT_EQ(from, 12); // the caret after the code
    EXPECT_EQ(to, 12);

    // An untouched dialog gives its initial red. The cancelled run that follows inserts nothing,
    // though it still counts as opened.
    Answer({}, true); // unchanged: red
    Frame().DispatchCommand(ID_TAG_COLOR_CODE);
    Answer(QStringLiteral("000000"), false);
    Frame().DispatchCommand(ID_TAG_COLOR_CODE);
    text = EdCtl_GetText(id);
    EXPECT_EQ(text, "<p>a#33cc99#ff0000b</p>\r\n");
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(view->Editing()->Modified);
}

TEST_F(ColourCodeInsert, ASelectionIsReplacedAndTheLowerCaseOptionChangesNothing)
{
    // IS_SMALL=1 is set, but mixed-case input comes out in lower case all the same.
    WriteIni("[TAG]\nIS_SMALL=1\n");
    CTagloom2View* view = OpenPage("color=\"red\"\r\n");
    const int id = view->Editing()->Page.EditorId;
    // The range from 8 to 11 covers bytes 8 to 10 of color="red", which are "red"; the code
    // replaces them inside the quotes.
    EdCtl_SetSelectionOffsets(id, 8, 11); // "red"
    Answer(QStringLiteral("AbCdEf"), true);
    Frame().DispatchCommand(ID_TAG_COLOR_CODE);
    std::string text;
    text = EdCtl_GetText(id);
    EXPECT_EQ(text, "color=\"#abcdef\"\r\n");
}

TEST_F(ColourCodeInsert, ThePreviewTabDisablesItAndRunningItThereOpensNothing)
{
    CTagloom2View* view = OpenPage("<p></p>\r\n");
    view->Editing()->SetViewMode(1);
    QTest::qWait(50);
    // Confirms the switch to mode 1 took effect before checking the command.
    ASSERT_EQ(view->Editing()->ViewMode, 1);
    EXPECT_FALSE(Enabled());
    Answer(QStringLiteral("010203"), true);
    Frame().DispatchCommand(ID_TAG_COLOR_CODE);
    // Running the command there opens no dialog and inserts nothing.
    EXPECT_EQ(opened, 0);
    std::string text;
    text = EdCtl_GetText(view->Editing()->Page.EditorId);
    EXPECT_EQ(text, "<p></p>\r\n");
}

} // namespace
