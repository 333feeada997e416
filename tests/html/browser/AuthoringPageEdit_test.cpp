// The font, link, image and table commands on the page-editing tab of a real
// page: their dialogs' choices change the page through the browser's editing
// engine, and the HTML comes back into the source.
#include "base/CommandIds.h"
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "base/TextCodec.h"
#include "controls/ui/ColourGridPopup.h"
#include "controls/ui/ColourPicker.h"
#include "editor/ui/EdCtl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "html/ui/AddressDialogs.h"
#include "html/ui/FontDialog.h"
#include "html/ui/TableDialog.h"
#include "preview/ui/BrowserPane.h"
#include "preview/ui/PagePanes.h"
#include "preview/webengine/WebBrowser2.h"
#include "support/ui/AppFixture.h"
#include "support/ui/BrowserWait.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

namespace {

// Opens a page in the page-editing tab. The helpers read the paragraph's HTML, select a word,
// answer the next dialog and switch back to the source tab; view and editing stay null until
// OpenInPageEditing runs.
class AuthoringPageEdit : public AppFixture {
protected:
    void OpenInPageEditing()
    {
        // The paragraph's id "k" is what Html and Select look the text up by.
        WriteFileBytes(dir.File("page.html"),
                       "<html><body>\r\n<p id=\"k\">one two three</p>\r\n</body></html>\r\n");
        Start({dir.File("page.html")});
        Frame().resize(900, 600);
        view = Frame().ActiveView();
        view->Editing()->Panes->TabControl->setCurrentIndex(2);
        editing = Web(view->Editing()->Panes->EditBrowser);
        // The text is awaited before designMode so that the design-mode check applies to the
        // loaded page; only then is tab index 2 expected to have set ViewMode to 2.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Html().contains(QStringLiteral("one two three")); }, 15000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return EvalScript(*editing, QStringLiteral("document.designMode"), 10000).toString() == "on"; }, 15000));
        ASSERT_EQ(view->Editing()->ViewMode, 2);
    }
    QString Html()
    {
        // The `|| {}` and `|| ''` fallbacks give an empty string instead of a script error while
        // the paragraph is absent, so the waits can keep polling.
        return EvalScript(*editing, QStringLiteral("(document.getElementById('k') || {}).innerHTML || ''"), 10000).toString();
    }
    // Selects `word` in whichever text node of the paragraph holds it now.
    void Select(const QString& word)
    {
        // Every text node is searched because earlier commands split the paragraph into elements.
        // The script returns '' when no node holds the word, which fails the assertion.
        const QString script = QStringLiteral(
            "(function (w) { var t = document.createTreeWalker(document.getElementById('k'), NodeFilter.SHOW_TEXT);"
            " for (var n = t.nextNode(); n; n = t.nextNode()) { var i = n.data.indexOf(w); if (i < 0) continue;"
            " var r = document.createRange(); r.setStart(n, i); r.setEnd(n, i + w.length);"
            " var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); return s.toString(); }"
            " return ''; })('%1')").arg(word);
        ASSERT_EQ(EvalScript(*editing, script).toString(), word);
    }
    template <class Dialog>
    void Answer(std::function<void(Dialog&)> fill)
    {
        // Stands in for the modal run: it fills the controls, accepts and returns the result as
        // running the dialog would, so the command goes on without a user. fill is captured by
        // copy because the lambda runs after Answer has returned.
        Frame().ExecDialog = [fill](QDialog& d) {
            auto& dialog = dynamic_cast<Dialog&>(d);
            fill(dialog);
            dialog.accept();
            return dialog.result();
        };
    }
    std::string SourceAfterSwitchingBack()
    {
        // Switching to tab 0 writes the edited page back into the source editor; waiting for
        // ViewMode 0 makes sure that has finished before the text is read.
        view->Editing()->Panes->TabControl->setCurrentIndex(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->Editing()->ViewMode == 0; }, 10000));
        return EdCtl_GetText(view->Editing()->Page.EditorId);
    }

    CTagloom2View* view = nullptr;
    CWebBrowser2* editing = nullptr;
};

TEST_F(AuthoringPageEdit, FontAndLinkUseTheBrowsersCommandsOnTheSelection)
{
    OpenInPageEditing();
    Frame().UpdateCommands();
    ASSERT_TRUE(Frame().Action(ID_TAG_FONT)->isEnabled());
    ASSERT_TRUE(Frame().Action(ID_TAG_LINK)->isEnabled());
    // Source-only: the paste as HTML and the user tags, registered or not.
    app->Settings().UserTags[0] = UserTag{1, "x", "<x>", ""};
    Frame().UpdateCommands();
    EXPECT_FALSE(Frame().Action(ID_EDIT_PASTE_AS_HTML)->isEnabled());
    EXPECT_FALSE(Frame().Action(ID_USERTAG_1)->isEnabled());
    Select(QStringLiteral("one"));
    Answer<FontDialog>([](FontDialog& d) {
        d.Face->setEditText(QStringLiteral("ＭＳ ゴシック"));
        d.Size->setCurrentText(QStringLiteral("5"));
        // The colour value keeps red in its low byte, so 0x0000FF comes out as color="#ff0000".
        emit d.Colour->selEndOk(0x0000FFu);
    });
    Frame().DispatchCommand(ID_TAG_FONT);
    // The browser applies the command asynchronously, so the test waits for the colour and then
    // checks face and size directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Html().contains(QStringLiteral("color=\"#ff0000\"")); }, 10000))
        << Html().toStdString();
    EXPECT_TRUE(Html().contains(QStringLiteral("face=\"ＭＳ ゴシック\""))) << Html().toStdString();
    EXPECT_TRUE(Html().contains(QStringLiteral("size=\"5\""))) << Html().toStdString();

    ASSERT_TRUE(paths::MakeFolderChain(dir.File("sub/")));
    Select(QStringLiteral("two"));
    Answer<LinkDialog>([this](LinkDialog& d) {
        // An absolute path under the page's folder is expected back relative, as sub/b.html. The
        // text goes into title with its quotes written as &quot;, and 新しいウィンドウ gives
        // target="_blank".
        d.Address->setText(QString::fromStdString(dir.File("sub/b.html")));
        d.Text->setText(QStringLiteral("二番 \"目\""));
        d.Target->setCurrentText(QStringLiteral("新しいウィンドウ"));
    });
    Frame().DispatchCommand(ID_TAG_LINK);
    const QString link = QStringLiteral("<a href=\"sub/b.html\" target=\"_blank\" title=\"二番 &quot;目&quot;\">two</a>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Html().contains(link); }, 10000)) << Html().toStdString();
    // A second link to the same address, on other text, leaves the first as it is.
    Select(QStringLiteral("three"));
    Answer<LinkDialog>([this](LinkDialog& d) {
        d.Address->setText(QString::fromStdString(dir.File("sub/b.html")));
        // An empty target and no text leave out both target and title.
        d.Target->setCurrentText(QString());
    });
    Frame().DispatchCommand(ID_TAG_LINK);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Html().contains(QStringLiteral("<a href=\"sub/b.html\">three</a>")); }, 10000))
        << Html().toStdString();
    EXPECT_TRUE(Html().contains(link)) << Html().toStdString();

    const std::string source = SourceAfterSwitchingBack();
    // The source editor holds code page 932, so the expected link is converted before it is
    // searched for.
    EXPECT_NE(source.find(textcodec::Utf8ToCp932(link.toStdString())), std::string::npos) << source;
    EXPECT_NE(source.find("color=\"#ff0000\""), std::string::npos) << source;
}

TEST_F(AuthoringPageEdit, ImageAndTableArePastedIntoThePage)
{
    // The picture's 30-pixel width is what width="30" is checked against.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.File("dot.png"))));
    OpenInPageEditing();
    Select(QStringLiteral("three"));
    Answer<ImageDialog>([](ImageDialog& d) {
        d.Address->setText(QStringLiteral("dot.png"));
        d.Text->setText(QStringLiteral("dot"));
    });
    Frame().DispatchCommand(ID_TAG_IMAGE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Html().contains(QStringLiteral("<img")); }, 10000)) << Html().toStdString();
    EXPECT_TRUE(Html().contains(QStringLiteral("src=\"dot.png\""))) << Html().toStdString();
    EXPECT_TRUE(Html().contains(QStringLiteral("width=\"30\""))) << Html().toStdString();
    // The image replaces the selected word.
    EXPECT_FALSE(Html().contains(QStringLiteral("three")));

    Select(QStringLiteral("one"));
    // With the dialog's single starting row, two columns give exactly two cells.
    Answer<TableDialog>([](TableDialog& d) { d.ColumnCount->setValue(2); });
    Frame().DispatchCommand(ID_TAG_TABLE);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return EvalScript(*editing, QStringLiteral("document.querySelectorAll('table td').length")).toInt() == 2;
        },
        10000));

    const std::string source = SourceAfterSwitchingBack();
    EXPECT_NE(source.find("<img src=\"dot.png\""), std::string::npos) << source;
    // The inserted table is expected with border="1".
    EXPECT_NE(source.find("<table border=\"1\">"), std::string::npos) << source;
}

} // namespace
