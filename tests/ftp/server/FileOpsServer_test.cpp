// The remote list's file operations against a real server: make a
// directory, rename, delete several items with "delete all without asking",
// and SITE CHMOD on a 640 file, checked on the server's disk. A server that
// refuses SITE CHMOD (vsftpd for anonymous users) must show the message.
#include "ftp/RemoteFileOps.h"

#include "ftp/FileOpTexts.h"
#include "ftp/Permissions.h"
#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ftp/RecordingListener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class FileOpsServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        folder = FtpServerState::TestFolderName("o_");
        session.SetListener(&listener);
        ASSERT_EQ(server.EnterTestFolder(session, true, folder), "");
        ASSERT_TRUE(session.GetCurrentDir(current));
        onDisk = server.home + folder + "/";
    }
    void TearDown() override
    {
        if (session.IsConnected() && session.ChangeDir(server.remote)) session.RemoveDir(folder, true);
        session.Logout();
    }

    void Put(const std::string& name)
    {
        WriteFileBytes(temp.File("up"), "bytes of " + name);
        ASSERT_TRUE(session.Upload(temp.File("up"), name, true, 0, nullptr)) << name;
    }
    // The rows as the page lists them now.
    std::vector<FileRow> Rows()
    {
        if (!session.List()) return {};
        return RemoteRows(session.Entries(), false);
    }
    std::set<std::string> Names()
    {
        std::set<std::string> names;
        for (const FileRow& r : Rows()) names.insert(r.name);
        return names;
    }
    FileRow RowNamed(const std::string& name)
    {
        for (const FileRow& r : Rows())
            if (r.name == name) return r;
        ADD_FAILURE() << name << " not listed";
        return {};
    }

    FtpServerState server;
    RecordingListener listener;
    FtpSession session;
    std::string folder, current, onDisk;
    TempFolder temp;
    ScriptedPrompt prompt;
};

TEST_F(FileOpsServer, MakeDirRenameAndDeleteSeveralWithoutAskingAgain)
{
    prompt.folderNames = {"new dir"};
    ASSERT_TRUE(remoteops::MakeDir(session, prompt, current));
    struct stat st;
    EXPECT_EQ(::stat((onDisk + "new dir").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    Put("a.txt");
    Put("b.txt");
    Put("c d.txt");
    ASSERT_TRUE(session.ChangeDir("new dir"));
    Put("inside.txt");
    ASSERT_TRUE(session.ChangeDir(current));

    prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, "renamed a.txt", 0}};
    ASSERT_TRUE(remoteops::Rename(session, prompt, {RowNamed("a.txt")}));
    EXPECT_EQ(ReadFileBytes(onDisk + "renamed a.txt"), "bytes of a.txt");

    // Asked once, for the first item; the folder goes with its content.
    prompt.deleteAnswers = {ItemAnswer::AllWithoutAsking};
    ASSERT_TRUE(remoteops::Delete(session, prompt, {RowNamed("b.txt"), RowNamed("new dir"), RowNamed("c d.txt")}));
    EXPECT_EQ(std::count_if(prompt.asked.begin(), prompt.asked.end(), [](auto& a) { return a.kind == "delete"; }), 1);
    EXPECT_THAT(Names(), ElementsAre("renamed a.txt"));
    EXPECT_THAT(prompt.Messages(), IsEmpty());
}

// The server's RNTO would replace contact.html; the page asks first and a
// "no" keeps both files, a "yes" replaces, and a folder is never replaced.
TEST_F(FileOpsServer, RenameOntoAnExistingNameKeepsItUnlessTheUserSaysYes)
{
    Put("about.html");
    Put("contact.html");
    ASSERT_TRUE(session.MakeDir("sub"));
    prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, "contact.html", 0}, ItemChoice{ItemAnswer::Ok, "sub", 0}};
    prompt.answers = {PromptAnswer::No};
    ASSERT_TRUE(remoteops::Rename(session, prompt, {RowNamed("about.html"), RowNamed("about.html")}));
    EXPECT_EQ(ReadFileBytes(onDisk + "contact.html"), "bytes of contact.html");
    EXPECT_EQ(ReadFileBytes(onDisk + "about.html"), "bytes of about.html");
    EXPECT_THAT(prompt.Messages(), ElementsAre(fileoptext::kSameName));

    prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, "contact.html", 0}};
    prompt.answers = {PromptAnswer::Yes};
    ASSERT_TRUE(remoteops::Rename(session, prompt, {RowNamed("about.html")}));
    EXPECT_EQ(ReadFileBytes(onDisk + "contact.html"), "bytes of about.html");
    EXPECT_THAT(Names(), ElementsAre("contact.html", "sub"));
}

TEST_F(FileOpsServer, ChmodOfA640FileSends644OrShowsTheRefusal)
{
    Put("mode.txt");
    ASSERT_EQ(::chmod((onDisk + "mode.txt").c_str(), 0640), 0);
    const FileRow row = RowNamed("mode.txt");
    // What the dialog opens with; ticking "other read" gives 644.
    prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, {}, 0640 | permissions::BoxBit(6)}};
    ASSERT_TRUE(remoteops::ChangePermissions(session, prompt, {row}));
    ASSERT_EQ(prompt.asked.front().kind, "permissions");
    EXPECT_EQ(permissions::ModeText(prompt.asked.front().mode), "640") << row.attributes;
    EXPECT_THAT(listener.Of(FtpLogKind::Command), Contains("SITE CHMOD 644 mode.txt"));

    struct stat st;
    ASSERT_EQ(::stat((onDisk + "mode.txt").c_str(), &st), 0);
    const bool vsftpd = server.name.rfind("vsftpd", 0) == 0; // refuses SITE CHMOD to anonymous users
    if (vsftpd) {
        EXPECT_THAT(prompt.Messages(), ElementsAre(fileoptext::kChmodFailed));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    } else {
        EXPECT_THAT(prompt.Messages(), IsEmpty());
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    }
}

} // namespace
