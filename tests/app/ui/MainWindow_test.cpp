// The main window as a user meets it: its size from start to start, the
// window menu's cascade, the recent-file entries, names from the command
// line, the look of page windows, and a settings file that cannot be written.
#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "base/Paths.h"
#include "app/ui/Looks.h"
#include "page/ui/EditingContent.h"
#include "page/ui/Tagloom2View.h"
#include "ftp/LocalFileOps.h"
#include "support/ftp/TestRows.h"
#include "support/ui/AppFixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string IniValue(const std::string& ini, const std::string& key)
{
    const std::size_t at = ini.find("\r\n" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 3;
    return ini.substr(start, ini.find("\r\n", start) - start);
}

QMenu* MenuBarPopup(CMainFrame& frame, const QString& title)
{
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

QMenu* SubMenu(QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
}

} // namespace

using MainWindow = AppFixture;

TEST_F(MainWindow, FiveStartsWithoutAResizeKeepTheStoredSize)
{
    WriteIni("[WINDOW]\nWINDOW_SIZE_X=1000\nWINDOW_SIZE_Y=750\n");
    for (int run = 0; run < 5; ++run) {
        Start();
        // The measure applied is the measure stored: the window without the
        // window manager's frame.
        EXPECT_EQ(Frame().size(), QSize(1000, 750)) << "run " << run;
        Frame().close();
        Shutdown();
        const std::string ini = ReadFileBytes(IniPath());
        EXPECT_EQ(IniValue(ini, "WINDOW_SIZE_X"), "1000") << "run " << run;
        EXPECT_EQ(IniValue(ini, "WINDOW_SIZE_Y"), "750") << "run " << run;
    }
    // A resize by the user is what the next start applies.
    Start();
    Frame().resize(900, 640);
    Frame().close();
    Shutdown();
    Start();
    EXPECT_EQ(Frame().size(), QSize(900, 640));
}

TEST_F(MainWindow, AMaximisedWindowStoresItsNormalSize)
{
    WriteIni("[WINDOW]\nWINDOW_SIZE_X=880\nWINDOW_SIZE_Y=620\n");
    Start();
    Frame().showMaximized();
    QApplication::processEvents();
    Frame().close();
    Shutdown();
    const std::string ini = ReadFileBytes(IniPath());
    EXPECT_EQ(IniValue(ini, "WINDOW_SIZE_X"), "880");
    EXPECT_EQ(IniValue(ini, "WINDOW_SIZE_Y"), "620");
}

TEST_F(MainWindow, CascadeKeepsPagesUsableEachOneTitleBarBelowTheLast)
{
    WriteFileBytes(dir.File("a.html"), "a\n");
    WriteFileBytes(dir.File("b.html"), "b\n");
    Start({dir.File("a.html"), dir.File("b.html")});
    QMdiArea* mdi = Frame().MdiArea();
    ASSERT_EQ(mdi->subWindowList().size(), 2);
    Frame().DispatchCommand(ID_WINDOW_CASCADE);
    QApplication::processEvents();
    const QList<QMdiSubWindow*> pages = mdi->subWindowList();
    const QSize area = mdi->viewport()->size();
    for (QMdiSubWindow* page : pages) {
        EXPECT_FALSE(page->isMaximized());
        EXPECT_GE(page->width(), std::min(320, area.width())) << page->windowTitle().toStdString();
        EXPECT_GE(page->height(), std::min(240, area.height())) << page->windowTitle().toStdString();
        EXPECT_LE(page->geometry().right(), area.width());
        EXPECT_LE(page->geometry().bottom(), area.height());
    }
    const int titleBar = Frame().style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pages[0]);
    EXPECT_EQ(pages[0]->pos(), QPoint(0, 0));
    EXPECT_GE(pages[1]->y() - pages[0]->y(), titleBar);
    EXPECT_GT(pages[1]->x(), pages[0]->x());
    EXPECT_EQ(pages[0]->size(), pages[1]->size());
    // The active page stays the active one.
    EXPECT_EQ(mdi->activeSubWindow(), pages[1]);
}

TEST_F(MainWindow, RecentFileEntriesShowTheirPathsInTheMenuOfAnOpenPage)
{
    WriteFileBytes(dir.File("open & shut.html"), "x\n");
    WriteIni("[FILE]\nRECENT_FILE_01=" + dir.File("older.html") + "\n");
    Start({dir.File("open & shut.html")});
    // A page is open: the menu bar was built again (menu 129).
    QMenu* file = MenuBarPopup(Frame(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    ASSERT_NE(file, nullptr);
    QMenu* recent = SubMenu(file, QStringLiteral("最近使ったファイル(&E)"));
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    const QList<QAction*> entries = recent->actions();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->text(), QString::fromStdString(dir.File("open && shut.html") + "(&1)"));
    EXPECT_EQ(entries[1]->text(), QString::fromStdString(dir.File("older.html") + "(&2)"));
    EXPECT_EQ(entries[2]->text(), QStringLiteral("最近使ったファイルなし(&3)"));
    EXPECT_EQ(entries[4]->text(), QStringLiteral("最近使ったファイルなし(&5)"));
    // Choosing one still opens it (the entry runs the command).
    WriteFileBytes(dir.File("older.html"), "o\n");
    entries[1]->trigger();
    EXPECT_EQ(Frame().Views().back()->Editing()->Page.FilePath, dir.File("older.html"));
}

TEST_F(MainWindow, EachCommandLineArgumentIsOneNameMadeAbsolute)
{
    WriteFileBytes(dir.File("x\" y.html"), "q\n");
    WriteFileBytes(dir.File("rel.html"), "r\n");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    Start({"x\" y.html", "./rel.html"});
    ASSERT_EQ(::chdir(cwd), 0);
    const QList<CTagloom2View*> views = Frame().Views();
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views[0]->Editing()->Page.FilePath, dir.File("x\" y.html"));
    EXPECT_EQ(views[1]->Editing()->Page.FilePath, dir.File("rel.html"));
    // Later, from another working folder, the recent entries and the last
    // folder still name these files.
    EXPECT_EQ(app->Settings().RecentFiles[0], dir.File("rel.html"));
    EXPECT_EQ(app->Settings().RecentFiles[1], dir.File("x\" y.html"));
    EXPECT_EQ(app->Settings().GetLastRwDir(), dir.Path());
    // The recent file is open already: its page comes to the front.
    Frame().MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(views[0]->parentWidget()));
    Frame().DispatchCommand(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(prompt.Messages().empty());
    EXPECT_EQ(Frame().Views().size(), 2);
    EXPECT_EQ(Frame().ActiveView(), views[1]);
}

// Several paths travel as a list: a name holding "#KUGIRI#" opens as the one
// file it is, from the FTP page's "edit in the editor" and from the open dialog.
TEST_F(MainWindow, SeveralPathsOpenOnePageEachWhateverTheyHold)
{
    WriteFileBytes(dir.File("x#KUGIRI#y.html"), "k\n");
    WriteFileBytes(dir.File("plain.html"), "p\n");
    Start();
    const int before = static_cast<int>(Frame().Views().size());
    app->OpenPages(localops::EditorPaths(
        dir.Path(), {TestRow("x#KUGIRI#y.html"), TestRow("sub", true), TestRow("plain.html")}));
    QList<CTagloom2View*> views = Frame().Views();
    ASSERT_EQ(views.size(), before + 2);
    EXPECT_EQ(views[before]->Editing()->Page.FilePath, dir.File("x#KUGIRI#y.html"));
    EXPECT_EQ(views[before + 1]->Editing()->Page.FilePath, dir.File("plain.html"));

    // Opened again from the open dialog: the page it has comes to the front.
    prompt.openChoices = {{dir.File("x#KUGIRI#y.html")}};
    Frame().DispatchCommand(ID_FILE_OPEN);
    ASSERT_EQ(Frame().Views().size(), before + 2);
    EXPECT_EQ(Frame().ActiveView(), views[before]);
    EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(MainWindow, ActivePageButtonsStandOutInEveryLook)
{
    WriteFileBytes(dir.File("a.html"), "a\n");
    Start({dir.File("a.html")});
    QMdiSubWindow* page = Frame().MdiArea()->subWindowList().front();
    page->showNormal();
    page->resize(500, 300);
    Frame().MdiArea()->setActiveSubWindow(page);
    for (int look = 0; look < looks::kCount; ++look) {
        Frame().DispatchCommand(ID_LOOK_OFFICE2000 + look);
        QApplication::processEvents();
        // The buttons and the caption are painted white on the title bar:
        // the bar must be dark enough for them to show.
        const QImage shot = page->grab().toImage();
        const int titleBar = page->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, page);
        const QColor bar = shot.pixelColor(page->width() / 5, titleBar / 2);
        EXPECT_LT(bar.lightnessF(), 0.6) << "look " << look << " bar " << bar.name().toStdString();
    }
}

TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenIsReportedOnceOnExit)
{
    ASSERT_EQ(::mkdir(IniPath().c_str(), 0755), 0); // a folder where the file should be
    Start();
    Frame().close();
    Shutdown();
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_EQ(prompt.Messages()[0].rfind("設定ファイルを保存できませんでした。", 0), 0u) << prompt.Messages()[0];
}
