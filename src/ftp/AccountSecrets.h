// The secrets of the FTP accounts: which keyring entry holds an account's
// password or key passphrase, the move of passwords out of an older
// settings file into the keyring, and the secrets the user chose to keep
// for this run only. One per program run, owned by whoever builds it (the
// FTP page's host, tagloom2-ftp); interface thread only.
#pragma once
#include "base/SettingsTypes.h"
#include "ftp/SecretStore.h"

#include <map>
#include <string>
#include <vector>

enum class SecretKind { Password, Passphrase };

// A secret the user typed when asked at connect.
struct SecretAnswer {
    std::string secret;
    bool rememberForRun = false; // "この実行中は記憶する"
};

// The keyring entry of an account's secret: protocol, user, server and port,
// so two accounts of one login share it and a renamed account keeps it.
std::string SecretKey(const FtpAccount& account, SecretKind kind);

struct MoveResult {
    int moved = 0;       // written, read back equal, cleared from the record
    int failed = 0;      // left in the record: the keyring refused or read back something else
    bool unavailable = false; // no keyring answered; nothing was touched
};

// An anonymous FTP login ("anonymous" or "ftp", any case): such a server
// takes any password, an empty one too, so none is asked for.
bool IsAnonymousLogin(const FtpAccount& account);

// Whether any of accounts[0 .. count-1] still holds its password: the
// program then loads the FTP module at start-up to move them.
bool HoldPasswords(const FtpAccount* accounts, int count);

// Moves every non-empty Password of accounts[0 .. count-1] into `store`: it
// is written, read back, and only when the read gives the same text is the
// field cleared. A password the store refused stays where it was, so it is
// never lost.
MoveResult MovePasswordsToStore(FtpAccount* accounts, int count, SecretStore& store);

class AccountSecrets {
public:
    explicit AccountSecrets(SecretStore* store) : store_(store) {}

    SecretStore* Store() const { return store_; }

    // The secret to log in with: one still in the record (not moved yet),
    // one kept for this run, or the keyring's. NotFound when none is known;
    // Unavailable when the keyring could not be asked and nothing else has it.
    SecretStatus Find(const FtpAccount& account, SecretKind kind, std::string& secret);
    // Stores a secret the user typed: into the keyring, or, when that fails
    // or `runOnly` is set, for this run only. Ok when it went to the keyring.
    // An empty secret removes it.
    SecretStatus Keep(const FtpAccount& account, SecretKind kind, const std::string& secret, bool runOnly = false);
    // True the first time it is called while the keyring is unavailable, so
    // that the user is told once per run.
    bool ShouldTellUnavailable();

private:
    SecretStore* store_;
    std::map<std::string, std::string> thisRun_;
    bool told_ = false;
};
