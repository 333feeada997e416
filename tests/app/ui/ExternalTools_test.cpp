// External tools: the tool dialog edits the toolSlots in place, a tool gets the
// page path as exactly one argument (a real script records what it got),
// mode 1 an encoded file:// address, and the menu shows the tools' names.
#include "app/ui/ToolLauncher.h"
#include "app/ui/ToolsDialog.h"

#include "base/CommandIds.h"
#include "app/ExternalTools.h"
#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ui/AppFixture.h"
#include "support/ui/Shots.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST(ToolLauncher, ArgumentsPerMode)
{
    struct Case {
        int mode;
        const char* page;
        std::vector<QString> arguments;
    };
    const Case cases[] = {
        {0, "/home/u/My Site/a.html", {}},
        {1, "/home/u/My Site/a.html", {QStringLiteral("file:///home/u/My%20Site/a.html")}},
        {1, "/w/a#b%c.html", {QStringLiteral("file:///w/a%23b%25c.html")}},
        {1, "/w/ページ.html", {QStringLiteral("file:///w/%E3%83%9A%E3%83%BC%E3%82%B8.html")}},
        {2, "/home/u/My Site/a b;c\".html", {QStringLiteral("/home/u/My Site/a b;c\".html")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto launch = BuildToolLaunch(tools::Registered("t", "/opt/my tool/run", c.mode), std::string(c.page));
        ASSERT_TRUE(launch);
        EXPECT_EQ(launch->program, QStringLiteral("/opt/my tool/run"));
        EXPECT_EQ(std::vector<QString>(launch->arguments.begin(), launch->arguments.end()), c.arguments);
    }
    // The FTP page: no argument in any mode.
    EXPECT_TRUE(BuildToolLaunch(tools::Registered("t", "x", 2), std::nullopt)->arguments.isEmpty());
    EXPECT_FALSE(BuildToolLaunch(tools::Registered("t", "x", 3), std::string("/a")));
}

TEST(ToolLauncher, ABareNameIsFoundOnPath)
{
    // A bare name is looked up on PATH, so the expected "/usr/bin/sh" depends on the machine
    // running the test. A name with a slash comes back unchanged, and an unknown bare name gives
    // an empty string.
    EXPECT_EQ(ResolveToolProgram(QStringLiteral("sh")), QStringLiteral("/usr/bin/sh"));
    EXPECT_EQ(ResolveToolProgram(QStringLiteral("/opt/x y/z")), QStringLiteral("/opt/x y/z"));
    EXPECT_TRUE(ResolveToolProgram(QStringLiteral("no-such-program-tagloom2")).isEmpty());
}

// A script in a folder with a blank writes one line per argument it got.
class ToolScript : public ::testing::Test {
protected:
    // The script writes to a ".part" file and then renames it. WaitForOutput therefore never reads
    // a half-written list. The folder's blank also puts a blank into the script's own path.
    void SetUp() override
    {
        ::mkdir(temp.File("my tools").c_str(), 0755);
        script = temp.File("my tools/record args.sh");
        out = temp.File("args.txt");
        WriteFileBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + out +
                                   ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
        ::chmod(script.c_str(), 0755);
    }
    std::string WaitForOutput()
    {
        // Polls every 20 ms for up to 10 s. The read happens even on timeout, so a tool that never
        // ran shows up as an empty or mismatched result.
        QDeadlineTimer deadline(10000);
        while (::access(out.c_str(), F_OK) != 0 && !deadline.hasExpired()) QThread::msleep(20);
        return ReadFileBytes(out);
    }
    TempFolder temp;
    std::string script, out;
};

TEST_F(ToolScript, ThePagePathArrivesAsOneArgument)
{
    ScriptedPrompt prompt;
    // A path holding blanks must come out as one bracketed line, and a successful start shows no
    // message.
    ASSERT_TRUE(StartTool(tools::Registered("rec", script, 2), temp.File("My Site/a b.html"), prompt));
    EXPECT_EQ(WaitForOutput(), "[" + temp.File("My Site/a b.html") + "]\n");
    EXPECT_THAT(prompt.Messages(), IsEmpty());
}

TEST_F(ToolScript, ModeOneGivesAnEncodedAddress)
{
    ScriptedPrompt prompt;
    ASSERT_TRUE(StartTool(tools::Registered("rec", script, 1), std::string("/srv/My Site/a.html"), prompt));
    EXPECT_EQ(WaitForOutput(), "[file:///srv/My%20Site/a.html]\n");
}

TEST(ToolLauncher, AProgramThatCannotStartSaysSo)
{
    ScriptedPrompt prompt;
    // Three ways to fail: an absolute path that does not exist, a bare name not on PATH, and an
    // unknown mode (7) with a program that exists. Each one returns false and shows "起動失敗" exactly
    // once.
    EXPECT_FALSE(StartTool(tools::Registered("x", "/no/such/program", 0), std::nullopt, prompt));
    EXPECT_FALSE(StartTool(tools::Registered("x", "no-such-program-tagloom2", 0), std::nullopt, prompt));
    EXPECT_FALSE(StartTool(tools::Registered("x", "sh", 7), std::nullopt, prompt));
    EXPECT_THAT(prompt.Messages(), ElementsAre("起動失敗", "起動失敗", "起動失敗"));
}

TEST(ToolsDialog, RegistersChangesAndDeletesInPlace)
{
    // Five slots; slot 2 holds a name and path but its first field is 0, so it counts as
    // unregistered.
    std::array<ToolEntry, 5> toolSlots{};
    toolSlots[2] = ToolEntry{0, "old", "/old", 1};
    ScriptedPrompt prompt;
    ToolsDialog dialog(toolSlots, prompt, "/usr/bin/");
    EXPECT_EQ(dialog.Slot->count(), 5);
    EXPECT_EQ(dialog.Slot->itemText(0), QStringLiteral("ツール 01"));
    EXPECT_EQ(dialog.Register->text(), QStringLiteral("登録"));
    EXPECT_FALSE(dialog.Delete->isEnabled());
    EXPECT_TRUE(dialog.NoArgument->isChecked());

    // Registering with no name, then with a name but no path, gives one message each and leaves
    // slot 0's flag at 0.
    dialog.RegisterSlot();
    dialog.Name->setText(QStringLiteral("Tom & Jerry"));
    dialog.RegisterSlot();
    EXPECT_THAT(prompt.Messages(), ElementsAre("登録名がありません", "パスがありません"));
    EXPECT_EQ(toolSlots[0].Registered, 0);

    dialog.Path->setText(QStringLiteral("/opt/my tool/run"));
    dialog.BrowserPath->setChecked(true);
    // With BrowserPath checked, the stored mode is 1. After a successful registration the button
    // reads "変更", and Delete stays disabled until the slot is chosen again.
    dialog.RegisterSlot();
    SaveShot(&dialog, QStringLiteral("171-tools"));
    EXPECT_EQ(toolSlots[0], (ToolEntry{1, "Tom & Jerry", "/opt/my tool/run", 1}));
    EXPECT_EQ(prompt.Messages().back(), "登録しました。");
    EXPECT_EQ(dialog.Register->text(), QStringLiteral("変更"));
    EXPECT_FALSE(dialog.Delete->isEnabled()); // until the slot is chosen again

    // A deleted slot shows empty fields but keeps its data with the flag 0.
    dialog.Slot->setCurrentIndex(2);
    EXPECT_TRUE(dialog.Name->text().isEmpty());
    dialog.Slot->setCurrentIndex(0);
    EXPECT_EQ(dialog.Name->text(), QStringLiteral("Tom & Jerry"));
    EXPECT_TRUE(dialog.BrowserPath->isChecked());
    EXPECT_TRUE(dialog.Delete->isEnabled());
    // Deleting clears only the flag; the name, path and mode stay in the slot.
    dialog.Delete->click();
    EXPECT_EQ(toolSlots[0], (ToolEntry{0, "Tom & Jerry", "/opt/my tool/run", 1}));
    EXPECT_TRUE(dialog.Name->text().isEmpty());
}

// The program as a user meets it: the tool registered in the settings shows
// its name in the Tools menu and gets the open page's path, blank and all.
class ToolMenu : public AppFixture {};

TEST_F(ToolMenu, TheMenuShowsTheToolAndItGetsTheOpenPage)
{
    ::mkdir(dir.File("my tools").c_str(), 0755);
    ::mkdir(dir.File("My Site").c_str(), 0755);
    const std::string script = dir.File("my tools/rec.sh");
    const std::string out = dir.File("args.txt");
    WriteFileBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + out + ".part\"\nmv \"" +
                               out + ".part\" \"" + out + "\"\n");
    ::chmod(script.c_str(), 0755);
    WriteFileBytes(dir.File("My Site/a b.html"), "<html><body>x</body></html>\r\n");
    // The fields are split by "#KUGIRI#": flag, name, path, mode. The key TOOL_INFO_02 is the slot
    // behind ID_TOOL_2, and mode 2 asks for the path as the argument.
    WriteIni("[TOOL]\r\nTOOL_INFO_02=1#KUGIRI#R&D tool#KUGIRI#" + script + "#KUGIRI#2#KUGIRI#\r\n");
    Start({dir.File("My Site/a b.html")});
    Frame().UpdateCommands();
    // The '&' in the name is doubled so it shows as text, and "(&2)" adds the slot's mnemonic. An
    // empty slot reads "未登録".
    EXPECT_EQ(Frame().Action(ID_TOOL_2)->text(), QStringLiteral("R&&D tool(&2)"));
    EXPECT_EQ(Frame().Action(ID_TOOL_1)->text(), QStringLiteral("未登録(&1)"));
    ASSERT_TRUE(Frame().Action(ID_TOOL_2)->isEnabled());
    // Saves a picture of each menu that holds the tool's action.
    for (QObject* holder : Frame().Action(ID_TOOL_2)->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder)) SaveShot(menu, QStringLiteral("tools-menu"));
    Frame().DispatchCommand(ID_TOOL_2);

    QDeadlineTimer deadline(10000);
    while (::access(out.c_str(), F_OK) != 0 && !deadline.hasExpired()) QThread::msleep(20);
    const std::string got = ReadFileBytes(out);
    // One argument: the page's preview file, beside the page in the folder with the blank.
    ASSERT_EQ(std::count(got.begin(), got.end(), '\n'), 1) << got;
    EXPECT_EQ(got.rfind("[" + dir.File("My Site/"), 0), 0u) << got;
    EXPECT_THAT(prompt.Messages(), IsEmpty());
}

} // namespace
