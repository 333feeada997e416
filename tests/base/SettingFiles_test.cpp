// Where the settings and the Setting/ data files live: beside a portable
// copy, in the user's configuration folder for an installed program.
#include "base/Paths.h"
#include "base/SettingFiles.h"
#include "base/SettingsRecord.h"
#include "support/FileAccessChecks.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is kept only if the variable was set, so the destructor can tell unset from
    // empty. Only the name pointer is stored, so the string must outlive the object.
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    // A missing path gives 0.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Builds the bin and share/.../Setting layout next to an empty home folder. HOME is set to empty
// for each test and put back afterwards. dir is declared before home, so it is built first and
// removed last.
class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(dir.File("usr").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("usr/bin").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("usr/share").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("usr/share/tagloom2").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("usr/share/tagloom2/Setting").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir.File("home").c_str(), 0755), 0);
    }
    TempFolder dir;
    ScopedEnv home{"HOME", ""};
};

} // namespace

TEST(SettingFiles, APortableCopyKeepsEverythingBesideItself)
{
    TempFolder dir;
    // A folder without that layout counts as portable: the ini file and Setting/ sit beside the
    // program.
    const settingfiles::Location where = settingfiles::Locate(dir.Path(), "tagloom2");
    EXPECT_FALSE(where.installed);
    EXPECT_EQ(where.iniPath, dir.File("tagloom2.ini"));
    EXPECT_EQ(where.settingFolder, dir.File("Setting/"));
}

TEST_F(Installed, SettingsGoToTheConfigFolderNamedByXdgOrHome)
{
    ::setenv("HOME", dir.File("home").c_str(), 1);
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("xdg"));
        const settingfiles::Location where = settingfiles::Locate(dir.File("usr/bin/"), "tagloom2");
        EXPECT_TRUE(where.installed);
        EXPECT_EQ(where.iniPath, dir.File("xdg/tagloom2/tagloom2.ini"));
        EXPECT_EQ(where.settingFolder, dir.File("xdg/tagloom2/Setting/"));
    }
    // An empty or relative XDG_CONFIG_HOME is ignored, and the path falls back to HOME/.config.
    for (const char* unusable : {"", "relative/config"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(settingfiles::Locate(dir.File("usr/bin/"), "tagloom2").iniPath,
                  dir.File("home/.config/tagloom2/tagloom2.ini"))
            << unusable;
    }
}

TEST_F(Installed, TheRecordReadsAndWritesTheUsersFileAndStartsInTheHomeFolder)
{
    ::setenv("HOME", dir.File("home").c_str(), 1);
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    {
        // Built from the program's file path, not its folder.
        SettingsRecord r(dir.File("usr/bin/tagloom2"), 1);
        r.Load();
        EXPECT_TRUE(r.Installed);
        EXPECT_EQ(r.GetIniPath(), dir.File("home/.config/tagloom2/tagloom2.ini"));
        EXPECT_EQ(r.GetSettingFolder(), dir.File("home/.config/tagloom2/Setting/"));
        // Made for the user alone: the settings file holds account passwords.
        EXPECT_EQ(ModeOf(dir.File("home/.config/tagloom2")), 0700u);
        EXPECT_EQ(r.GetLastRwDir(), dir.File("home/"));
        EXPECT_EQ(r.LINK_INIT_DIR, dir.File("home/"));
        r.WIN_MODE = 2;
        ASSERT_TRUE(r.Save());
    }
    // The ini file is saved as 0600, and nothing is written beside the program.
    EXPECT_EQ(ModeOf(dir.File("home/.config/tagloom2/tagloom2.ini")), 0600u);
    EXPECT_FALSE(paths::IsExistingFile(dir.File("usr/bin/tagloom2.ini")));
    SettingsRecord again(dir.File("usr/bin/tagloom2"), 1);
    again.Load();
    // A second record built the same way reads the saved value back.
    EXPECT_EQ(again.WIN_MODE, 2);
}

TEST_F(Installed, AUsersCopyOfADataFileTakesPrecedenceOverTheShippedOne)
{
    const std::string user = dir.File("user/");
    const std::string shipped = dir.File("usr/share/tagloom2/Setting/");
    ASSERT_EQ(::mkdir(user.c_str(), 0755), 0);
    WriteFileBytes(shipped + "html_tag.txt", "shipped");
    WriteFileBytes(shipped + "FTPTransBinary.txt", "shipped");
    WriteFileBytes(user + "html_tag.txt", "mine");
    EXPECT_EQ(settingfiles::PathOf(user, shipped, "html_tag.txt"), user + "html_tag.txt");
    // The user's copy wins when it exists, and otherwise an existing shipped file is used.
    EXPECT_EQ(settingfiles::PathOf(user, shipped, "FTPTransBinary.txt"), shipped + "FTPTransBinary.txt");
    // Neither has it: the user's path, so a reader reports that file missing.
    EXPECT_EQ(settingfiles::PathOf(user, shipped, "html_attribute.txt"), user + "html_attribute.txt");
    EXPECT_EQ(settingfiles::InstalledDataFolder(dir.File("usr/bin/")), dir.File("usr/share/tagloom2/"));
    // A bin folder with or without a trailing slash maps to the same sibling share folder.
    EXPECT_EQ(settingfiles::InstalledDataFolder(dir.File("usr/bin")), dir.File("usr/share/tagloom2/"));
}

TEST_F(Installed, AProgramFolderTheUserCannotWriteCountsAsInstalled)
{
    const FileAccessChecks checks;
    ASSERT_TRUE(checks.Active());
    ASSERT_EQ(::mkdir(dir.File("opt").c_str(), 0755), 0);
    ::chmod(dir.File("opt").c_str(), 0555);
    ::setenv("HOME", dir.File("home").c_str(), 1);
    // A program folder the user cannot write counts as installed even without the share layout.
    // Its permission is restored before the checks so cleanup works.
    const settingfiles::Location where = settingfiles::Locate(dir.File("opt/"), "tagloom2");
    ::chmod(dir.File("opt").c_str(), 0755);
    EXPECT_TRUE(where.installed);
    EXPECT_EQ(where.iniPath, dir.File("home/.config/tagloom2/tagloom2.ini"));
}
