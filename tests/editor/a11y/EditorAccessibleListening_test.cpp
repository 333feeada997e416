// The editor's reports to a screen reader, with Qt's AT-SPI bridge on a real
// accessibility bus (the test command starts one; see tools/a11y): typing,
// deleting, moving the caret, selecting and loading a page each reach the
// bridge with the right characters and offsets.
#include "editor/ui/EditorControl.h"

#include "support/ui/WaitUntil.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    QAccessible::Event type;
    int cursor;
    QString text; // inserted or removed text
};

std::vector<Seen> g_seen;
QAccessible::UpdateHandler g_bridge = nullptr;

// Sees each event, then hands it on to the bridge as Qt would have.
void Record(QAccessibleEvent* event)
{
    Seen s{event->type(), -1, {}};
    switch (event->type()) {
    case QAccessible::TextInserted:
        s.text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
        s.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextRemoved:
        s.text = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
        s.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        s.cursor = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    default:
        break;
    }
    g_seen.push_back(s);
    if (g_bridge) g_bridge(event);
}

const Seen* Find(QAccessible::Event type, const QString& text = QString())
{
    for (const Seen& s : g_seen)
        if (s.type == type && (text.isNull() || s.text == text)) return &s;
    return nullptr;
}

TEST(EditorAccessibleListening, TypingMovingSelectingAndLoadingReachTheScreenReader)
{
    // The bridge turns active once the accessibility bus answers.
    ASSERT_TRUE(WaitUntil([] { return QAccessible::isActive(); }, 10000))
        << "no accessibility bus: the test runs under tools/a11y/with-a11y-bus.sh";
    g_bridge = QAccessible::installUpdateHandler(Record);

    EditorControl editor;
    editor.resize(600, 300);
    editor.show();
    editor.SetUtf8Text("あいう\r\n\xF0\x9F\x98\x80 end");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 9); // after "あいう"
    QApplication::processEvents();
    const Seen* moved = Find(QAccessible::TextCaretMoved);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->cursor, 3);

    g_seen.clear();
    QTest::keyClicks(&editor, "x");
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_NE(Find(QAccessible::TextInserted, QStringLiteral("x")), nullptr);
    EXPECT_NE(Find(QAccessible::TextRemoved, QStringLiteral("x")), nullptr);
    const Seen* selected = Find(QAccessible::TextSelectionChanged);
    ASSERT_NE(selected, nullptr);
    // The end of the text is offset 10 ("あいう", CR, LF, then the emoji as
    // one character and " end"); the selection took one step back from it.
    EXPECT_EQ(selected->cursor, 9);

    g_seen.clear();
    editor.SetUtf8Text("新しいページ");
    EXPECT_NE(Find(QAccessible::TextInserted, QStringLiteral("新しいページ")), nullptr);
    QAccessible::installUpdateHandler(g_bridge);
}

} // namespace
