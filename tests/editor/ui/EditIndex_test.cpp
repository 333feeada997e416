// Offsets through edits: after every edit, whichever way it came in (a direct
// call into the editor, typed keys, an input method, a replaced selection,
// undo and redo), every offset answer must equal a recount of the text
// EdCtl_GetText returns, and each edit that changed the text reports once.
#include "editor/ui/EdCtl.h"

#include "base/TextCodec.h"
#include "editor/ui/EditorControl.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

class EditIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int nextId = 5500; // away from the ids pages of other tests take
        id = nextId++;
        parent = std::make_unique<QWidget>();
        EdCtl_Startup(100);
        ASSERT_EQ(EdCtl_Create(id, parent.get(), 0, 0, 640, 480), 0);
        parent->show();
        editor = EdCtl_GetWindow(id);
        ASSERT_NE(editor, nullptr);
        QObject::connect(editor, &EditorControl::parentNotify, [this](int m) {
            if (m == edctl::kMsgTextChanged) ++changes;
        });
    }
    void TearDown() override { EdCtl_Destroy(id); }

    long RandomPosition()
    {
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const long pos = std::uniform_int_distribution<long>(0, length)(rng);
        // A character boundary, never between the bytes of one character.
        return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, pos + 1 > length ? length : pos + 1);
    }

    // Every offset answer against a recount of the text, at a random caret.
    void ExpectExact(int step)
    {
        const std::string text = EdCtl_GetText(id);
        ASSERT_EQ(EdCtl_GetTextLength(id), static_cast<int>(text.size())) << "step " << step;
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, RandomPosition());
        const long at = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const std::string before = textcodec::Utf8ToCp932(editor->text().toUtf8().left(at).toStdString());
        int s = 0, e = 0;
        EdCtl_GetSelectionOffsets(id, &s, &e);
        ASSERT_EQ(s, static_cast<int>(before.size()) + 1) << "step " << step;
        EdCtl_SetSelectionOffsets(id, s, s);
        ASSERT_EQ(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), at) << "step " << step;
        const int line = EdCtl_GetCaretLine(id);
        const std::string lineText = editor->text(line - 1).toUtf8().toStdString();
        ASSERT_EQ(EdCtl_GetLineText(id, line), textcodec::Utf8ToCp932(lineText.substr(0, lineText.find_first_of("\r\n"))))
            << "step " << step;
        ASSERT_EQ(EdCtl_GetLineCount(id), editor->lines()) << "step " << step;
    }

    void Key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &release);
    }

    int id = 0;
    std::unique_ptr<QWidget> parent;
    EditorControl* editor = nullptr;
    int changes = 0;
    std::mt19937 rng{7};
};

const char* const kPieces[] = {"a", "\r\n", "\xe6\xbc\xa2", "\xef\xbd\xb1", "\xc3\xa9", "\t", "\xe3\x81\x82\r\n", "\r", "\n"};

TEST_F(EditIndexTest, OffsetsStayExactThroughDirectCallsAndUndo)
{
    EdCtl_SetText(id, textcodec::Utf8ToCp932("始め\r\n"));
    for (int step = 0; step < 300; ++step) {
        const long pos = RandomPosition();
        switch (rng() % 4) {
        case 0:
        case 1:
            editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(pos),
                                  kPieces[rng() % std::size(kPieces)]);
            break;
        case 2: {
            const long end = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, pos);
            editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(pos), end - pos);
            break;
        }
        default:
            if (editor->isUndoAvailable()) EdCtl_Undo(id);
        }
        ExpectExact(step);
        if (HasFatalFailure()) return;
    }
}

// A large text's index is built beside QScintilla's load of it; it must
// answer as a recount does, before and after edits.
TEST_F(EditIndexTest, ALargeTextIsIndexedExactly)
{
    std::string utf8;
    while (utf8.size() < 400 * 1024) utf8 += kPieces[rng() % std::size(kPieces)];
    EdCtl_SetText(id, textcodec::Utf8ToCp932(utf8));
    EXPECT_TRUE(EdCtl_GetText(id) == textcodec::Utf8ToCp932(utf8)); // no diff of 400 KB on failure
    for (int step = 0; step < 8; ++step) {
        if (step >= 4)
            editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(RandomPosition()),
                                  kPieces[rng() % std::size(kPieces)]);
        ExpectExact(step);
        if (HasFatalFailure()) return;
    }
}

// Keys, input method commits, replaced selections, undo and redo: each is one
// action whose edits (a typed key over a selection is a deletion and an
// insertion; an undo may be several) are taken in once the action is over.
TEST_F(EditIndexTest, OffsetsStayExactThroughTypingAndEachActionReportsOnce)
{
    EdCtl_SetText(id, textcodec::Utf8ToCp932("始め\r\n"));
    struct Typed {
        int key;
        const char* text;
    } const keys[] = {{Qt::Key_A, "a"}, {Qt::Key_Return, "\r"}, {Qt::Key_Backspace, ""}, {Qt::Key_Delete, ""},
                      {Qt::Key_Tab, "\t"}};
    for (int step = 0; step < 400; ++step) {
        // An empty selection half of the time, else a short one.
        const long anchor = RandomPosition();
        long caret = anchor;
        for (int n = static_cast<int>(rng() % 6); n > 3; --n)
            caret = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, caret);
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
        const std::string textBefore = EdCtl_GetText(id);
        const int changesBefore = changes;
        switch (rng() % 5) {
        case 0: {
            const Typed& k = keys[rng() % std::size(keys)];
            Key(k.key, QString::fromUtf8(k.text));
            break;
        }
        case 1: {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(kPieces[rng() % std::size(kPieces)]));
            QApplication::sendEvent(editor, &commit);
            break;
        }
        case 2:
            EdCtl_ReplaceSelection(id, textcodec::Utf8ToCp932(kPieces[rng() % std::size(kPieces)])
                                           + textcodec::Utf8ToCp932(kPieces[rng() % std::size(kPieces)]));
            break;
        case 3:
            EdCtl_Undo(id);
            break;
        default:
            EdCtl_Redo(id);
        }
        // A replacement by the same text changes nothing yet still reports.
        if (EdCtl_GetText(id) != textBefore) ASSERT_EQ(changes - changesBefore, 1) << "step " << step;
        else ASSERT_LE(changes - changesBefore, 1) << "step " << step;
        ExpectExact(step);
        if (HasFatalFailure()) return;
    }
}

} // namespace
