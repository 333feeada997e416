// What a screen reader gets from the editor: text and offsets in characters
// on Japanese text with a raw byte, CR LF and a character outside the BMP;
// caret and selection through the interface; edits through it; no offset
// counted while nobody listens. (The reports to a listening screen reader are
// tested on a real accessibility bus, in ../a11y.)
#include "editor/ui/EditorAccessible.h"

#include "editor/ui/EditorControl.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// "あいう" (3 bytes each), CR LF, a raw byte kept as U+F781, a character
// outside the BMP (4 bytes, one character), then ASCII words.
const char* const kText = "あいう\r\n\xEF\x9E\x81 \xF0\x9F\x98\x80 word two\r\nlast";

class EditorAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor = std::make_unique<EditorControl>();
        editor->resize(600, 300);
        editor->show();
        editor->SetUtf8Text(kText);
        QApplication::processEvents();
        iface = QAccessible::queryAccessibleInterface(editor.get());
        ASSERT_NE(iface, nullptr);
        text = iface->textInterface();
        ASSERT_NE(text, nullptr);
    }
    std::unique_ptr<EditorControl> editor;
    QAccessibleInterface* iface = nullptr;
    QAccessibleTextInterface* text = nullptr;
};

TEST_F(EditorAccessibleTest, IsTheEditorsOwnObjectWithAnEditableMultiLineText)
{
    EXPECT_NE(dynamic_cast<EditorAccessible*>(iface), nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_TRUE(iface->state().multiLine);
    EXPECT_NE(iface->editableTextInterface(), nullptr);
    EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8(kText));
}

TEST_F(EditorAccessibleTest, OffsetsCountCharactersAcrossLinesAndMultiByteText)
{
    const QString all = QString::fromUtf8(kText);
    const QList<uint> chars = all.toUcs4();
    // 3 kana, CR, LF, the raw byte, blank, the emoji, blank, "word two", CR, LF, "last"
    ASSERT_EQ(text->characterCount(), chars.size());
    EXPECT_EQ(text->text(0, 3), QStringLiteral("あいう"));
    EXPECT_EQ(text->text(5, 6), QString(QChar(0xF781)));
    EXPECT_EQ(text->text(7, 8), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(text->text(9, 13), QStringLiteral("word"));
    EXPECT_EQ(text->text(text->characterCount() - 4, text->characterCount()), QStringLiteral("last"));

    // The caret both ways: "two" starts at byte 3*3+2+3+1+4+1+5 = 25.
    text->setCursorPosition(14);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 25);
    EXPECT_EQ(text->cursorPosition(), 14);

    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(15, QAccessible::WordBoundary, &start, &end), QStringLiteral("two"));
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 17);
    EXPECT_EQ(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end), QStringLiteral("あいう\r\n"));
    EXPECT_EQ(text->textAfterOffset(1, QAccessible::LineBoundary, &start, &end).left(1), QString(QChar(0xF781)));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(text->textBeforeOffset(1, QAccessible::LineBoundary, &start, &end), QString());
    EXPECT_EQ(start, -1);
    EXPECT_EQ(text->textBeforeOffset(8, QAccessible::CharBoundary, &start, &end),
              QString::fromUtf8("\xF0\x9F\x98\x80"));

    // A selection set through the interface is the editor's selection.
    text->setSelection(0, 1, 3);
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(QString::fromUtf8(editor->selectedText().toUtf8()), QStringLiteral("いう"));

    // A place on screen and back.
    const QRect r = text->characterRect(10);
    EXPECT_GT(r.width(), 0);
    EXPECT_EQ(text->offsetAtPoint(r.center()), 10);
}

TEST_F(EditorAccessibleTest, EditsThroughTheInterfaceReachTheText)
{
    QAccessibleEditableTextInterface* edit = iface->editableTextInterface();
    edit->replaceText(9, 13, QStringLiteral("語"));
    edit->insertText(0, QStringLiteral("<p>"));
    edit->deleteText(3, 4);
    EXPECT_EQ(QString::fromStdString(editor->Utf8Text()),
              QString::fromUtf8("<p>いう\r\n\xEF\x9E\x81 \xF0\x9F\x98\x80 語 two\r\nlast"));
}

TEST_F(EditorAccessibleTest, NoOffsetIsCountedWhileNobodyListens)
{
    // Any caret report would need an offset, and the first offset allocates
    // Scintilla's line character index.
    editor->setFocus();
    QTest::keyClick(editor.get(), Qt::Key_End);
    QTest::keyClicks(editor.get(), "ab");
    QTest::keyClick(editor.get(), Qt::Key_Left, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX),
              QsciScintillaBase::SC_LINECHARACTERINDEX_NONE);
    // Once asked, the answers come from it: after "あいう" and "a".
    EXPECT_EQ(text->cursorPosition(), 4);
    EXPECT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX),
              QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
}

} // namespace
