// Pages in their own codes as a user meets them: opened, typed in and
// saved in the real editor, with the File menu's code entries and the status
// bar following the active page.
#include "base/CommandIds.h"
#include "base/SettingsRecord.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/IconvRun.h"
#include "support/ui/AppFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

std::string Corpus(const std::string& name) { return ReadFileBytes(TestDataPath("pages/" + name + ".txt")); }

std::string Crlf(const std::string& lf)
{
    std::string out;
    for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

} // namespace

class PageCodes : public AppFixture {
protected:
    CTagloom2View* Open(const std::string& name, const std::string& bytes)
    {
        WriteFileBytes(dir.File(name), bytes);
        Start({dir.File(name)});
        return Frame().ActiveView();
    }
    // A character typed at the end and taken back, then Ctrl+S.
    void TypeDeleteSave(CTagloom2View* view)
    {
        QWidget* editor = EdCtl_GetWindow(view->Editing()->Page.EditorId);
        const int end = EdCtl_GetTextLength(view->Editing()->Page.EditorId) + 1;
        EdCtl_SetSelectionOffsets(view->Editing()->Page.EditorId, end, end);
        QTest::keyClicks(editor, "x");
        QTest::keyClick(editor, Qt::Key_Backspace);
        ASSERT_TRUE(view->Editing()->Modified);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(view->Editing()->Modified);
    }
    QString StatusTexts()
    {
        Frame().UpdateCommands();
        QString all;
        for (QLabel* l : Frame().statusBar()->findChildren<QLabel*>()) all += l->text() + "|";
        return all;
    }
};

// The global code is SJIS and CR LF; every page keeps its own.
TEST_F(PageCodes, TypingAndDeletingThenSavingKeepsEveryByte)
{
    struct Case {
        const char* page;
        const char* iconvName;
        const char* lineEnd;
        const char* bom;
        QString status;
        bool declaresAnother; // the save asks about the page's charset; No keeps it
    } const cases[] = {
        {"emoji", "UTF-8", "\n", "", "UTF-8|LF", false},
        {"emoji", "UTF-8", "\r\n", "\xef\xbb\xbf", "UTF-8 BOM|CR+LF", false},
        {"company", "EUC-JP-MS", "\r", "", "EUC|CR", true},
        {"company", "CP932", "\n", "", "SJIS|LF", false},
        {"diary", "ISO-2022-JP", "\r\n", "", "JIS|CR+LF", true},
        {"menu_kana", "ISO-2022-JP-3", "\n", "", "JIS|LF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.iconvName);
        std::string lf = Iconv("UTF-8", c.iconvName, Corpus(c.page));
        std::string bytes = c.bom;
        for (char ch : lf) bytes += ch == '\n' ? std::string(c.lineEnd) : std::string(1, ch);
        CTagloom2View* view = Open("page.html", bytes);
        ASSERT_NE(view, nullptr);
        // The editor shows every character: no raw bytes, no references.
        EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId), Crlf(Corpus(c.page)));
        EXPECT_TRUE(StatusTexts().contains(c.status)) << StatusTexts().toStdString();
        prompt.asked.clear();
        if (c.declaresAnother) prompt.answers = {PromptAnswer::No};
        TypeDeleteSave(view);
        EXPECT_EQ(ReadFileBytes(dir.File("page.html")), bytes);
        EXPECT_EQ(prompt.asked.size(), c.declaresAnother ? 1u : 0u);
        Shutdown();
    }
}

TEST_F(PageCodes, CodeEntriesShowAndChangeTheActivePageAndBecomeTheDefault)
{
    WriteFileBytes(dir.File("sjis.html"), "<p>\x82\xa0</p>\r\n");
    WriteFileBytes(dir.File("utf8.html"), "<p>\xe3\x81\x82</p>\n");
    Start({dir.File("sjis.html"), dir.File("utf8.html")});
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_CODE_UNICODE)->isChecked());
    EXPECT_TRUE(Frame().Action(ID_BR_LF)->isChecked());

    Frame().DispatchCommand(ID_CODE_EUC);
    Frame().DispatchCommand(ID_BR_CRLF);
    QTest::keyClick(EdCtl_GetWindow(Frame().ActiveView()->Editing()->Page.EditorId), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadFileBytes(dir.File("utf8.html")), "<p>\xa4\xa2</p>\r\n");
    EXPECT_EQ(app->Settings().CHARA_CODE, kCodeEuc);
    EXPECT_EQ(app->Settings().BR_MODE, kBreakCrLf);

    // The other page still has its own.
    Frame().DispatchCommand(ID_NEXT_PANE);
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_CODE_SJIS)->isChecked());
    EXPECT_TRUE(StatusTexts().contains("SJIS|CR+LF"));
    // A new page starts with the last choice.
    Frame().DispatchCommand(ID_FILE_NEW);
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_CODE_EUC)->isChecked());
}

TEST_F(PageCodes, ADifferentCharsetDeclarationIsOfferedForRewriting)
{
    const std::string page = "<html><head><meta charset=\"Shift_JIS\"></head><body>\xe3\x81\x82</body></html>\n";
    CTagloom2View* view = Open("p.html", page);
    ASSERT_EQ(view->Editing()->Page.Format.charaCode, kCodeUnicode);

    prompt.answers = {PromptAnswer::Cancel};
    EXPECT_FALSE(view->Editing()->Save());
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), page); // nothing written
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_NE(prompt.asked[0].text.find("Shift_JIS"), std::string::npos);
    EXPECT_NE(prompt.asked[0].text.find("UTF-8"), std::string::npos);

    prompt.answers = {PromptAnswer::No};
    EXPECT_TRUE(view->Editing()->Save());
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), page);

    prompt.answers = {PromptAnswer::Yes};
    EXPECT_TRUE(view->Editing()->Save());
    const std::string rewritten = "<html><head><meta charset=\"UTF-8\"></head><body>\xe3\x81\x82</body></html>\n";
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), rewritten);
    EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId), Crlf(rewritten));
    // Once they agree there is no question.
    EXPECT_TRUE(view->Editing()->Save());
    EXPECT_EQ(prompt.asked.size(), 3u);
}

// "SJISで再読み込み(&R)" on a page read in the wrong code: the page takes the
// code its text was in, and a save gives back the original bytes.
TEST_F(PageCodes, ReloadFixesAPageReadInTheWrongCode)
{
    const std::string euc = "<p>\xa4\xb3\xa4\xf3\xa4\xcb\xa4\xc1\xa4\xcf</p>\r\n";
    CTagloom2View* view = Open("p.html", "x");
    EdCtl_SetText(view->Editing()->Page.EditorId, euc); // as a code page 932 reading would show it
    view->Editing()->ReloadAsSjis();
    EXPECT_EQ(EdCtl_GetUnicodeText(view->Editing()->Page.EditorId), "<p>\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf</p>\r\n");
    EXPECT_EQ(view->Editing()->Page.Format.charaCode, kCodeEuc);
    EXPECT_TRUE(view->Editing()->Save());
    EXPECT_EQ(ReadFileBytes(dir.File("p.html")), euc);
}
