// Start-up, the file commands and the end of a run, on the whole program.
#include "base/CommandIds.h"
#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "check/ui/SourceChecks.h"
#include "editor/ui/EdCtl.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "support/ui/AppFixture.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/GeneralOptionsDialog.h"

#include <QCheckBox>
#include <QSignalSpy>

#include <QApplication>
#include <QUrl>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

namespace {
// Builds the list of each page's title text in the order the frame returns its views, so a test
// can compare every open page at once against the names it expects.
QStringList Titles(CMainFrame& frame)
{
    QStringList titles;
    for (CTagloom2View* v : frame.Views()) titles << v->Editing()->TitleText;
    return titles;
}
// The font files this process has mapped.
std::set<std::string> MappedFonts()
{
    // Reads this process's memory map, which exists only where /proc does, so this helper and the
    // tests that use it rely on Linux.
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> fonts;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find("/fonts/");
        // A map line ends with the mapped file's path after runs of spaces, so the path is taken
        // from just past the last space before "/fonts/"; for "7f00-7f10 r--p 0 08:01 99
        // /usr/share/fonts/a.ttf" that gives "/usr/share/fonts/a.ttf".
        if (at != std::string::npos) fonts.insert(line.substr(line.rfind(' ', at) + 1));
    }
    return fonts;
}
} // namespace

using StartUp = AppFixture;

TEST_F(StartUp, NamesOnTheCommandLineOpenOnePageEachAndNoEmptyPage)
{
    WriteFileBytes(dir.File("a.html"), "<p>a</p>\n");
    WriteFileBytes(dir.File("b c.html"), "\x82\xa0\r\n");
    WriteFileBytes(dir.File("d.html"), "");
    Start({dir.File("a.html"), dir.File("b c.html"), dir.File("d.html")});
    EXPECT_EQ(Titles(Frame()), (QStringList{QString::fromStdString(dir.File("a.html")),
                                            QString::fromStdString(dir.File("b c.html")),
                                            QString::fromStdString(dir.File("d.html"))}));
    const QList<CTagloom2View*> views = Frame().Views();
    // The file's bare LF comes back from the editor as CR LF, so loading turns line ends into CR
    // LF.
    EXPECT_EQ(EdCtl_GetText(views[0]->Editing()->Page.EditorId), "<p>a</p>\r\n");
    // The non-ASCII bytes come back exactly as written; only the line end is checked to stay CR
    // LF.
    EXPECT_EQ(EdCtl_GetText(views[1]->Editing()->Page.EditorId), "\x82\xa0\r\n");
    // Opening the named files leaves no other page; the pending open is expected to be back at
    // NewPage once they are open.
    EXPECT_EQ(app->PendingOpen, NewPage);
}

TEST_F(StartUp, WithoutNamesOneNewPageOpensInTheLastFolder)
{
    TempFolder last;
    // The settings give a last folder, and the single start-up page is expected to put its preview
    // file there rather than in the test's own folder.
    WriteIni("[FILE]\nLAST_RWDIR=" + last.Path() + "\n");
    Start();
    ASSERT_EQ(Frame().Views().size(), 1);
    CTagloom2View* view = Frame().Views().front();
    // The first page of a run has editor id 0, which gives the preview file the name
    // Tagview0000.html.
    EXPECT_EQ(view->Editing()->Page.TempPath, last.File("Tagview0000.html"));
    EXPECT_TRUE(paths::IsExistingFile(view->Editing()->Page.TempPath));
    EXPECT_TRUE(view->Editing()->Page.FilePath.empty());
    // Closing the page deletes its preview file.
    view->parentWidget()->close();
    // Closing a sub-window only posts its deletion, so deferred deletes are run here; without this
    // the view still exists and its preview file is not yet removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(paths::IsExistingFile(last.File("Tagview0000.html")));
}

TEST_F(StartUp, AFileThatCannotBeReadLeavesAMessageAndNoPage)
{
    // A name that cannot be read makes no page at all, not even the empty start-up page, and
    // yields exactly one message that names the file.
    Start({dir.File("missing.html")});
    EXPECT_TRUE(Frame().Views().isEmpty());
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_NE(prompt.Messages()[0].find("missing.html"), std::string::npos);
}

TEST_F(StartUp, FileNewAsksForTheFolderUnlessNewModeIsOne)
{
    WriteIni("[WINDOW]\nNEW_MODE=0\n");
    Start();
    TempFolder chosen;
    prompt.folderChoices.push_back(std::nullopt); // cancelled: no page
    Frame().DispatchCommand(ID_FILE_NEW);
    EXPECT_EQ(Frame().Views().size(), 1);
    // The folder is handed back one character shorter than Path() gives it, and the page's file is
    // still expected inside that folder.
    prompt.folderChoices.push_back(chosen.Path().substr(0, chosen.Path().size() - 1));
    Frame().DispatchCommand(ID_FILE_NEW);
    ASSERT_EQ(Frame().Views().size(), 2);
    EXPECT_EQ(prompt.asked.back().text, "ﾌｧｲﾙの保存予定先(=ﾃﾝﾎﾟﾗﾘﾌｧｲﾙ作成先)を指定して下さい");
    // The cancelled choice made no page and took no id, so the second page of the run gets id 1
    // and Tagview0001.html.
    EXPECT_EQ(Frame().Views().back()->Editing()->Page.TempPath, chosen.File("Tagview0001.html"));
}

TEST_F(StartUp, FileOpenOpensEverySelectedFileInOrder)
{
    Start();
    WriteFileBytes(dir.File("x.html"), "x\n");
    WriteFileBytes(dir.File("y.html"), "y\n");
    prompt.openChoices.push_back({dir.File("x.html"), dir.File("y.html")});
    Frame().DispatchCommand(ID_FILE_OPEN);
    const QStringList titles = Titles(Frame());
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[1], QString::fromStdString(dir.File("x.html")));
    EXPECT_EQ(titles[2], QString::fromStdString(dir.File("y.html")));
    // The last file opened comes first in the recent list, so of x then y, y is at the top.
    EXPECT_EQ(app->Settings().RecentFiles[0], dir.File("y.html"));
}

TEST_F(StartUp, ARecentFileThatWasDeletedIsRemovedFromTheList)
{
    WriteFileBytes(dir.File("kept.html"), "k\n");
    WriteIni("[FILE]\nRECENT_FILE_01=" + dir.File("gone.html") + "\nRECENT_FILE_02=" + dir.File("kept.html") + "\n");
    Start();
    Frame().UpdateCommands();
    // Entries are shown as stored, without checking the disk, so the deleted file still has slot
    // 1; only two entries are stored, so slot 3 shows the empty-slot text.
    EXPECT_EQ(Frame().Action(ID_FILE_MRU_FILE1)->text(), QString::fromStdString(dir.File("gone.html") + "(&1)"));
    EXPECT_EQ(Frame().Action(ID_FILE_MRU_FILE3)->text(), QStringLiteral("最近使ったファイルなし(&3)"));
    // Choosing the deleted entry shows one message, drops the entry, moves the kept file up to
    // slot 0 and leaves slot 1 empty.
    Frame().DispatchCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"パスが存在しません"});
    EXPECT_EQ(app->Settings().RecentFiles[0], dir.File("kept.html"));
    EXPECT_EQ(app->Settings().RecentFiles[1], "");
    // Slot 1 now holds the kept file, so choosing it opens a second page next to the start-up
    // page.
    Frame().DispatchCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(Frame().Views().size(), 2);
}

TEST_F(StartUp, TheSettingsFileIsWrittenOnceAtTheEndReadableByItsOwnerOnly)
{
    Start();
    Frame().DispatchCommand(ID_CODE_EUC);
    Frame().DispatchCommand(ID_BR_LF);
    Frame().resize(900, 640);
    // Settings changed by commands and by resizing stay in memory; the file appears only when the
    // run ends.
    EXPECT_FALSE(paths::IsExistingFile(IniPath())); // nothing written while running
    Frame().close();
    // Shutdown is what writes the file, with owner-only permissions (mode 0600) and CR LF line
    // ends.
    Shutdown();
    struct stat st;
    ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    const std::string ini = ReadFileBytes(IniPath());
    // The EUC command is stored as CHARA_CODE=1 and the LF command as BR_MODE=2.
    EXPECT_NE(ini.find("CHARA_CODE=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("BR_MODE=2\r\n"), std::string::npos);
    EXPECT_NE(ini.find("WINDOW_SIZE_X="), std::string::npos);
}

TEST_F(StartUp, SaveCodeEntriesFollowWhatTheConverterCanDo)
{
    // nkfState is passed to Start as what the converter can do: 1 enables all three save codes, 2
    // everything but Unicode, 0 none of them, and SJIS stays enabled in every case.
    struct Case {
        int nkfState;
        bool euc, jis, unicode;
    } cases[] = {{1, true, true, true}, {2, true, true, false}, {0, false, false, false}};
    for (const Case& c : cases) {
        // The settings file is written again each round because the previous round's Shutdown has
        // rewritten it, possibly with CHARA_CODE already lowered to 0.
        WriteIni("[FILE]\nCHARA_CODE=3\n");
        Start({}, c.nkfState);
        Frame().UpdateCommands();
        EXPECT_EQ(Frame().Action(ID_CODE_EUC)->isEnabled(), c.euc) << c.nkfState;
        EXPECT_EQ(Frame().Action(ID_CODE_JIS)->isEnabled(), c.jis) << c.nkfState;
        EXPECT_EQ(Frame().Action(ID_CODE_UNICODE)->isEnabled(), c.unicode) << c.nkfState;
        // A stored CHARA_CODE=3 stands only when Unicode can be saved; otherwise start-up lowers
        // it to 0.
        EXPECT_EQ(app->Settings().CHARA_CODE, c.unicode ? 3 : 0) << c.nkfState;
        EXPECT_EQ(Frame().Action(ID_FILE_RELOAD_SJIS)->isEnabled(), c.nkfState != 0);
        EXPECT_TRUE(Frame().Action(ID_CODE_SJIS)->isEnabled());
        // Every page is marked unmodified so that the run's end meets no page with unsaved
        // changes.
        for (CTagloom2View* v : Frame().Views()) v->Editing()->Modified = false;
        Shutdown();
    }
}

TEST_F(StartUp, GeckoNeedsItsEngineAndTurnsRealTimeOff)
{
    Start();
    // Without the engine, choosing Gecko only shows a message and leaves GECKO at 0.
    app->Settings().GeckoAvailable = false;
    Frame().DispatchCommand(ID_NEWWIN_ENGINE_GECKO);
    EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Gecko がインストールされていません"});
    EXPECT_EQ(app->Settings().GECKO, 0);
    app->Settings().GeckoAvailable = true;
    // With the engine, choosing Gecko sets GECKO to 1 and also turns real-time off, and the
    // real-time command is disabled from then on.
    Frame().DispatchCommand(ID_NEWWIN_ENGINE_GECKO);
    Frame().UpdateCommands();
    EXPECT_EQ(app->Settings().GECKO, 1);
    EXPECT_EQ(app->Settings().REALTIME, 0);
    EXPECT_FALSE(Frame().Action(ID_NEWWIN_REALTIME)->isEnabled());
    EXPECT_TRUE(Frame().Action(ID_NEWWIN_ENGINE_GECKO)->isChecked());
}

TEST_F(StartUp, WindowModeAndLookCommandsChangeTheSettingsForNewPages)
{
    Start();
    // The split command changes only the setting for new pages: the open page keeps Kind 0, and
    // the next new page gets Kind 1.
    Frame().DispatchCommand(ID_NEWWIN_VSPLIT);
    EXPECT_EQ(app->Settings().WIN_MODE, 1);
    EXPECT_EQ(Frame().Views().front()->Editing()->Page.Kind, 0); // open pages stay as they are
    Frame().DispatchCommand(ID_FILE_NEW);
    EXPECT_EQ(Frame().Views().back()->Editing()->Page.Kind, 1);
    // The look command stores MENUSTYLE 3 and becomes the one checked look, replacing the previous
    // one.
    Frame().DispatchCommand(ID_LOOK_WINDOWSXP);
    EXPECT_EQ(app->Settings().MENUSTYLE, 3);
    EXPECT_EQ(Frame().LookCommand(), ID_LOOK_WINDOWSXP);
    Frame().UpdateCommands();
    EXPECT_TRUE(Frame().Action(ID_LOOK_WINDOWSXP)->isChecked());
    EXPECT_FALSE(Frame().Action(ID_LOOK_OFFICE2003)->isChecked());
}

TEST_F(StartUp, CommandsOfLaterWorkAreShownDisabled)
{
    Start();
    Frame().UpdateCommands();
    // Save All and the folder tree are present but disabled, while ordinary commands such as Save
    // and Undo stay enabled.
    EXPECT_FALSE(Frame().Action(ID_FILE_SAVE_ALL)->isEnabled());
    EXPECT_FALSE(Frame().Action(ID_VIEW_FOLDER_TREE)->isEnabled());
    EXPECT_TRUE(Frame().Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(Frame().Action(ID_EDIT_UNDO)->isEnabled());
}

TEST_F(StartUp, DroppedFilesOpenAsPages)
{
    Start();
    WriteFileBytes(dir.File("dropped.html"), "d\n");
    // Only the local-file URL opens; the web URL is passed over without a page, so two views
    // remain: the start-up page and the dropped file.
    Frame().OpenDroppedFiles({QUrl::fromLocalFile(QString::fromStdString(dir.File("dropped.html"))),
                              QUrl(QStringLiteral("https://example.org/not-a-file.html"))});
    ASSERT_EQ(Frame().Views().size(), 2);
    EXPECT_EQ(Frame().Views().back()->Editing()->Page.FilePath, dir.File("dropped.html"));
}

TEST_F(StartUp, TheAboutBoxShowsTheCompiledVersion)
{
    Start();
    // The version text is fixed at build time, and the About box adds it to its own prefix.
    EXPECT_EQ(app->Settings().GetVersionText(), "13.0");
    AboutDialog about(app->Settings().GetVersionText());
    EXPECT_EQ(about.VersionLine(), QStringLiteral("Tagloom Version 13.0"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Tagloomのﾊﾞｰｼﾞｮﾝ情報"));
}

TEST_F(StartUp, GeneralOptionsApplyOnOkOnly)
{
    Start();
    auto tick = [this](bool accept) {
        // ExecDialog is replaced so that no modal dialog runs; the test ticks the four boxes and
        // then returns Accepted or Rejected as asked.
        Frame().ExecDialog = [accept](QDialog& d) {
            auto& options = dynamic_cast<GeneralOptionsDialog&>(d);
            EXPECT_EQ(options.windowTitle(), QStringLiteral("総合オプション"));
            options.TopMost->setChecked(true);
            options.NoNewDialog->setChecked(false);
            options.LowerCase->setChecked(true);
            options.AutoIndent->setChecked(false);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
        Frame().DispatchCommand(ID_GENERAL_OPTIONS);
    };
    // A rejected dialog changes neither the setting nor the window's stay-on-top flag.
    tick(false);
    EXPECT_EQ(app->Settings().TOPMOST, 0);
    EXPECT_FALSE(Frame().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    tick(true);
    // On OK each box maps to its setting: TopMost gives TOPMOST 1, the cleared NoNewDialog gives
    // NEW_MODE 0, LowerCase gives IS_SMALL 1 and the cleared AutoIndent gives AUTINDENT 0.
    EXPECT_EQ(app->Settings().TOPMOST, 1);
    EXPECT_EQ(app->Settings().NEW_MODE, 0);
    EXPECT_EQ(app->Settings().IS_SMALL, 1);
    EXPECT_EQ(app->Settings().AUTINDENT, 0);
    EXPECT_TRUE(Frame().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing a visible widget's window flags in Qt hides it, so the frame has to be shown again
    // after stay-on-top is applied.
    EXPECT_TRUE(Frame().isVisible());
}

// What start-up leaves until the page has been painted: the page's first
// check follows the paint, and nothing before it reads a picture file (the
// style's own toolbar and page-window pictures would load every image plugin).
TEST_F(StartUp, APageIsPaintedWithoutImagePluginsAndThenChecked)
{
    WriteFileBytes(dir.File("broken.html"), "<html><body><p>a</b></p></body></html>\n");
    Start({dir.File("broken.html")});
    EditingContent* page = Frame().ActiveView()->Editing();
    ASSERT_NE(page, nullptr);
    // The spy is connected before waiting, and wait() runs the event loop for up to 5 s, so
    // painting and then the check get to run.
    QSignalSpy shown(page->Checks, &SourceChecks::checksShown);
    ASSERT_TRUE(shown.wait(5000)) << "the page was never checked";
    EXPECT_FALSE(page->Checks->Messages().empty());

    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    // Finding Qt Widgets in the map shows the map was really read, so the missing image-format
    // entry below means something.
    ASSERT_NE(mapped.find("libQt6Widgets"), std::string::npos) << "the map of this process was not read";
    EXPECT_EQ(mapped.find("/imageformats/"), std::string::npos);
}

// A bold face of the Japanese font costs some 3 MB of a start-up's memory
// for a few words: what the first page shows (the chosen tab, the check
// pane's title and list header, the toolbar's letters) is drawn from the
// regular faces alone. Only the fonts mapped by this start count, so that
// what an earlier test in the same process drew does not.
TEST_F(StartUp, TheFirstPageIsDrawnWithoutABoldFace)
{
    // Fonts mapped before this start are recorded so that only the ones this start maps are
    // checked.
    const std::set<std::string> before = MappedFonts();
    WriteFileBytes(dir.File("page.html"), "<html><body><p>\x93\xfa\x96\x7b\x8c\xea</p></body></html>\n");
    Start({dir.File("page.html")});
    EditingContent* page = Frame().ActiveView()->Editing();
    ASSERT_NE(page, nullptr);
    QSignalSpy shown(page->Checks, &SourceChecks::checksShown);
    ASSERT_TRUE(shown.wait(5000)) << "the page was never checked, so never painted";
    const std::set<std::string> after = MappedFonts();
    ASSERT_FALSE(after.empty()) << "no font file was seen mapped";
    // Only fonts that are new since the snapshot are checked, and none of them may be a bold face.
    for (const std::string& font : after)
        if (!before.count(font)) {
            EXPECT_EQ(font.find("Bold"), std::string::npos) << font;
        }
}
