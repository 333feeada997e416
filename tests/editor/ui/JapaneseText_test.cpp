// The Japanese text tools in the real editor and program: stray bytes shown,
// counted and jumped to; the character at the caret in the status bar; the
// kana conversions on the selection; a save in a code that lacks characters;
// the site converter dialog of the ツール menu.
#include "base/CommandIds.h"
#include "base/SettingsRecord.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "editor/ui/SiteConvertDialog.h"
#include "editor/BinaryCheck.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/ui/AppFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

// Runs the whole program on files in the fixture's folder and reads back what its status bar and
// editors show.
class JapaneseText : public AppFixture {
protected:
    CTagloom2View* Open(const std::string& name, const std::string& bytes)
    {
        // The bytes are written unchanged, then the program starts on that one file and the view
        // it opens is returned.
        WriteFileBytes(dir.File(name), bytes);
        // These pages are short, so a few stray bytes make them look binary:
        // the user is asked first and opens them.
        if (binarycheck::LooksBinary(bytes)) prompt.answers.push_back(PromptAnswer::Yes);
        Start({dir.File(name)});
        return Frame().ActiveView();
    }
    // Commands are refreshed first so the panes follow the current caret, then the text of each
    // visible label is joined with a bar after it, so a check can match a whole pane by its
    // trailing bar.
    QString StatusTexts()
    {
        Frame().UpdateCommands();
        QString all;
        for (QLabel* l : Frame().statusBar()->findChildren<QLabel*>())
            if (l->isVisibleTo(Frame().statusBar())) all += l->text() + "|";
        return all;
    }
    EditorControl* Editor(CTagloom2View* view) { return EdCtl_GetWindow(view->Editing()->Page.EditorId); }
};

TEST_F(JapaneseText, StrayBytesAreMarkedCountedAndJumpedTo)
{
    // Shift_JIS: あ 80 い, then う FF.
    CTagloom2View* view = Open("p.html", "\x82\xa0\x80\x82\xa2\r\n\x82\xa4\xff\r\n");
    EditorControl* editor = Editor(view);
    char shown[16] = {};
    // Asks how the character that byte 0x80 is kept as is drawn; it is shown as its hex value.
    editor->SendScintilla(QsciScintillaBase::SCI_GETREPRESENTATION, "\xef\x9e\x80", shown);
    EXPECT_STREQ(shown, "\\x80");
    // Two stray bytes: 0x80 and 0xFF.
    EXPECT_TRUE(StatusTexts().contains("不正なバイト 2 個|")) << StatusTexts().toStdString();

    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    EXPECT_TRUE(StatusTexts().contains("U+3042 SJIS 82A0|")) << StatusTexts().toStdString();
    // F8 selects the next stray byte, which follows the three UTF-8 bytes of あ, so 3 to 6.
    QTest::keyClick(editor, Qt::Key_F8);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 3);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND), 6);
    Frame().DispatchCommand(ID_EDIT_NEXT_STRAY_BYTE);
    // あ, the stray and い take 3 bytes each, CR LF 2 and う 3, so the 0xFF stray starts at 9+2+3 =
    // 14.
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 14);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 14);
    EXPECT_TRUE(StatusTexts().contains("U+F7FF \\xFF 不正なバイト|")) << StatusTexts().toStdString();

    // Typed beside a stray byte; the count follows the edit a moment later.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3);
    QTest::keyClicks(editor, "X");
    // The X typed at 3 moved the 0xFF stray from 14 to 15; 15 to 18 is its three bytes.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 15, 18);
    QTest::keyClick(editor, Qt::Key_Delete);
    // The count is updated after the edit, so this polls until it shows one.
    QTRY_VERIFY(StatusTexts().contains("不正なバイト 1 個|"));
    EXPECT_TRUE(view->Editing()->Save());
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), "\x82\xa0X\x80\x82\xa2\r\n\x82\xa4\r\n");
    // 3 to 7 is X and the 0x80 stray, one byte plus three.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 3, 7);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTRY_VERIFY(!StatusTexts().contains("不正なバイト"));
}

TEST_F(JapaneseText, KanaConversionsWorkOnTheSelection)
{
    CTagloom2View* view = Open("p.html", "\xe3\x81\xb2\xe3\x82\x89\xef\xbd\xb6\xef\xbe\x9e abc\n"); // ひらｶﾞ abc
    EditorControl* editor = Editor(view);
    Frame().UpdateCommands();
    EXPECT_FALSE(Frame().Action(ID_EDIT_KANA_1)->isEnabled()); // nothing selected
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, 6);
    Frame().DispatchCommand(ID_EDIT_KANA_5); // ひらがな→カタカナ
    // The half-width ｶ and ﾞ, 3 bytes each, become the single full-width ガ.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 6, 12);
    Frame().DispatchCommand(ID_EDIT_KANA_4); // 半角ｶﾀｶﾅ→カタカナ
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The text ends in abc and a two-byte CR LF, so end-5 to end-2 is exactly abc; the LF read
    // from the file is held as CR LF.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, end - 5, end - 2);
    Frame().DispatchCommand(ID_EDIT_KANA_2); // 半角英数→全角
    EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId),
              "\xe3\x83\x92\xe3\x83\xa9\xe3\x82\xac \xef\xbd\x81\xef\xbd\x82\xef\xbd\x83\r\n"); // ヒラガ ａｂｃ
    // One undo takes back only the last conversion.
    Frame().DispatchCommand(ID_EDIT_UNDO);
    EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId), "\xe3\x83\x92\xe3\x83\xa9\xe3\x82\xac abc\r\n");
}

TEST_F(JapaneseText, ASaveInACodeThatLacksCharactersListsThemFirst)
{
    const std::string page = "<p>\r\nab\xf0\x9f\x98\x80\xe3\x81\x82\xe2\x98\x83</p>\r\n"; // 😀 あ ☃
    CTagloom2View* view = Open("p.html", page);
    // Shift_JIS has no code for the emoji or the snowman, so the save must ask.
    Frame().DispatchCommand(ID_CODE_SJIS);
    // Earlier prompts are cleared so only the save's question is counted.
    prompt.asked.clear();
    prompt.answers = {PromptAnswer::No};
    EXPECT_FALSE(view->Editing()->Save());
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), page);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_NE(prompt.asked[0].text.find("2:3  U+1F600\n2:5  U+2603\n"), std::string::npos) << prompt.asked[0].text;

    prompt.answers = {PromptAnswer::Yes};
    EXPECT_TRUE(view->Editing()->Save());
    // Yes writes each lacking character as a decimal reference and あ in Shift_JIS.
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), "<p>\r\nab&#128512;\x82\xa0&#9731;</p>\r\n");
}

TEST_F(JapaneseText, SiteConverterPreviewsThenConvertsOffTheInterfaceThread)
{
    TempFolder site;
    // a.html declares Shift_JIS in its meta tag, b.html holds a stray byte and c.html is plain
    // ASCII.
    const std::string sjis = "<meta charset=\"Shift_JIS\">\r\n\x82\xa0\r\n";
    WriteFileBytes(site.File("a.html"), sjis);
    WriteFileBytes(site.File("b.html"), "\x82\xa0\x80\r\n");
    WriteFileBytes(site.File("c.html"), "plain\n");
    SiteConvertDialog dialog(prompt, site.Path());
    dialog.Code->setCurrentIndex(0); // UTF-8
    // The preview runs off the interface thread; QTRY_VERIFY waits for it to finish.
    dialog.Start(true);
    QTRY_VERIFY(dialog.Finished());
    ASSERT_EQ(dialog.List->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.List->topLevelItem(0)->text(0), "a.html");
    EXPECT_EQ(dialog.List->topLevelItem(0)->text(1), "SJIS CRLF");
    EXPECT_EQ(dialog.List->topLevelItem(0)->text(2), "変換します");
    EXPECT_TRUE(dialog.List->topLevelItem(1)->text(2).startsWith("変換できません: 不正なバイトが 1 個"));
    EXPECT_EQ(dialog.List->topLevelItem(2)->text(2), "変更なし");
    EXPECT_EQ(ReadFileBytes(site.File("a.html")), sjis); // a preview writes nothing

    // Convert asks before writing, and Yes lets it go on.
    prompt.answers = {PromptAnswer::Yes};
    dialog.ConvertButton->click();
    QTRY_VERIFY(dialog.Finished());
    EXPECT_EQ(dialog.Progress->value(), 3);
    EXPECT_EQ(ReadFileBytes(site.File("a.html")), "<meta charset=\"UTF-8\">\r\n\xe3\x81\x82\r\n");
    // The page with a stray byte is left as it was.
    EXPECT_EQ(ReadFileBytes(site.File("b.html")), "\x82\xa0\x80\r\n");
    EXPECT_EQ(dialog.Summary->text(), "3 ページ: 変換した 1 ページ、変換できない 1 ページ");
}
