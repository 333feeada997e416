#include "editor/ui/SearchCommands.h"

#include "base/TextCodec.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/FindReplaceDialog.h"
#include "editor/ui/JumpDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

using namespace search;

namespace {

const std::string kA = "\x83\x41"; // ア: its trail byte is 'A'

class SearchCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static initializer calls EdCtl_Startup once per process, however many tests run.
        static const bool started = (EdCtl_Startup(100), true);
        (void)started;
        static int nextId = 7000; // editor ids are never reused within a run
        id = nextId++;
        view.resize(800, 600);
        EdCtl_Create(id, &view, 0, 0, 800, 600);
        ASSERT_NE(EdCtl_GetWindow(id), nullptr);
        // The commands get the fixture's bookmarks array, and the tests read bookmarks directly to
        // see what the commands stored there.
        commands = std::make_unique<SearchCommands>(&view, id, false, bookmarks);
    }

    void TearDown() override
    {
        // The commands and their dialog go first, so nothing in them outlives the editor id they
        // were given.
        commands.reset();
        EdCtl_Destroy(id);
    }

    void SetText(const std::string& text, int selStart, int selEnd)
    {
        EdCtl_SetText(id, text);
        EdCtl_SetSelectionOffsets(id, selStart, selEnd);
    }

    std::pair<int, int> Selection() const
    {
        int start = 0, end = 0;
        EdCtl_GetSelectionOffsets(id, &start, &end);
        return {start, end};
    }

    std::string Selected() const
    {
        std::string out;
        // If nothing is selected this returns an empty string, whatever the call left in out.
        return EdCtl_GetSelectedText(id, out) == edctl::kNothingSelected ? std::string() : out;
    }

    CFindReplaceDialog* Dialog() const { return commands->Dialog(); }

    template <typename T> T* Child(const char* name) const
    {
        // A missing widget is reported through EXPECT with its name, and null comes back. Click
        // and Type then do nothing, so the test fails without crashing.
        T* child = Dialog() ? Dialog()->findChild<T*>(name) : nullptr;
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    void Click(const char* button) const
    {
        if (auto* b = Child<QPushButton>(button)) b->click();
    }

    void Type(const char* edit, const std::string& cp932) const
    {
        // The line edit holds Unicode, but the tests write CP932 bytes, so the text is converted
        // first.
        if (auto* e = Child<QLineEdit>(edit)) e->setText(QString::fromStdString(textcodec::Cp932ToUtf8(cp932)));
    }

    QWidget view;
    int id = 0;
    BookmarkSlots bookmarks = kEmptyBookmarks;
    std::unique_ptr<SearchCommands> commands;
};

// The text is "<p>" at 1..4, "<P>" at 13..16 and "<p>" at 25..28, as end-exclusive offset pairs.
// The caret starts at 1, on the first match.
TEST_F(SearchCommandsTest, FindNextFromTheDialogWalksTheMatchesAndStaysOnTheLast)
{
    SetText("<p>one</p>\r\n<P>two</p>\r\n<p>" + kA + "</p>\r\n", 1, 1);
    commands->OnFind(kViewSource);
    ASSERT_EQ(commands->DialogKind(), SearchCommands::kFindDialog);
    // With an empty selection, the find box opens with preset text rather than anything taken from
    // the editor.
    EXPECT_EQ(Dialog()->FindWhat(), QStringLiteral("検索語句"));
    Type("findWhat", "<p>");

    Click("findNext"); // the match at the caret is skipped; the search ignores case
    EXPECT_EQ(Selection(), std::make_pair(13, 16));
    EXPECT_EQ(Selected(), "<P>");
    Click("findNext");
    EXPECT_EQ(Selection(), std::make_pair(25, 28));
    // There is no match after 25, so a third press leaves the last match selected instead of
    // wrapping.
    Click("findNext");
    EXPECT_EQ(Selection(), std::make_pair(25, 28));

    Child<QRadioButton>("up")->setChecked(true);
    Click("findNext");
    EXPECT_EQ(Selection(), std::make_pair(13, 16));
    Child<QCheckBox>("matchCase")->setChecked(true);
    // With case matched, an upward search from 13 skips nothing and reaches "<p>" at 1..4.
    Click("findNext");
    EXPECT_EQ(Selection(), std::make_pair(1, 4));
}

TEST_F(SearchCommandsTest, FindNeverStopsOnTheTrailByteOfADoubleByteCharacter)
{
    // Offsets: 'x' 1, the two bytes of kA at 2 and 3 (the trail byte 'A' at 3), '-' 4, 'a' 5. A
    // byte-wise case-insensitive search would stop at 3, but it must land at 5..6.
    SetText("x" + kA + "-a\r\n", 1, 1);
    commands->OnFindReplace(FR_FINDNEXT | FR_DOWN, "a", "");
    EXPECT_EQ(Selection(), std::make_pair(5, 6));
    EXPECT_EQ(Selected(), "a");
    // Here "A" exists only as the trail byte, so the case-matched search finds nothing.
    commands->OnFindReplace(FR_FINDNEXT | FR_DOWN | FR_MATCHCASE, "A", "");
    EXPECT_EQ(Selection(), std::make_pair(5, 6)); // nothing found: the span at the old start
}

TEST_F(SearchCommandsTest, DialogsOpenWithTheSelectionAndReplaceEachOther)
{
    // 'a' is at 1 and the space at 4. The two double-byte characters take 5..9, so the selection
    // 5..9 is exactly them.
    const std::string text = "abc " + kA + "\x8e\x9a def\r\n"; // "abc ア字 def"
    SetText(text, 5, 9);
    commands->OnFind(kViewSource);
    CFindReplaceDialog* find = Dialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->FindWhat(), QStringLiteral("ア字"));
    EXPECT_TRUE(find->IsFindOnly());
    // The dialog starts searching down with case ignored.
    EXPECT_EQ(find->Flags() & (FR_DOWN | FR_MATCHCASE), FR_DOWN);
    EXPECT_TRUE(Child<QCheckBox>("matchCase")->isVisibleTo(find));

    commands->OnFind(kViewSource); // already open: the same dialog stays
    EXPECT_EQ(Dialog(), find);

    // QPointer becomes null when the dialog is deleted, which shows that the find dialog was
    // closed and not reused.
    QPointer<CFindReplaceDialog> oldFind = find;
    // Collapsing the selection makes the Replace dialog open with an empty find box.
    EdCtl_SetSelectionOffsets(id, 3, 3);
    commands->OnReplace();
    EXPECT_TRUE(oldFind.isNull());
    ASSERT_EQ(commands->DialogKind(), SearchCommands::kReplaceDialog);
    EXPECT_FALSE(Dialog()->IsFindOnly());
    EXPECT_EQ(Dialog()->FindWhat(), QString());
    EXPECT_FALSE(Child<QCheckBox>("matchCase")->isVisibleTo(Dialog()));
    EXPECT_FALSE(Child<QPushButton>("findNext")->isEnabled()); // nothing to look for yet
    EXPECT_EQ(view.findChildren<CFindReplaceDialog*>().size(), 1);
}

TEST_F(SearchCommandsTest, ClosingTheDialogForgetsIt)
{
    SetText("abc\r\n", 1, 1);
    commands->OnReplace();
    QPointer<CFindReplaceDialog> dialog = Dialog();
    unsigned lastFlags = 0;
    // The lambda records the flags of the last findReplace signal, so the test can check what the
    // Cancel button sends.
    QObject::connect(dialog, &CFindReplaceDialog::findReplace, [&](unsigned flags, const QString&, const QString&) {
        lastFlags = flags;
    });
    Click("cancel");
    EXPECT_EQ(lastFlags, kReplaceDialogFlags | FR_DIALOGTERM);
    EXPECT_EQ(commands->DialogKind(), SearchCommands::kNoDialog);
    // The closed dialog is deleted only when deferred deletes run, so the QPointer is checked
    // after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    commands->OnReplace(); // a new one opens
    EXPECT_EQ(commands->DialogKind(), SearchCommands::kReplaceDialog);
}

TEST_F(SearchCommandsTest, ReplaceReplacesOnlyAnExactMatchAndSelectsTheNext)
{
    // Selection 1..4 is the first "foo". After the replace, "barbaz" takes 1..7, "Foo" 8..11 and
    // the last "foo" 12..15.
    SetText("foo Foo foo\r\n", 1, 4);
    commands->OnReplace();
    Type("findWhat", "foo");
    Type("replaceWith", "barbaz");

    Click("replace");
    EXPECT_EQ(EdCtl_GetText(id), "barbaz Foo foo\r\n");
    EXPECT_EQ(Selected(), "foo"); // "Foo" is skipped: replace compares case-sensitively
    EXPECT_EQ(Selection(), std::make_pair(12, 15));

    // Replacing 12..15 with six bytes selects 12..18. No match follows, so the replacement stays
    // selected.
    Click("replace"); // the last one: the replacement stays selected
    EXPECT_EQ(EdCtl_GetText(id), "barbaz Foo barbaz\r\n");
    EXPECT_EQ(Selection(), std::make_pair(12, 18));

    EdCtl_SetSelectionOffsets(id, 8, 11); // "Foo": does not equal the search string
    Click("replace");
    EXPECT_EQ(EdCtl_GetText(id), "barbaz Foo barbaz\r\n");
    EXPECT_EQ(Selection(), std::make_pair(8, 11));

    EdCtl_SetSelectionOffsets(id, 1, 1);
    // From offset 1 there is no "foo" in "barbaz", so a case-insensitive search finds "Foo" at
    // 8..11.
    Click("findNext"); // its find next ignores case
    EXPECT_EQ(Selection(), std::make_pair(8, 11));
}

TEST_F(SearchCommandsTest, ReplaceAtABareCaretReplacesInsteadOfInserting)
{
    // "foo" is at 3..6. The bare caret at 3 gets the replacement, 'b' plus two bytes, selected as
    // 3..6.
    SetText("x foo\r\n", 3, 3);
    commands->OnFindReplace(FR_REPLACE | FR_DOWN, "foo", "b" + kA);
    EXPECT_EQ(EdCtl_GetText(id), "x b" + kA + "\r\n");
    EXPECT_EQ(Selection(), std::make_pair(3, 6));
}

TEST_F(SearchCommandsTest, ReplaceAllIsOneEditThatOneUndoTakesBack)
{
    // The caret at 8 sits inside the "<br>" at 6..10. That tag is replaced too, and "<BR>" is not,
    // so replace-all covers the whole text and matches case.
    const std::string text = "<BR>a<br>" + kA + "<br>\r\n<br><br>\r\n";
    SetText(text, 8, 8);
    commands->OnReplace();
    Type("findWhat", "<br>");
    Type("replaceWith", "<br />");
    Click("replaceAll");
    EXPECT_EQ(EdCtl_GetText(id), "<BR>a<br />" + kA + "<br />\r\n<br /><br />\r\n");
    EdCtl_Undo(id);
    EXPECT_EQ(EdCtl_GetText(id), text);
}

TEST_F(SearchCommandsTest, JumpGoesToTheTypedLine)
{
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetText(text, 1, 1);
    std::optional<QString> answer;
    int asked = 0;
    commands->askJumpLine = [&] {
        ++asked;
        return answer;
    };
    const std::pair<std::optional<QString>, int> steps[] = {
        {QStringLiteral(" 12abc"), 12},
        {QStringLiteral("-3"), 12},     // negative: ignored
        {std::nullopt, 12},             // cancelled
        {QStringLiteral("5"), 5},
    };
    for (const auto& [typed, line] : steps) {
        answer = typed;
        commands->OnJump(kViewSource);
        EXPECT_EQ(EdCtl_GetCaretLine(id), line) << (typed ? typed->toStdString() : "cancel");
    }
    // Jumps from the preview and page-editing views never call the prompt, so the count stays at
    // the four source-view asks.
    commands->OnJump(kViewPreview);
    commands->OnJump(kViewPageEdit);
    EXPECT_EQ(asked, 4);
}

TEST_F(SearchCommandsTest, JumpDialogTexts)
{
    CJumpDialog dialog(&view);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("指定行へジャンプ"));
    // A fresh jump dialog shows "0" before any line is typed.
    EXPECT_EQ(dialog.LineText(), QStringLiteral("0"));
    ASSERT_NE(dialog.findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("移動したい行を指定して下さい"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("ok")->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancel")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
}

TEST_F(SearchCommandsTest, FiveBookmarksSetMoveToggleAndGoTo)
{
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "row\r\n";
    SetText(text, 1, 1);
    auto setAt = [&](int k, int line) {
        EdCtl_GoToLine(id, line);
        commands->OnSetBookmark(k, kViewSource);
    };
    auto marked = [&] {
        std::vector<int> lines;
        for (int line = 1; line <= 40; ++line)
            if (EdCtl_IsLineMarked(id, line)) lines.push_back(line);
        return lines;
    };

    for (int k = 0; k < 5; ++k) setAt(k, 3 + 5 * k);
    EXPECT_EQ(commands->Bookmarks(), (BookmarkSlots{3, 8, 13, 18, 23}));
    EXPECT_EQ(marked(), (std::vector<int>{3, 8, 13, 18, 23}));

    setAt(1, 30); // moves bookmark 2
    EXPECT_EQ(marked(), (std::vector<int>{3, 13, 18, 23, 30}));
    // Setting a slot again on its own line clears it, and the slot becomes kNoBookmark.
    setAt(1, 30); // toggles it off
    EXPECT_EQ(bookmarks[1], kNoBookmark);
    EXPECT_EQ(marked(), (std::vector<int>{3, 13, 18, 23}));
    EXPECT_FALSE(commands->GoToBookmarkEnabled(1, kViewSource));

    setAt(2, 3); // bookmark 3 takes line 3 over from bookmark 1
    EXPECT_EQ(commands->Bookmarks(), (BookmarkSlots{-1, -1, 3, 18, 23}));
    EXPECT_EQ(marked(), (std::vector<int>{3, 18, 23}));

    EdCtl_GoToLine(id, 1);
    commands->OnGoToBookmark(3, kViewSource);
    EXPECT_EQ(EdCtl_GetCaretLine(id), 18);
    commands->OnGoToBookmark(0, kViewSource); // empty: the caret stays
    EXPECT_EQ(EdCtl_GetCaretLine(id), 18);

    // Setting a bookmark from the preview or going to one from page editing changes neither the
    // slots nor the caret.
    commands->OnSetBookmark(4, kViewPreview); // not on the preview tab
    commands->OnGoToBookmark(2, kViewPageEdit);
    EXPECT_EQ(commands->Bookmarks(), (BookmarkSlots{-1, -1, 3, 18, 23}));
    EXPECT_EQ(EdCtl_GetCaretLine(id), 18);
}

TEST_F(SearchCommandsTest, PageEditingFindUsesTheBrowserHook)
{
    SetText("abc\r\n", 1, 1);
    // Without a pageEditFind hook, page-editing find does nothing, and no dialog opens.
    commands->OnFind(kViewPageEdit); // no hook: nothing
    EXPECT_EQ(commands->DialogKind(), SearchCommands::kNoDialog);
    int browserFinds = 0;
    commands->pageEditFind = [&] { ++browserFinds; };
    commands->OnFind(kViewPageEdit);
    EXPECT_EQ(browserFinds, 1);
    EXPECT_EQ(commands->DialogKind(), SearchCommands::kNoDialog);
}

TEST(SearchCommandsFtpPage, CommandsDoNothingAndAreDisabled)
{
    QWidget view;
    BookmarkSlots bookmarks = kEmptyBookmarks;
    // With id -1 and the third argument true, every command below is a no-op, and the prompt is
    // never called.
    SearchCommands commands(&view, -1, true, bookmarks);
    bool asked = false;
    commands.askJumpLine = [&] {
        asked = true;
        return std::optional<QString>(QStringLiteral("1"));
    };
    commands.OnFind(kViewSource);
    commands.OnReplace();
    commands.OnJump(kViewSource);
    commands.OnSetBookmark(0, kViewSource);
    EXPECT_EQ(commands.DialogKind(), SearchCommands::kNoDialog);
    EXPECT_FALSE(asked);
    EXPECT_EQ(bookmarks, kEmptyBookmarks);
    EXPECT_FALSE(commands.FindEnabled(kViewSource));
    EXPECT_FALSE(commands.ReplaceEnabled(kViewSource));
}

} // namespace
