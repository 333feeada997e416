// The start-up's read-ahead: the settings read on a second thread are the
// file's, and the desktop's launch notice, which the QApplication's start
// removes while that thread reads the environment, is moved to the end of
// the environment first, so that its removal moves no other entry.
#include "app/ui/StartupAhead.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

const char* LastEnvironmentEntry()
{
    char** entry = environ;
    while (entry[0] && entry[1]) ++entry;
    return entry[0];
}

} // namespace

TEST(StartupAhead, ReadsTheSettingsFileAndMovesTheLaunchNoticeLast)
{
    TempFolder dir;
    WriteFileBytes(dir.File("tagloom2.ini"), "[WINDOW]\r\nWIN_MODE=2\r\n[EDITOR]\r\nSIZE=14\r\n");
    ::setenv("DESKTOP_STARTUP_ID", "tagloom2-launch_TIME42", 1);
    // A variable set after the notice, which its removal would move.
    ::setenv("TAGLOOM2_AFTER_NOTICE", "1", 1);
    ASSERT_EQ(std::strcmp(LastEnvironmentEntry(), "TAGLOOM2_AFTER_NOTICE=1"), 0);

    startupahead::BeforeApplication ahead(dir.File("tagloom2"));
    EXPECT_STREQ(LastEnvironmentEntry(), "DESKTOP_STARTUP_ID=tagloom2-launch_TIME42");
    const std::unique_ptr<SettingsRecord> settings = ahead.TakeSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->WIN_MODE, 2);
    EXPECT_EQ(settings->Editor.SIZE, 14);

    ::unsetenv("DESKTOP_STARTUP_ID");
    ::unsetenv("TAGLOOM2_AFTER_NOTICE");
}
