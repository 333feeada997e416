// The account list as the account dialogs change it.
#include "ftp/AccountList.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A record without a file: the account list works on memory only.
struct Record {
    TempFolder folder;
    // folder is declared before s, so the temporary folder exists before the settings are built
    // with a path inside it, and it is removed only after s is destroyed.
    SettingsRecord s{folder.File("tagloom2"), 1};
};

// Only the setting name is set and every other field keeps FtpAccount's defaults, so the tests can
// tell accounts apart by name alone.
FtpAccount Named(const std::string& name)
{
    FtpAccount a;
    a.SettingName = name;
    return a;
}

// Reads the list through Count and At in index order, so the result shows the order the accounts
// are stored in.
std::vector<std::string> Names(const AccountList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.At(i).SettingName);
    return out;
}

TEST(AccountList, AddProposesTheNextNumberAndStoresAtTheEnd)
{
    Record r;
    SettingsRecord& s = r.s;
    AccountList list(s);
    // On an empty list the proposed number is 01. After three adds it is 04, the count plus one
    // written with two digits. Both the initial and the last local folder take the folder passed
    // in.
    const FtpAccount first = list.Proposal("/opt/tagloom2/");
    EXPECT_EQ(first.SettingName, "新規項目01");
    EXPECT_EQ(first.StartAtInitialFolders, 1);
    EXPECT_EQ(first.Passive, 0);
    EXPECT_EQ(first.LocalInitialFolder, "/opt/tagloom2/");
    EXPECT_EQ(first.LastLocalFolder, "/opt/tagloom2/");
    EXPECT_EQ(first.Port, 21);
    EXPECT_EQ(first.Protocol, 0);
    for (const char* n : {"a", "b", "c"}) list.Add(Named(n));
    EXPECT_EQ(list.Proposal("/").SettingName, "新規項目04");
    // Add returns the index the account was stored at: the fourth account lands at 3, and
    // ACCOUNT_NUM follows the count.
    EXPECT_EQ(list.Add(Named("d")), 3);
    EXPECT_EQ(s.ACCOUNT_NUM, 4);
}

TEST(AccountList, TheFiftyFirstAccountIsRefused)
{
    Record r;
    SettingsRecord& s = r.s;
    AccountList list(s);
    // Add's result holds a value for each accepted account, index 0 included, so ASSERT_TRUE
    // passes for all fifty. The refused fifty-first gives none.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(list.Add(Named("n" + std::to_string(i))));
    EXPECT_TRUE(list.IsFull());
    EXPECT_FALSE(list.Add(Named("too many")));
    // The refusal leaves the count at 50 and does not overwrite the last stored account.
    EXPECT_EQ(s.ACCOUNT_NUM, 50);
    EXPECT_EQ(list.At(49).SettingName, "n49");
}

// Accounts n0, n1, … up to count are added and selPos is made current before removed is removed.
// nextLine is what Remove returns as the line to select next, and selPosAfter is the stored
// SEL_POS afterwards.
struct RemoveCase {
    int count;
    int selPos;
    int removed;
    std::optional<int> nextLine;
    int selPosAfter;
    std::string currentName; // "" when none is left
};

TEST(AccountList, RemovalKeepsSelPosOnTheSameAccount)
{
    const RemoveCase cases[] = {
        {4, 3, 1, 0, 2, "n3"},  // an account before the current one
        {4, 1, 3, 2, 1, "n1"},  // an account after it
        {4, 2, 2, 1, 1, "n1"},  // the current one: the line selected next becomes current
        {4, 0, 0, 0, 0, "n1"},  // the first, when current
        {1, 0, 0, std::nullopt, 0, ""},
        {3, 2, 2, 1, 1, "n1"},  // the last, when current
    };
    for (const RemoveCase& c : cases) {
        Record r;
    SettingsRecord& s = r.s;
        AccountList list(s);
        for (int i = 0; i < c.count; ++i) list.Add(Named("n" + std::to_string(i)));
        // The current account must be set before Remove, because each case checks how Remove moves
        // SEL_POS relative to it.
        list.SetCurrent(c.selPos);
        EXPECT_EQ(list.Remove(c.removed), c.nextLine) << c.count << " " << c.selPos << " " << c.removed;
        EXPECT_EQ(s.ACCOUNT_NUM, c.count - 1);
        EXPECT_EQ(s.SEL_POS, c.selPosAfter) << c.count << " " << c.selPos << " " << c.removed;
        const std::optional<int> current = list.Current();
        EXPECT_EQ(current ? list.At(*current).SettingName : "", c.currentName);
        // Index count - 1 is the slot the last account moved out of when the later accounts
        // shifted down.
        EXPECT_EQ(s.Accounts[static_cast<std::size_t>(c.count - 1)], FtpAccount{}); // the freed slot is cleared
    }
}

TEST(AccountList, RemovalMovesTheFollowingAccountsDown)
{
    Record r;
    SettingsRecord& s = r.s;
    AccountList list(s);
    for (const char* n : {"a", "b", "c", "d"}) list.Add(Named(n));
    // Removing index 1 shifts c and d down by one, so index 2 now holds d and Replace(2) changes
    // d.
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "d"}));
    list.Replace(2, Named("D"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "D"}));
}

struct CompleteCase {
    std::string server, user, password;
    std::optional<std::string> message;
};

TEST(AccountList, CompleteAccountChecksInOrderAndFillsTheRest)
{
    // Server, user and password are checked in that order, and only the first empty one is
    // reported. In the second case the password is empty too, but the message is about the user.
    const CompleteCase cases[] = {
        {"", "", "", "サーバ名(アドレス)がありません"},
        {"host", "", "", "アカウント名がありません"},
        {"host", "me", "", "パスワードがありません"},
        {"host", "me", "pw", std::nullopt},
    };
    for (const CompleteCase& c : cases) {
        FtpAccount a;
        a.Server = c.server;
        a.UserName = c.user;
        a.Password = c.password;
        EXPECT_EQ(CompleteAccount(a), c.message) << c.server << c.user << c.password;
    }
    FtpAccount a;
    a.Server = "ftp.example.jp";
    a.UserName = "me";
    a.Password = "pw";
    a.LocalInitialFolder = "/home/me/site";
    a.RemoteInitialFolder = "/public_html";
    a.LastLocalFolder = "/home/me/";
    // A complete account gives no message. CompleteAccount then fills the empty setting name from
    // the server and ends each initial folder with "/".
    ASSERT_FALSE(CompleteAccount(a));
    EXPECT_EQ(a.SettingName, "ftp.example.jp");
    EXPECT_EQ(a.LocalInitialFolder, "/home/me/site/");
    EXPECT_EQ(a.RemoteInitialFolder, "/public_html/");
    // A folder that already ends in "/" keeps a single one, and the empty last remote folder stays
    // empty.
    EXPECT_EQ(a.LastLocalFolder, "/home/me/");
    EXPECT_EQ(a.LastRemoteFolder, ""); // empty: the home folder
}

} // namespace
