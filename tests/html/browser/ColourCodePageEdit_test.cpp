// "カラーコード(&C)" on the page-editing tab of a real page: the dialog's code
// goes into the page through the browser's editing engine and comes back to
// the source.
#include "base/CommandIds.h"
#include "editor/ui/EdCtl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "html/ui/ColourCodeDialog.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/PagePanes.h"
#include "preview/webengine/WebBrowser2.h"
#include "support/ui/AppFixture.h"
#include "support/ui/BrowserWait.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

// Adds nothing to AppFixture; each test starts the application on its own page.
class ColourCodePageEdit : public AppFixture {};

TEST_F(ColourCodePageEdit, OkPastesTheCodeIntoThePageAtTheSelection)
{
    WriteFileBytes(dir.File("page.html"), "<html><body>\r\n<p id=\"k\">colour: here</p>\r\n</body></html>\r\n");
    Start({dir.File("page.html")});
    Frame().resize(900, 600);
    CTagloom2View* view = Frame().ActiveView();
    // Tab index 2 is expected to set ViewMode to 2, which is asserted once the page is in design
    // mode.
    view->Editing()->Panes->TabControl->setCurrentIndex(2);
    CWebBrowser2* editing = Web(view->Editing()->Panes->EditBrowser);
    // The fallbacks return an empty string while the paragraph is not there yet, so the wait can
    // poll it.
    const auto pageText = [&] {
        return EvalScript(*editing, QStringLiteral("(document.getElementById('k') || {}).textContent || ''"), 10000)
            .toString();
    };
    // The page itself, not the blank document before it, is in design mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText() == QStringLiteral("colour: here"); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return EvalScript(*editing, QStringLiteral("document.designMode"), 10000).toString() == "on"; }, 15000));
    ASSERT_EQ(view->Editing()->ViewMode, 2);
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_TAG_COLOR_CODE)->isEnabled());
    // Select the word "here".
    EvalScript(*editing, QStringLiteral("var n = document.getElementById('k').firstChild;"
                                        "var r = document.createRange(); r.setStart(n, 8); r.setEnd(n, 12);"
                                        "var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); true"));
    // Offsets 8 to 12 cover "here", because "colour: " is eight characters long.
    ASSERT_EQ(EvalScript(*editing, QStringLiteral("window.getSelection().toString()")).toString(), QStringLiteral("here"));
    // Replaces the modal run, so the command goes on without a user and takes the dialog's answer.
    Frame().ExecDialog = [](QDialog& d) {
        auto& dialog = dynamic_cast<ColourCodeDialog&>(d);
        dialog.Green->selectAll();
        // Green 128 is 0x80. With red and blue left at their starting values, the expected code is
        // #ff8000.
        QTest::keyClicks(dialog.Green, QStringLiteral("128"));
        dialog.accept();
        return dialog.result();
    };
    Frame().DispatchCommand(ID_TAG_COLOR_CODE);
    // The code replaces the selected word as plain text, so the paragraph's textContent is
    // compared whole.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText() == QStringLiteral("colour: #ff8000"); }, 10000)) << pageText().toStdString();

    // Switching to tab 0 writes the page back into the source; waiting for ViewMode 0 makes sure
    // the text read next includes the change.
    view->Editing()->Panes->TabControl->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Editing()->ViewMode == 0; }, 10000));
    const std::string source = EdCtl_GetText(view->Editing()->Page.EditorId);
    EXPECT_NE(source.find("colour: #ff8000</p>"), std::string::npos) << source;
}

} // namespace
