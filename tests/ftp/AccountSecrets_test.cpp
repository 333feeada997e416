// The accounts' secrets without a keyring daemon: which entry an account's
// secret goes to, the move of old passwords (a store that refuses, reads
// back something else or is missing keeps the password in the record), and
// what a connect finds: the record, this run's memory, the store.
#include "ftp/AccountSecrets.h"

#include "support/ftp/MemorySecretStore.h"

#include <gtest/gtest.h>


namespace {

using MemoryStore = MemorySecretStore;

FtpAccount Account(const std::string& user, const std::string& password, int protocol = 0, int port = 21)
{
    FtpAccount a;
    a.Server = "ftp.example.jp";
    a.UserName = user;
    a.Password = password;
    a.Protocol = protocol;
    a.Port = port;
    return a;
}

TEST(AccountSecrets, KeysNameProtocolUserServerAndPortAndKeepPassphrasesApart)
{
    FtpAccount sftp = Account("u", "", 2, 22);
    sftp.KeyFile = "/k/id";
    EXPECT_EQ(SecretKey(Account("u", ""), SecretKind::Password), "ftp://u@ftp.example.jp:21");
    EXPECT_EQ(SecretKey(Account("u", "", 1, 990), SecretKind::Password), "ftps://u@ftp.example.jp:990");
    EXPECT_EQ(SecretKey(sftp, SecretKind::Password), "sftp://u@ftp.example.jp:22");
    EXPECT_NE(SecretKey(sftp, SecretKind::Passphrase), SecretKey(sftp, SecretKind::Password));
    // The name the user gives the account is no part of it.
    FtpAccount renamed = Account("u", "");
    renamed.SettingName = "another";
    EXPECT_EQ(SecretKey(renamed, SecretKind::Password), SecretKey(Account("u", ""), SecretKind::Password));
}

struct MoveCase {
    const char* name;
    MemoryStore::Fault fault;
    int moved;
    int failed;
    bool unavailable;
    bool cleared; // the record's passwords were emptied
};

class PasswordMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PasswordMove, ClearsARecordOnlyAfterItsPasswordReadsBack)
{
    const MoveCase& c = GetParam();
    MemoryStore store;
    store.fault = c.fault;
    FtpAccount accounts[] = {Account("a", "pa"), Account("b", ""), Account("c", "pc", 2, 22)};
    const MoveResult result = MovePasswordsToStore(accounts, 3, store);
    EXPECT_EQ(result.moved, c.moved);
    EXPECT_EQ(result.failed, c.failed);
    EXPECT_EQ(result.unavailable, c.unavailable);
    EXPECT_EQ(accounts[0].Password, c.cleared ? "" : "pa");
    EXPECT_EQ(accounts[2].Password, c.cleared ? "" : "pc");
    EXPECT_EQ(accounts[1].Password, "");
    if (c.cleared) {
        EXPECT_EQ(store.entries[SecretKey(accounts[0], SecretKind::Password)], "pa");
        EXPECT_EQ(store.entries[SecretKey(accounts[2], SecretKind::Password)], "pc");
    }
    // No keyring: nothing more is tried after the first answer.
    if (c.unavailable) {
        EXPECT_EQ(store.writes, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PasswordMove,
    ::testing::Values(MoveCase{"Accepts", MemoryStore::Fault::None, 2, 0, false, true},
                      MoveCase{"RefusesTheWrite", MemoryStore::Fault::RefuseWrites, 0, 2, false, false},
                      MoveCase{"ReadsBackSomethingElse", MemoryStore::Fault::ReadsBackOther, 0, 2, false, false},
                      MoveCase{"IsMissing", MemoryStore::Fault::Unavailable, 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccountSecrets, FindTakesTheRecordThenThisRunThenTheStore)
{
    MemoryStore store;
    AccountSecrets secrets(&store);
    std::string found;
    EXPECT_EQ(secrets.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::NotFound);
    store.entries[SecretKey(Account("a", ""), SecretKind::Password)] = "stored";
    ASSERT_EQ(secrets.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::Ok);
    EXPECT_EQ(found, "stored");
    ASSERT_EQ(secrets.Find(Account("a", "legacy"), SecretKind::Password, found), SecretStatus::Ok);
    EXPECT_EQ(found, "legacy");
    // "For this run": memory only, and it wins over the store.
    EXPECT_EQ(secrets.Keep(Account("a", ""), SecretKind::Password, "typed", true), SecretStatus::Unavailable);
    EXPECT_EQ(store.entries[SecretKey(Account("a", ""), SecretKind::Password)], "stored");
    ASSERT_EQ(secrets.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::Ok);
    EXPECT_EQ(found, "typed");
    // Kept for good: the store, and the run's copy goes.
    EXPECT_EQ(secrets.Keep(Account("a", ""), SecretKind::Password, "new"), SecretStatus::Ok);
    EXPECT_EQ(store.entries[SecretKey(Account("a", ""), SecretKind::Password)], "new");
    // Emptied: removed from the store.
    EXPECT_EQ(secrets.Keep(Account("a", ""), SecretKind::Password, ""), SecretStatus::Ok);
    EXPECT_EQ(secrets.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::NotFound);
}

TEST(AccountSecrets, WithoutAKeyringATypedSecretLivesForThisRunAndTheUserIsToldOnce)
{
    MemoryStore store;
    store.fault = MemoryStore::Fault::Unavailable;
    AccountSecrets secrets(&store);
    std::string found;
    EXPECT_EQ(secrets.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::Unavailable);
    EXPECT_EQ(secrets.Keep(Account("a", ""), SecretKind::Password, "typed"), SecretStatus::Unavailable);
    ASSERT_EQ(secrets.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::Ok);
    EXPECT_EQ(found, "typed");
    EXPECT_TRUE(secrets.ShouldTellUnavailable());
    EXPECT_FALSE(secrets.ShouldTellUnavailable());

    AccountSecrets none(nullptr);
    EXPECT_EQ(none.Find(Account("a", ""), SecretKind::Password, found), SecretStatus::Unavailable);
}

} // namespace
