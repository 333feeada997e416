// The folder check as the user runs it: the command on an open page, the
// folder chosen, the messages in that page's 検証 pane, and a double click
// that opens the other page with its caret on the fault.
#include "base/CommandIds.h"
#include "check/ui/CheckPane.h"
#include "check/ui/SourceChecks.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/ui/AppFixture.h"

#include <QSignalSpy>
#include <filesystem>
#include <QTreeWidget>

// The fixture provides dir, Start, Frame and the prompt used below.
class CheckFolderCommand : public AppFixture {};

TEST_F(CheckFolderCommand, ListsTheFolderAndOpensThePageAtTheFault)
{
    const std::string data = std::string(TAGLOOM2_TEST_DATA) + "/check/";
    std::filesystem::create_directories(dir.File("site"));
    WriteFileBytes(dir.File("site/a.html"), ReadFileBytes(data + "kana.sjis.html"));
    WriteFileBytes(dir.File("site/b.html"), ReadFileBytes(data + "euc3.eucjp.html"));
    Start({dir.File("site/a.html")});
    EditingContent* first = Frame().ActiveView()->Editing();
    ASSERT_NE(first, nullptr);

    // The folder choice is queued before the command is dispatched, because the command asks for
    // the folder when it runs.
    prompt.folderChoices.push_back(dir.File("site"));
    QSignalSpy shown(first->Checks, &SourceChecks::checksShown);
    Frame().DispatchCommand(ID_TOOL_CHECK_FOLDER);
    QTreeWidget* list = first->Checks->Pane()->List();
    QTreeWidgetItem* fault = nullptr;
    // Results may come through several checksShown signals. The wait repeats, up to 20 times,
    // until the row for b.html's fault is listed.
    for (int tries = 0; tries < 20 && !fault; ++tries) {
        shown.wait(1000);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QString::fromStdString(dir.File("site/b.html:5:21")))
                fault = list->topLevelItem(i);
    }
    ASSERT_NE(fault, nullptr);

    // The row names another file, so the double click opens b.html in a second view, and that view
    // becomes the active one.
    emit list->itemDoubleClicked(fault, 0);
    ASSERT_EQ(Frame().Views().size(), 2);
    EditingContent* second = Frame().ActiveView()->Editing();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->Page.FilePath, dir.File("site/b.html"));
    EditorControl* editor = EdCtl_GetWindow(second->Page.EditorId);
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    std::string atCaret(4, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, caret, caret + 4, atCaret.data());
    EXPECT_EQ(atCaret, "<em>");
}
