/*
 * Exercises the id-based EdCtl calls over EditorControl. Text goes in and out as CP932 bytes, and
 * bytes CP932 cannot decode are kept as they are, while the widget itself holds UTF-8. Offsets,
 * lines and columns are 1-based byte positions in that CP932 text. The fixture creates an editor
 * for each test under a fresh parent and records every parentNotify message in `notes`, so tests
 * can check the exact sequence of notifications. Parameterised suites cover offset mapping, byte
 * round trips and element colours. The remaining tests cover editing, the clipboard, loading,
 * bookmarks, keys, fonts, metrics, addresses, emphasis rules and the id registry.
 */
#include "editor/ui/EdCtl.h"

#include "base/TextCodec.h"
#include "editor/ui/EditorControl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Code page 932 bytes of a UTF-8 literal, through the real codec.
std::string Sjis(const char* utf8)
{
    // The strict conversion fails on any character CP932 cannot hold. That failure is reported,
    // and an empty string is returned in its place.
    const auto bytes = textcodec::Utf8ToCp932Strict(utf8);
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

class EdCtlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int nextId = 5000; // away from the ids pages of other tests take
        id = nextId++;
        parent = std::make_unique<QWidget>();
        parent->resize(640, 480);
        EdCtl_Startup(100);
        ASSERT_EQ(EdCtl_Create(id, parent.get(), 0, 0, 640, 480), 0);
        parent->show();
        editor = EdCtl_GetWindow(id);
        ASSERT_NE(editor, nullptr);
        // Messages are kept in arrival order, so tests can compare whole sequences as well as
        // counts.
        QObject::connect(editor, &EditorControl::parentNotify, [this](int m) { notes.push_back(m); });
    }
    void TearDown() override { EdCtl_Destroy(id); }

    void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Both press and release are sent straight to the editor, as one keystroke would be,
        // without depending on which widget has focus.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(editor, &release);
    }
    int Count(int message) const { return static_cast<int>(std::count(notes.begin(), notes.end(), message)); }

    int id = 0;
    std::unique_ptr<QWidget> parent;
    EditorControl* editor = nullptr;
    std::vector<int> notes;
};

TEST_F(EdCtlTest, JapaneseTextKeepsItsCp932BytesAndCrLfLines)
{
    const std::string text = Sjis("<p>日本語</p>\r\nｱｲｳ\r\n");
    EdCtl_SetText(id, text);
    EXPECT_EQ(EdCtl_GetText(id), text);
    EXPECT_EQ(EdCtl_GetTextLength(id), static_cast<int>(text.size()));
    EXPECT_EQ(editor->text(), QString::fromUtf8("<p>日本語</p>\r\nｱｲｳ\r\n")); // UTF-8 inside
    // The text ends in CR LF, so the line after it counts as a third, empty line.
    EXPECT_EQ(EdCtl_GetLineCount(id), 3);
    EXPECT_STREQ(EdCtl_GetLineText(id, 1), Sjis("<p>日本語</p>").c_str());
    // 13 bytes: "<p>" is 3, the three kanji are 2 each, and "</p>" is 4. The CR LF is not counted.
    EXPECT_EQ(EdCtl_GetLineLength(id, 1), 13);
    EXPECT_STREQ(EdCtl_GetLineText(id, 2), Sjis("ｱｲｳ").c_str());
    // Half-width kana are single bytes in CP932, so three characters are three bytes.
    EXPECT_EQ(EdCtl_GetLineLength(id, 2), 3);
    EXPECT_STREQ(EdCtl_GetLineText(id, 3), "");
    EXPECT_EQ(EdCtl_GetLineLength(id, 3), 0);
    // Line numbers outside 1 to the line count give empty text and length 0, not an error.
    EXPECT_STREQ(EdCtl_GetLineText(id, 4), "");
    EXPECT_EQ(EdCtl_GetLineLength(id, 0), 0);
    EXPECT_EQ(EdCtl_GetLineLength(id, 99), 0);
}

struct OffsetCase {
    const char* name;
    int start, end;              // passed to EdCtl_SetSelectionOffsets
    int gotStart, gotEnd;        // EdCtl_GetSelectionOffsets afterwards
    // 1-based line and byte column of each end of the selection, counted in CP932 bytes.
    int line1, col1, line2, col2;
    const char* selectedUtf8;    // nullptr: nothing selected
};
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

class EdCtlOffsetTest : public EdCtlTest, public ::testing::WithParamInterface<OffsetCase> {};

// Offsets of "ab漢字ｱ\r\nあいう\r\nx": line 1 holds offsets 1-9 (漢 3-4, 字 5-6,
// ｱ 7, CR 8, LF 9), line 2 starts at 10 (あ 10-11 ... CR 16, LF 17), line 3
// at 18, and the end is 19.
TEST_P(EdCtlOffsetTest, MapsBytesLinesAndColumns)
{
    const OffsetCase& c = GetParam();
    EdCtl_SetText(id, Sjis("ab漢字ｱ\r\nあいう\r\nx"));
    EdCtl_SetSelectionOffsets(id, c.start, c.end);
    int s = 0, e = 0;
    EdCtl_GetSelectionOffsets(id, &s, &e);
    EXPECT_EQ(s, c.gotStart);
    EXPECT_EQ(e, c.gotEnd);
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    const int r = EdCtl_GetSelection(id, &l1, &c1, &l2, &c2);
    // GetSelection returns 0 when something is selected and kOnlyCaret when both ends meet.
    EXPECT_EQ(r, c.selectedUtf8 ? 0 : edctl::kOnlyCaret);
    EXPECT_EQ(l1, c.line1);
    EXPECT_EQ(c1, c.col1);
    EXPECT_EQ(l2, c.line2);
    EXPECT_EQ(c2, c.col2);
    std::string selected;
    // The return value is the byte count of the selected CP932 text, or kNothingSelected for a
    // bare caret.
    const int n = EdCtl_GetSelectedText(id, selected);
    if (c.selectedUtf8) {
        EXPECT_EQ(selected, Sjis(c.selectedUtf8));
        EXPECT_EQ(n, static_cast<int>(selected.size()));
    } else {
        EXPECT_EQ(n, edctl::kNothingSelected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, EdCtlOffsetTest,
    ::testing::Values(OffsetCase{"caret_at_start", 1, 1, 1, 1, 1, 1, 1, 1, nullptr},
                      OffsetCase{"double_byte_pair", 3, 7, 3, 7, 1, 3, 1, 7, "漢字"},
                      OffsetCase{"start_on_a_trail_byte_goes_before_the_character", 4, 7, 3, 7, 1, 3, 1, 7, "漢字"},
                      OffsetCase{"cr_of_a_line_end_alone", 8, 9, 8, 9, 1, 8, 1, 9, "\r"},
                      OffsetCase{"half_width_kana_over_the_line_end", 7, 12, 7, 12, 1, 7, 2, 3, "ｱ\r\nあ"},
                      OffsetCase{"second_line", 10, 16, 10, 16, 2, 1, 2, 7, "あいう"},
                      OffsetCase{"past_the_end_is_the_end", 1, 100, 1, 19, 1, 1, 3, 2, "ab漢字ｱ\r\nあいう\r\nx"},
                      OffsetCase{"below_one_is_the_start", 0, -5, 1, 1, 1, 1, 1, 1, nullptr},
                      OffsetCase{"caret_at_the_end", 19, 19, 19, 19, 3, 2, 3, 2, nullptr},
                      OffsetCase{"reversed_range", 7, 3, 3, 7, 1, 3, 1, 7, "漢字"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EdCtlTest, NullPointersAreAllowedForSelectionParts)
{
    EdCtl_SetText(id, "abc\r\n");
    EdCtl_SetSelectionOffsets(id, 2, 4);
    int line2 = 0;
    EXPECT_EQ(EdCtl_GetSelection(id, nullptr, nullptr, &line2, nullptr), 0);
    EXPECT_EQ(line2, 1);
    int end = 0;
    EdCtl_GetSelectionOffsets(id, nullptr, &end);
    EXPECT_EQ(end, 4);
}

struct RoundTripCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class EdCtlRoundTripTest : public EdCtlTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(EdCtlRoundTripTest, BytesThatAreNotCp932SurviveSetGetAndEdits)
{
    const std::string& bytes = GetParam().bytes;
    EdCtl_SetText(id, bytes);
    EXPECT_EQ(EdCtl_GetText(id), bytes);
    EXPECT_EQ(EdCtl_GetTextLength(id), static_cast<int>(bytes.size()));
    // Offset 1 with an empty range puts the caret before the first byte, so the replacement is
    // inserted at the very start.
    EdCtl_SetSelectionOffsets(id, 1, 1);
    EdCtl_ReplaceSelection(id, Sjis("前"));
    EXPECT_EQ(EdCtl_GetText(id), Sjis("前") + bytes);
    // Length + 1 is the offset just past the last byte.
    EdCtl_SetSelectionOffsets(id, EdCtl_GetTextLength(id) + 1, EdCtl_GetTextLength(id) + 1);
    // A NUL and a lone lead byte are appended; both must be stored as they are and not merged with
    // their neighbours.
    EdCtl_ReplaceSelection(id, std::string("\0\x81", 2));
    EXPECT_EQ(EdCtl_GetText(id), Sjis("前") + bytes + std::string("\0\x81", 2));
    // Four bytes were added: two for the kanji and two appended at the end.
    EXPECT_EQ(EdCtl_GetTextLength(id), static_cast<int>(bytes.size()) + 4);
    int lineBytes = 0;
    for (int line = 1; line <= EdCtl_GetLineCount(id); ++line) lineBytes += EdCtl_GetLineLength(id, line);
    const std::string text = EdCtl_GetText(id);
    const auto eolBytes = std::count(text.begin(), text.end(), '\r') + std::count(text.begin(), text.end(), '\n');
    // The line lengths plus every CR and LF byte must add up to the total. So each CR or LF, even
    // a lone one, counts as a line end and never as part of a line's text.
    EXPECT_EQ(lineBytes + eolBytes, EdCtl_GetTextLength(id));
}

INSTANTIATE_TEST_SUITE_P(
    Files, EdCtlRoundTripTest,
    ::testing::Values(
        RoundTripCase{"utf8_page", "<p>\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e caf\xc3\xa9</p>\r\n"},
        RoundTripCase{"euc_jp_page", "<p>\xc6\xfc\xcb\xdc\xb8\xec \xa4\xa2\xa4\xa4</p>\r\n"},
        RoundTripCase{"binary_with_nul", std::string("GIF89a\0\0\x01\xff\xfe\x80\xa0\x00\r\x00\n\x7f", 18)},
        RoundTripCase{"lone_cr_and_lf", "a\rb\nc\r\n\n\rd"},
        RoundTripCase{"lead_byte_at_the_end", "abc\x82"},
        RoundTripCase{"nec_and_ibm_extensions", "\x87\x40\x87\x8a\xfa\x40\xfb\xfc\r\n"},
        RoundTripCase{"undefined_double_byte_codes", "\x85\x40\x82\xa0\xeb\x82\xa0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// NEC-selected IBM codes and other duplicates show as their characters, and
// editing beside them leaves them whole; they come back as Windows' codes.
TEST_F(EdCtlTest, DuplicateCodesShowTheirCharactersAndSurviveEditsBesideThem)
{
    EdCtl_SetText(id, "a\xee\xe0\xed\x95" "b\x87\x90\r\n"); // a髙﨑b≒
    EXPECT_EQ(EdCtl_GetUnicodeText(id), "a\xe9\xab\x99\xef\xa8\x91" "b\xe2\x89\x92\r\n");
    // Offsets 1 to 2 are the leading "a".
    EdCtl_SetSelectionOffsets(id, 1, 2); // delete "a"
    EdCtl_ReplaceSelection(id, "");
    // With "a" gone, the four bytes of the two wide characters occupy offsets 1 to 4, so "b" is
    // now at offset 5.
    EdCtl_SetSelectionOffsets(id, 5, 6); // delete "b"
    EdCtl_ReplaceSelection(id, "");
    EXPECT_EQ(EdCtl_GetText(id), "\xfb\xfc\xfa\xb1\x81\xe0\r\n");
}

TEST_F(EdCtlTest, TypedCharactersOutsideCp932ComeBackAsReferences)
{
    EdCtl_SetText(id, "<p></p>");
    EdCtl_SetSelectionOffsets(id, 4, 4);
    // UTF-8 is inserted straight into Scintilla, as typing would do, bypassing the EdCtl
    // conversion.
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, "\xc3\xa9\xf0\x9f\x98\x80"); // é and an emoji, as typed
    // Characters that CP932 cannot hold are read back as decimal character references.
    EXPECT_EQ(EdCtl_GetText(id), "<p>&#233;&#128512;</p>");
    // 22 bytes: the 7 original bytes plus the 6-byte and 9-byte references.
    EXPECT_EQ(EdCtl_GetTextLength(id), 22);
    int s = 0, e = 0;
    EdCtl_GetSelectionOffsets(id, &s, &e);
    // The caret sits after both references: 4 + 6 + 9 = 19.
    EXPECT_EQ(s, 4 + 6 + 9);
    EXPECT_EQ(EdCtl_GetLineLength(id, 1), 22);
    EdCtl_SetSelectionOffsets(id, 6, 6); // inside "&#233;" goes before it
    EdCtl_GetSelectionOffsets(id, &s, &e);
    // A reference counts as one character, so an offset inside it moves back to its first byte.
    EXPECT_EQ(s, 4);
}

TEST_F(EdCtlTest, EveryKindOfChangeNotifiesOnce)
{
    EdCtl_SetText(id, Sjis("あいう\r\n"));
    // Loading a text reports exactly one change.
    EXPECT_EQ(notes, std::vector<int>{edctl::kMsgTextChanged});
    notes.clear();
    EdCtl_SetSelectionOffsets(id, 1, 5);
    EdCtl_GetText(id);
    EdCtl_GetLineText(id, 1);
    EXPECT_TRUE(notes.empty()) << "reading and selecting change nothing";

    EdCtl_ReplaceSelection(id, Sjis("漢"));
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 1);
    EdCtl_SetSelectionOffsets(id, 1, 3);
    Key(Qt::Key_X, "x"); // replaces the selection: a deletion and an insertion
    // Replacing the selection by typing still adds only one change notification.
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 2);
    // 漢 (offsets 1 to 2) was replaced by x, leaving xう.
    EXPECT_EQ(EdCtl_GetText(id), Sjis("xう\r\n"));
    EdCtl_Undo(id);
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 3);
    EdCtl_Redo(id);
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 4);
    EdCtl_SelectAll(id);
    EdCtl_Cut(id);
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 5);
    EdCtl_Paste(id);
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 6);
    // A change made straight through Scintilla, bypassing EdCtl, is reported too.
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<uintptr_t>(0), "z"); // any other way in still reports
    EXPECT_EQ(Count(edctl::kMsgTextChanged), 7);
    EXPECT_EQ(Count(edctl::kMsgContextMenu), 0);
}

TEST_F(EdCtlTest, RightClickAndMenuKeyAskTheParentForItsMenu)
{
    EdCtl_SetText(id, "abc");
    // The mouse event goes to the viewport and the keyboard event to the editor itself. Both must
    // reach the parent.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(40, 10), editor->mapToGlobal(QPoint(40, 10)));
    QApplication::sendEvent(editor->viewport(), &mouse); // where a real right-click arrives
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor, &keyboard);
    // The first message comes from the SetText above; each menu request then adds exactly one
    // context-menu message.
    EXPECT_EQ(notes, (std::vector<int>{edctl::kMsgTextChanged, edctl::kMsgContextMenu, edctl::kMsgContextMenu}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "QScintilla's own menu must not open";
}

TEST_F(EdCtlTest, UndoRedoCutCopyPasteGoThroughTheClipboard)
{
    EdCtl_SetText(id, Sjis("abc漢字"));
    EXPECT_FALSE(EdCtl_CanUndo(id)) << "a load is not an edit";
    // Offsets 4 to 8 cover the four bytes of 漢字.
    EdCtl_SetSelectionOffsets(id, 4, 8);
    EdCtl_Cut(id);
    EXPECT_EQ(EdCtl_GetText(id), "abc");
    // The clipboard receives Unicode text, not CP932 bytes.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("漢字"));
    EXPECT_TRUE(EdCtl_CanUndo(id));
    EdCtl_Undo(id);
    EXPECT_EQ(EdCtl_GetText(id), Sjis("abc漢字"));
    EXPECT_TRUE(EdCtl_CanRedo(id));
    EdCtl_Redo(id);
    EXPECT_EQ(EdCtl_GetText(id), "abc");
    // This undo restores the full text before the copy part starts.
    EdCtl_Undo(id);

    EdCtl_SetSelectionOffsets(id, 1, 4);
    EdCtl_Copy(id);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
    // The text is 7 bytes long, so offset 8 is the end.
    EdCtl_SetSelectionOffsets(id, 8, 8);
    EdCtl_Paste(id);
    EXPECT_EQ(EdCtl_GetText(id), Sjis("abc漢字abc"));

    QApplication::clipboard()->setText(QString::fromUtf8("行1\n行2")); // a pasted LF becomes CR LF
    EdCtl_Paste(id);
    EXPECT_EQ(EdCtl_GetText(id), Sjis("abc漢字abc行1\r\n行2"));
    int s = 0, e = 0;
    EdCtl_GetSelectionOffsets(id, &s, &e);
    // After pasting, the caret sits just past the pasted text, which here is the end of the text.
    EXPECT_EQ(s, EdCtl_GetTextLength(id) + 1);
}

// A text goes in as a new Scintilla document swapped for the old one: the
// editor's document settings must come over to it, and it must start as an
// unmodified text with no undo history that edits and undoes as before.
TEST_F(EdCtlTest, ALoadedTextKeepsTheEditorsDocumentSettings)
{
    using Sci = QsciScintillaBase;
    // These document-level settings are made before the load, so the checks show whether they
    // carry over to the new document.
    editor->setTabWidth(3);
    editor->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, "abc_");
    EdCtl_SetText(id, Sjis("first"));
    // This gives the old document an undoable edit that the load must discard.
    Key(Qt::Key_X, QStringLiteral("x"));
    ASSERT_TRUE(EdCtl_CanUndo(id));

    // The embedded NUL checks that loading does not cut the text short.
    const std::string text = Sjis("漢字\r\nabc") + std::string("\0tail", 5);
    EdCtl_SetText(id, text);
    EXPECT_EQ(EdCtl_GetText(id), text);
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETCODEPAGE), static_cast<long>(Sci::SC_CP_UTF8));
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETEOLMODE), static_cast<long>(Sci::SC_EOL_CRLF));
    EXPECT_EQ(editor->tabWidth(), 3);
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETLEXER), static_cast<long>(Sci::SCLEX_CONTAINER));
    // Called with a null buffer, this returns the length, which sizes the string for the second
    // call that fills it.
    std::string wordChars(static_cast<std::size_t>(editor->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, static_cast<char*>(nullptr))), '\0');
    editor->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, wordChars.data());
    // The characters are sorted, so the check does not depend on the order they come back in.
    std::sort(wordChars.begin(), wordChars.end());
    EXPECT_EQ(wordChars, "_abc");
    EXPECT_FALSE(EdCtl_CanUndo(id)) << "the old text's edits went with it";
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETMODIFY), 0);

    // Offset 5 is just past the four bytes of 漢字.
    EdCtl_SetSelectionOffsets(id, 5, 5); // after 漢字
    Key(Qt::Key_Return);
    EXPECT_EQ(EdCtl_GetText(id), Sjis("漢字\r\n\r\nabc") + std::string("\0tail", 5)) << "Return writes CR LF";
    EXPECT_NE(editor->SendScintilla(Sci::SCI_GETMODIFY), 0);
    EdCtl_Undo(id);
    EXPECT_EQ(EdCtl_GetText(id), text);
    EXPECT_EQ(editor->SendScintilla(Sci::SCI_GETMODIFY), 0) << "undone back to the loaded text";
}

TEST_F(EdCtlTest, GoToLineMovesTheCaretToTheLineStartInView)
{
    std::string text;
    // Each line ends in CR LF, so there are 300 numbered lines plus an empty last line.
    for (int i = 1; i <= 300; ++i) text += Sjis("行") + std::to_string(i) + "\r\n";
    EdCtl_SetText(id, text);
    EdCtl_GoToLine(id, 250);
    EXPECT_EQ(EdCtl_GetCaretLine(id), 250);
    int l1 = 0, c1 = 0;
    EXPECT_EQ(EdCtl_GetSelection(id, &l1, &c1, nullptr, nullptr), edctl::kOnlyCaret);
    EXPECT_EQ(c1, 1);
    const long first = editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_LE(first, 249);
    EXPECT_GT(first + onScreen, 249);
    EdCtl_GoToLine(id, 0);
    EXPECT_EQ(EdCtl_GetCaretLine(id), 1);
    EdCtl_GoToLine(id, 100000);
    EXPECT_EQ(EdCtl_GetCaretLine(id), EdCtl_GetLineCount(id));
}

TEST_F(EdCtlTest, BookmarksShowInTheMarginAndFollowTheirLine)
{
    EdCtl_SetText(id, "a\r\nb\r\nc\r\nd\r\n");
    EdCtl_SetLineMark(id, 3, 1, 1);
    EXPECT_EQ(EdCtl_IsLineMarked(id, 3), 1);
    EXPECT_EQ(EdCtl_IsLineMarked(id, 2), 0);
    EXPECT_EQ(EdCtl_IsLineMarked(id, 99), 0);
    EdCtl_SetLineMark(id, 3, 1, 1); // twice is still one mark
    EdCtl_SetSelectionOffsets(id, 1, 1);
    // Inserting a line above moves the mark down with its line, from 3 to 4.
    EdCtl_ReplaceSelection(id, "new\r\n");
    EXPECT_EQ(EdCtl_IsLineMarked(id, 4), 1);
    EXPECT_EQ(EdCtl_IsLineMarked(id, 3), 0);
    EdCtl_SetLineMark(id, 4, 0, 1);
    EXPECT_EQ(EdCtl_IsLineMarked(id, 4), 0);
    // a margin wide enough to show the marker, and showing it
    EXPECT_GT(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1), 0);
    // Bit 2 of margin 1's mask is marker 1, so the margin shows that marker.
    EXPECT_NE(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, 1) & 2, 0);
}

TEST_F(EdCtlTest, KeyHandlerSeesTabAndEnterFirstAndMayConsumeThem)
{
    QLineEdit next(parent.get()); // somewhere for Tab to move the focus to
    next.show();
    EdCtl_SetText(id, "ab");
    EdCtl_SetSelectionOffsets(id, 2, 2);
    std::vector<int> seen;
    EdCtl_SetKeyHandler(id, [&](int key, Qt::KeyboardModifiers) {
        seen.push_back(key);
        // Returning true consumes Return and Tab. Other keys, such as C, go on to the editor.
        return key == Qt::Key_Return || key == Qt::Key_Tab;
    });
    // The window is activated and the editor given focus so that, without the handler, Tab would
    // move the focus on to `next`.
    parent->activateWindow();
    QApplication::processEvents();
    EdCtl_SetFocus(id);
    ASSERT_TRUE(editor->hasFocus());
    Key(Qt::Key_Return, "\r");
    Key(Qt::Key_Tab, "\t");
    Key(Qt::Key_C, "c");
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_C}));
    // The caret was between "a" and "b", so only the typed "c" lands there.
    EXPECT_EQ(EdCtl_GetText(id), "acb") << "consumed keys change nothing; others reach the editor";
    EXPECT_TRUE(editor->hasFocus()) << "Tab must not move the focus on";

    EdCtl_SetKeyHandler(id, [](int, Qt::KeyboardModifiers) { return false; });
    Key(Qt::Key_Return, "\r");
    Key(Qt::Key_Tab, "\t");
    // Once the handler returns false, Return writes CR LF and Tab writes a tab character at the
    // caret.
    EXPECT_EQ(EdCtl_GetText(id), "ac\r\n\tb");
}

struct ColourCase {
    const char* name;
    int element;
    int message;
    int wParam;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class EdCtlColourTest : public EdCtlTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(EdCtlColourTest, ElementPaintsItsPartAndSurvivesAFontChange)
{
    const ColourCase& c = GetParam();
    const unsigned colour = 0x123456;
    EdCtl_SetColor(id, c.element, colour, 0);
    EXPECT_EQ(editor->ElementColour(c.element), colour);
    // The value Scintilla reports for this element's part must be the colour that was set.
    EXPECT_EQ(editor->SendScintilla(c.message, c.wParam), static_cast<long>(colour));
    EdCtl_SetFont(id, "Noto Sans Mono CJK JP", 14, 1);
    // Changing the font must not reset the colour.
    EXPECT_EQ(editor->SendScintilla(c.message, c.wParam), static_cast<long>(colour));
}

// Each element number is paired with the Scintilla getter for the part it colours. Addresses use
// indicator 20, whose normal and hover colours come from elements 8 and 14.
INSTANTIATE_TEST_SUITE_P(
    Elements, EdCtlColourTest,
    ::testing::Values(
        ColourCase{"text_background", 18, QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT},
        ColourCase{"text", 6, QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_DEFAULT},
        ColourCase{"line_numbers", 0, QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER},
        ColourCase{"margin_background", 9, QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER},
        ColourCase{"control_characters", 12, QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_CONTROLCHAR},
        ColourCase{"caret", 3, QsciScintillaBase::SCI_GETCARETFORE, 0},
        ColourCase{"caret_line", 13, QsciScintillaBase::SCI_GETCARETLINEBACK, 0},
        ColourCase{"address", 8, QsciScintillaBase::SCI_INDICGETFORE, 20},
        ColourCase{"address_under_the_mouse", 14, QsciScintillaBase::SCI_INDICGETHOVERFORE, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EdCtlTest, StoredDefaultFaceFallsBackToTheJapaneseMonospaceFont)
{
    EdCtl_SetFont(id, Sjis("ＭＳ ゴシック"), 11, 1);
    // The requested face is kept as given, even though a different face is used for drawing.
    EXPECT_EQ(editor->RequestedFace(), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(editor->EditorFont().family(), QStringLiteral("Noto Sans Mono CJK JP"));
    EXPECT_EQ(editor->EditorFont().pointSize(), 11);
    char face[64] = {};
    editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, QsciScintillaBase::STYLE_DEFAULT, face);
    // The fallback face is what Scintilla's default style receives, not just what the widget
    // reports.
    EXPECT_STREQ(face, "Noto Sans Mono CJK JP");
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT), 11);
    // An unknown face also falls back, but the requested size is still applied.
    EdCtl_SetFont(id, "no such face at all", 9, 1);
    EXPECT_EQ(editor->EditorFont().family(), QStringLiteral("Noto Sans Mono CJK JP"));
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT), 9);
}

TEST_F(EdCtlTest, ChooseFontGivesFaceAndSizeOrNegativeWhenCancelled)
{
    std::optional<QFont> answer = QFont(QStringLiteral("Noto Sans Mono CJK JP"), 13);
    QFont offered;
    // A stub chooser replaces the dialog. It records the font it is offered and returns `answer`.
    // The previous chooser is restored at the end so later tests are not affected.
    const auto previous = EditorControl::SetFontChooser([&](QWidget*, const QFont& current) {
        offered = current;
        return answer;
    });
    EdCtl_SetFont(id, "Noto Sans Mono CJK JP", 12, 1);
    std::string face = "unchanged";
    // The result is the chosen point size, and the face is written to `face`.
    EXPECT_EQ(EdCtl_ChooseFont(id, face, 0), 13);
    EXPECT_EQ(face, "Noto Sans Mono CJK JP");
    EXPECT_EQ(offered.pointSize(), 12) << "the dialog starts from the editor's font";
    answer.reset();
    face = "unchanged";
    // When the chooser returns nothing, the result is negative and `face` is left untouched.
    EXPECT_LT(EdCtl_ChooseFont(id, face, 0), 0);
    EXPECT_EQ(face, "unchanged");
    EditorControl::SetFontChooser(previous);
}

TEST_F(EdCtlTest, MetricsShowRulerAndLineNumbersAndViewOptionWraps)
{
    EdCtl_SetText(id, "abc\r\n");
    const QRect textArea = editor->viewport()->geometry();
    // Metric 1 controls the ruler: a non-zero value shows it and 0 hides it.
    EdCtl_SetMetric(id, 1, 10, 0);
    EXPECT_TRUE(editor->RulerVisible());
    EXPECT_GT(editor->viewport()->geometry().top(), textArea.top()) << "the ruler takes room above the text";
    EdCtl_SetMetric(id, 1, 0, 0);
    EXPECT_FALSE(editor->RulerVisible());
    EXPECT_EQ(editor->viewport()->geometry().top(), textArea.top());

    // Metric 2 sets the width of the line-number margin, and 0 removes the margin.
    EdCtl_SetMetric(id, 2, 50, 0);
    EXPECT_GE(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 50);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0), QsciScintillaBase::SC_MARGIN_NUMBER);
    EdCtl_SetMetric(id, 2, 0, 0);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 0);

    // View option 1 turns on wrapping by character, and 0 turns wrapping off.
    EdCtl_SetViewOption(id, 1, 0, 0);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE), QsciScintillaBase::SC_WRAP_CHAR);
    EdCtl_SetViewOption(id, 0, 0, 0);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE), QsciScintillaBase::SC_WRAP_NONE);
}

class EdCtlAddressTest : public EdCtlTest {
protected:
    // The addresses are followed by '.', ')' and ','; these must not become part of the address.
    // One address is bare mail, and one sits inside an href.
    const std::string text = Sjis("見て http://example.com/a?b=1. と\r\n"
                                  "(https://x.jp/) ftp://ftp.example.org/pub, メール user.name@example.co.jp\r\n"
                                  "<a href=\"mailto:who@example.net\">ftp://me@host.example/</a>\r\n");
    long PositionOf(const char* utf8) const
    {
        // Scintilla positions start at 0, so adding 1 lands one byte inside the match.
        return static_cast<long>(editor->text().toUtf8().indexOf(utf8)) + 1; // one byte in, inside the address
    }
};

TEST_F(EdCtlAddressTest, KindsAreMarkedAndOpenAsAddresses)
{
    EdCtl_SetText(id, text);
    // Metric 7 takes the bit mask of address kinds to mark; 1 | 2 | 4 | 8 enables all four.
    EdCtl_SetMetric(id, 7, 1 | 2 | 4 | 8, 1);
    // The trailing '.' is left out of the address.
    EXPECT_EQ(editor->AddressAt(PositionOf("http://")), QUrl("http://example.com/a?b=1"));
    EXPECT_EQ(editor->AddressAt(PositionOf("https://")), QUrl("https://x.jp/"));
    EXPECT_EQ(editor->AddressAt(PositionOf("ftp://ftp")), QUrl("ftp://ftp.example.org/pub"));
    // A bare mail address opens with a mailto: scheme added in front.
    EXPECT_EQ(editor->AddressAt(PositionOf("user.name")), QUrl("mailto:user.name@example.co.jp"));
    EXPECT_EQ(editor->AddressAt(PositionOf("mailto:")), QUrl("mailto:who@example.net"));
    EXPECT_EQ(editor->AddressAt(PositionOf("ftp://me")), QUrl("ftp://me@host.example/"));
    // The attribute name is plain text, so there is no address at that position.
    EXPECT_FALSE(editor->AddressAt(PositionOf("href")).has_value());

    EdCtl_SetMetric(id, 7, 2, 1); // http only
    EXPECT_TRUE(editor->AddressAt(PositionOf("http://")).has_value());
    EXPECT_FALSE(editor->AddressAt(PositionOf("https://")).has_value());
    EXPECT_FALSE(editor->AddressAt(PositionOf("ftp://ftp")).has_value());
    EXPECT_FALSE(editor->AddressAt(PositionOf("user.name")).has_value());
    EdCtl_SetMetric(id, 7, 0, 1);
    // A mask of 0 turns address marking off entirely.
    EXPECT_FALSE(editor->AddressAt(PositionOf("http://")).has_value());
}

TEST_F(EdCtlAddressTest, AClickOnAnAddressOpensIt)
{
    std::vector<QUrl> opened;
    // A stub opener records each address instead of opening it. The previous opener is restored at
    // the end.
    const auto previous = EditorControl::SetAddressOpener([&](const QUrl& url) { opened.push_back(url); });
    EdCtl_SetText(id, text);
    EdCtl_SetMetric(id, 7, 15, 1);
    const long pos = PositionOf("https://") + 3;
    const QPoint at(static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos)),
                    static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos)) + 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, editor->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, editor->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &release);
    // One press and release opens the address exactly once.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://x.jp/")});
    EditorControl::SetAddressOpener(previous);
}

TEST_F(EdCtlAddressTest, TypedAddressesAreMarkedAfterTheChange)
{
    EdCtl_SetMetric(id, 7, 15, 1);
    EdCtl_SetText(id, "abc\r\n");
    EdCtl_SetSelectionOffsets(id, 4, 4);
    EdCtl_ReplaceSelection(id, " http://new.example/");
    // The check runs after EdCtl_Refresh, so the typed address needs to be marked only by then.
    EdCtl_Refresh(id);
    EXPECT_EQ(editor->AddressAt(PositionOf("http://")), QUrl("http://new.example/"));
}

TEST_F(EdCtlTest, EmphasisRulesAreKeptInCallOrder)
{
    int changes = 0;
    QObject::connect(editor, &EditorControl::emphasisChanged, [&] { ++changes; });
    EdCtl_AddEmphasis(id, "old", nullptr, 1, 0, 0, 0, 0);
    EdCtl_ClearEmphasis(id, 0);
    EXPECT_TRUE(editor->EmphasisRules().empty());
    const std::string commentEnd = "-->", tagEnd = ">";
    // An end is passed by pointer; nullptr adds a rule that has no end.
    EdCtl_AddEmphasis(id, "<!--", &commentEnd, 4, 0x009700, 0, 6, 0);
    EdCtl_AddEmphasis(id, "<", &tagEnd, 3, 0xff0000, 0, 1, 2);
    EdCtl_AddEmphasis(id, Sjis("表"), nullptr, 1, 0x800080, 0x0100000A, 2, 0);
    const auto& rules = editor->EmphasisRules();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].begin, "<!--");
    EXPECT_EQ(rules[0].end, std::optional<std::string>("-->"));
    EXPECT_EQ(rules[0].kind, 4);
    EXPECT_EQ(rules[0].colour, 0x009700u);
    EXPECT_EQ(rules[0].level, 6);
    EXPECT_EQ(rules[1].flags, 2);
    EXPECT_EQ(rules[1].end, std::optional<std::string>(">"));
    // The begin text is stored as the CP932 bytes it was given.
    EXPECT_EQ(rules[2].begin, Sjis("表"));
    EXPECT_FALSE(rules[2].end.has_value());
    EXPECT_EQ(rules[2].extra, 0x0100000A);
    EXPECT_EQ(rules[2].colour, 0x800080u);
    // Five emphasisChanged signals: one add, one clear, then three adds. So each call emits the
    // signal once.
    EXPECT_EQ(changes, 5);
}

TEST(EdCtlRegistry, IdsFollowTheEditorsLife)
{
    auto parent = std::make_unique<QWidget>();
    // Id 4900 lies below the ranges the fixtures use, so it is free here.
    ASSERT_EQ(EdCtl_Create(4900, parent.get(), 0, 0, 100, 100), 0);
    // A second create with a registered id fails with -1.
    EXPECT_EQ(EdCtl_Create(4900, parent.get(), 0, 0, 100, 100), -1);
    EXPECT_NE(EdCtl_GetWindow(4900), nullptr);
    parent.reset(); // the parent takes its editor with it
    EXPECT_EQ(EdCtl_GetWindow(4900), nullptr);
    // Calls with an id that is no longer registered return empty results instead of reaching a
    // deleted editor.
    EXPECT_EQ(EdCtl_GetText(4900), "");
    std::string out;
    EXPECT_EQ(EdCtl_GetSelectedText(4900, out), edctl::kNothingSelected);
    EXPECT_STREQ(EdCtl_GetLineText(4900, 1), "");
}

} // namespace
