// The remote list's operations against the scripted fake server, with a
// scripted prompt: the exact commands sent, the questions asked and the
// messages shown, for replies a real server would not give on demand.
#include "ftp/RemoteFileOps.h"

#include "ftp/FileOpTexts.h"
#include "support/ScriptedPrompt.h"
#include "support/ftp/FakeSteps.h"
#include "support/ftp/ScriptedFtpServer.h"
#include "support/ftp/TestRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Builds one item dialog's answer: the button pressed, plus the new name for a rename or the mode
// for a permission dialog. Name and mode default to empty and 0 for answers that carry neither.
ItemChoice Chosen(ItemAnswer answer, const std::string& name = {}, unsigned mode = 0)
{
    return ItemChoice{answer, name, mode};
}

struct Fake {
    // The fake server runs the anonymous login steps followed by the test's own steps. The session
    // logs in to it on the local address during construction.
    explicit Fake(const Steps& steps) : server(ScriptedFtpServer::AnonymousLogin() + steps)
    {
        EXPECT_TRUE(session.Login("127.0.0.1", "", "", server.Port(), true));
    }
    // Gives the commands the server received, in order, for comparison with the expected list.
    std::vector<std::string> Finish() { return FinishFake(session, server); }

    // server is declared before session, so members are destroyed in reverse order and the session
    // goes before the server it talks to.
    ScriptedFtpServer server;
    FtpSession session;
    ScriptedPrompt prompt;
};

struct ChmodCase {
    const char* reply;
    bool failureShown;
};

// Only a 2xx reply means the mode changed; a refusal used to pass for done.
TEST(RemoteFileOps, ChmodRefusalShowsTheMessage)
{
    const ChmodCase cases[] = {
        {"200 SITE CHMOD command successful.\r\n", false},
        {"550 Permission denied.\r\n", true},
        {"500 Unknown SITE command.\r\n", true},
        {"502 Command not implemented.\r\n", true},
    };
    // Each reply gets a fresh fake; only the 200 row must show no message.
    for (const ChmodCase& c : cases) {
        SCOPED_TRACE(c.reply);
        Fake fake({Ok("SITE CHMOD 644 a b.txt", c.reply)});
        fake.prompt.itemChoices = {Chosen(ItemAnswer::Ok, {}, 0644)};
        // ChangePermissions returns true even when the server refuses. A refusal shows only as the
        // chmod-failed message.
        EXPECT_TRUE(remoteops::ChangePermissions(fake.session, fake.prompt, {TestRow("a b.txt", false, "-rw-r-----")}));
        EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen({"SITE CHMOD 644 a b.txt"})));
        // The dialog opens with the mode read from the row's letters, 0640 for -rw-r-----. The
        // 0644 the dialog returns is what gets sent.
        ASSERT_EQ(fake.prompt.asked.front().kind, "permissions");
        EXPECT_EQ(fake.prompt.asked.front().mode, 0640u);
        if (c.failureShown) EXPECT_THAT(fake.prompt.Messages(), ElementsAre(fileoptext::kChmodFailed));
        else EXPECT_THAT(fake.prompt.Messages(), IsEmpty());
    }
}

TEST(RemoteFileOps, ChmodSendsTheSpecialBitsBackAndStopsOnStopAll)
{
    Fake fake({Ok("SITE CHMOD 1777 tmp", "200 ok\r\n")});
    // An unchanged dialog gives back the mode it was opened with.
    fake.prompt.itemChoices = {Chosen(ItemAnswer::Ok, {}, 01777), Chosen(ItemAnswer::Skip),
                               Chosen(ItemAnswer::StopAll)};
    // Skip on b sends nothing, and StopAll on c ends the loop before the fourth row: three
    // dialogs, one command.
    remoteops::ChangePermissions(fake.session, fake.prompt,
                                 {TestRow("tmp", true, "drwxrwxrwt"), TestRow("b"), TestRow("c"), TestRow("never asked")});
    EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen({"SITE CHMOD 1777 tmp"})));
    EXPECT_EQ(fake.prompt.asked.size(), 3u);
    EXPECT_EQ(fake.prompt.asked[0].mode, 01777u);
}

TEST(RemoteFileOps, DeleteAllWithoutAskingAsksOnceAndGoesOnAfterAFailure)
{
    Fake fake({Ok("DELE a.txt", "250 deleted\r\n"), Ok("DELE b.txt", "550 no\r\n"), Ok("DELE c.txt", "250 deleted\r\n")});
    fake.prompt.deleteAnswers = {ItemAnswer::AllWithoutAsking};
    // AllWithoutAsking on the first question deletes the rest without further questions. The 550
    // on b.txt shows a message and does not stop c.txt.
    EXPECT_TRUE(remoteops::Delete(fake.session, fake.prompt, {TestRow("a.txt"), TestRow("b.txt"), TestRow("c.txt")}));
    EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen({"DELE a.txt", "DELE b.txt", "DELE c.txt"})));
    ASSERT_EQ(fake.prompt.asked.size(), 2u);
    EXPECT_EQ(fake.prompt.asked[0].text, "a.txt を削除しますか?");
    EXPECT_THAT(fake.prompt.Messages(), ElementsAre(fileoptext::kDeleteFileFailed));
}

TEST(RemoteFileOps, DeleteSkipsOnCancelAndEndsOnStopAll)
{
    Fake fake({Ok("DELE b.txt", "250 deleted\r\n")});
    // Skip on a.txt, Ok on b.txt, StopAll on folder c: d is never asked about, and only b.txt is
    // deleted.
    fake.prompt.deleteAnswers = {ItemAnswer::Skip, ItemAnswer::Ok, ItemAnswer::StopAll};
    EXPECT_TRUE(remoteops::Delete(fake.session, fake.prompt, {TestRow("a.txt"), TestRow("b.txt"), TestRow("c", true), TestRow("d")}));
    EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen({"DELE b.txt"})));
    ASSERT_EQ(fake.prompt.asked.size(), 3u);
    // A folder's question says that its contents go with it.
    EXPECT_EQ(fake.prompt.asked[0].text, "a.txt を削除しますか?");
    // The folder question adds the folder-contents text on a new line after the usual question.
    EXPECT_EQ(fake.prompt.asked[2].text, std::string("c を削除しますか?\n") + fileoptext::kDeleteFolderContents);
}

// The listing the rename looks at before RNTO; `type` when TYPE A is still to be sent.
Steps Listing(const std::string& lines, bool type = false)
{
    // Each rename first lists the directory with PASV and LIST -a. Only the first listing in a
    // session sends TYPE A before it, as the second Listing call below shows.
    Steps steps;
    if (type) steps.push_back(Ok("TYPE A", "200 ok\r\n"));
    steps.push_back(Pasv());
    steps.push_back({.expect = "LIST -a", .reply = "150 here\r\n", .data = FakeData::Send, .payload = lines,
                     .finalReply = "226 done\r\n"});
    return steps;
}

// A listing with two files and one folder, giving existing names for the rename checks.
const std::string kDir = "-rw-r--r-- 1 u g 5 Jan  5 12:34 a.txt\r\n"
                         "-rw-r--r-- 1 u g 7 Jan  5 12:34 contact.html\r\n"
                         "drwxr-xr-x 2 u g 4096 Jan  5 12:34 sub\r\n";

TEST(RemoteFileOps, RenameSendsRnfrRntoAndReportsARefusal)
{
    // The first rename lists and succeeds. The second lists again and stops at the 550 reply to
    // RNFR, so it sends no RNTO. StopAll on c ends the loop before d.
    Fake fake(Listing(kDir, true) + Steps{Ok("RNFR a.txt", "350 ready\r\n"), Ok("RNTO b.txt", "250 renamed\r\n")}
              + Listing(kDir) + Steps{Ok("RNFR gone.txt", "550 no such file\r\n")});
    fake.prompt.itemChoices = {Chosen(ItemAnswer::Ok, "b.txt"), Chosen(ItemAnswer::Ok, "x.txt"),
                               Chosen(ItemAnswer::StopAll)};
    EXPECT_TRUE(remoteops::Rename(fake.session, fake.prompt, {TestRow("a.txt"), TestRow("gone.txt"), TestRow("c"), TestRow("d")}));
    EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen({"TYPE A", "PASV", "LIST -a", "RNFR a.txt", "RNTO b.txt",
                                                           "PASV", "LIST -a", "RNFR gone.txt"})));
    EXPECT_EQ(fake.prompt.asked[0].text, "名前の変更(リモート)|a.txt");
    EXPECT_THAT(fake.prompt.Messages(), ElementsAre(fileoptext::kRenameFailed));
}

// RNTO onto an existing name replaces it on most servers: only a yes may.
TEST(RemoteFileOps, RenameOntoAnExistingNameAsksAndNeverReplacesAFolder)
{
    struct Case {
        const char* newName;
        std::deque<PromptAnswer> answers;
        std::vector<std::string> after; // commands after the listing
        std::vector<std::string> messages;
    };
    // Renaming onto an existing file asks a yes/no question that defaults to no, and only Yes
    // sends RNFR and RNTO. An existing folder name gets the same-name message and no question.
    const Case cases[] = {
        {"contact.html", {PromptAnswer::No}, {}, {}},
        {"contact.html", {PromptAnswer::Yes}, {"RNFR a.txt", "RNTO contact.html"}, {}},
        {"sub", {}, {}, {fileoptext::kSameName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        Steps steps = Listing(kDir, true);
        // RNFR and RNTO are scripted only for the case that expects the rename to go through.
        if (!c.after.empty()) steps = steps + Steps{Ok("RNFR a.txt", "350 ready\r\n"), Ok("RNTO contact.html", "250 ok\r\n")};
        Fake fake(steps);
        fake.prompt.itemChoices = {Chosen(ItemAnswer::Ok, c.newName)};
        fake.prompt.answers = c.answers;
        remoteops::Rename(fake.session, fake.prompt, {TestRow("a.txt")});
        std::vector<std::string> expected = {"TYPE A", "PASV", "LIST -a"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen(expected)));
        EXPECT_THAT(fake.prompt.Messages(), ElementsAreArray(c.messages));
        if (!c.answers.empty()) {
            ASSERT_EQ(fake.prompt.asked.size(), 2u);
            EXPECT_EQ(fake.prompt.asked[1].kind, "yesno-default-no");
            EXPECT_EQ(fake.prompt.asked[1].text, fileoptext::RenameOverwrite("contact.html"));
        }
    }
}

// A listing that fails leaves the name unknown: no blind RNTO.
TEST(RemoteFileOps, RenameWithoutAWorkingListingDoesNotRename)
{
    // PASV is refused, so no LIST is ever sent and the name check cannot run.
    Fake fake({Ok("TYPE A", "200 ok\r\n"), Ok("PASV", "500 not now\r\n")});
    fake.prompt.itemChoices = {Chosen(ItemAnswer::Ok, "b.txt")};
    remoteops::Rename(fake.session, fake.prompt, {TestRow("a.txt")});
    const std::vector<std::string> commands = fake.Finish();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RNTO b.txt"), 0);
    EXPECT_THAT(fake.prompt.Messages(), ElementsAre(fileoptext::kRenameFailed));
}

TEST(RemoteFileOps, MakeDirJoinsTheCurrentDirectoryAndTheName)
{
    Fake fake({Ok("MKD /www/new", "257 created\r\n"), Ok("MKD /www/two", "257 created\r\n")});
    // Four names for four calls. A trailing slash on the directory is not doubled, and both an
    // empty name and no name send nothing and make MakeDir return false.
    fake.prompt.folderNames = {"new", "two", std::string(), std::nullopt};
    EXPECT_TRUE(remoteops::MakeDir(fake.session, fake.prompt, "/www/"));
    EXPECT_TRUE(remoteops::MakeDir(fake.session, fake.prompt, "/www"));
    EXPECT_FALSE(remoteops::MakeDir(fake.session, fake.prompt, "/www")); // empty name: cancel
    EXPECT_FALSE(remoteops::MakeDir(fake.session, fake.prompt, "/www"));
    EXPECT_THAT(fake.Finish(), ElementsAreArray(LoginThen({"MKD /www/new", "MKD /www/two"})));
    EXPECT_EQ(fake.prompt.asked[0].text, "ディレクトリ作成(リモート)");
}

TEST(RemoteFileOps, NothingHappensWithoutAConnection)
{
    // A session that never logged in: each operation returns false before asking anything.
    FtpSession session;
    ScriptedPrompt prompt;
    EXPECT_FALSE(remoteops::MakeDir(session, prompt, "/"));
    EXPECT_FALSE(remoteops::Rename(session, prompt, {TestRow("a")}));
    EXPECT_FALSE(remoteops::Delete(session, prompt, {TestRow("a")}));
    EXPECT_FALSE(remoteops::ChangePermissions(session, prompt, {TestRow("a")}));
    EXPECT_THAT(prompt.asked, IsEmpty());
}

} // namespace
