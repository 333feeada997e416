/*
 * Builds the keyring key for an account's secret, moves passwords out of the settings record into
 * a SecretStore, and looks secrets up or keeps them for a login. AccountSecrets::Find checks three
 * places in order: the record's own Password field, the map of run-only secrets, then the store.
 * Keep writes to the store and falls back to the run-only map, so both methods must build keys
 * with SecretKey alike. The key leaves out the setting name, so accounts with the same protocol,
 * user, server and port share one entry.
 */
#include "ftp/AccountSecrets.h"

#include "base/Ascii.h"

#include <algorithm>

std::string SecretKey(const FtpAccount& account, SecretKind kind)
{
    static constexpr const char* kSchemes[] = {"ftp", "ftps", "sftp"};
    const int protocol = account.Protocol >= 0 && account.Protocol <= 2 ? account.Protocol : 0;
    std::string key = std::string(kSchemes[protocol]) + "://" + account.UserName + "@" + account.Server + ":"
        + std::to_string(account.Port);
    // The key file is part of a passphrase key, so two key files for one login get separate
    // entries.
    if (kind == SecretKind::Passphrase) key += " " + account.KeyFile + " passphrase";
    return key;
}

MoveResult MovePasswordsToStore(FtpAccount* accounts, int count, SecretStore& store)
{
    MoveResult result;
    for (int i = 0; i < count; ++i) {
        FtpAccount& account = accounts[i];
        if (account.Password.empty()) continue;
        const std::string key = SecretKey(account, SecretKind::Password);
        const SecretStatus wrote = store.Write(key, account.Password);
        // Returns at once with the counts so far; later accounts are not tried.
        if (wrote == SecretStatus::Unavailable) {
            result.unavailable = true;
            return result;
        }
        std::string back;
        // The field is cleared only when the write succeeded and the read gives back the same
        // text; any other outcome leaves it in the record and counts as failed.
        if (wrote == SecretStatus::Ok && store.Read(key, back) == SecretStatus::Ok && back == account.Password) {
            account.Password.clear();
            ++result.moved;
        } else {
            ++result.failed;
        }
    }
    return result;
}

SecretStatus AccountSecrets::Find(const FtpAccount& account, SecretKind kind, std::string& secret)
{
    // A password still in the record wins over the run map and the keyring; a passphrase is never
    // taken from the record.
    if (kind == SecretKind::Password && !account.Password.empty()) {
        secret = account.Password;
        return SecretStatus::Ok;
    }
    const std::string key = SecretKey(account, kind);
    if (auto it = thisRun_.find(key); it != thisRun_.end()) {
        secret = it->second;
        return SecretStatus::Ok;
    }
    // Without a store, Unavailable is returned only after the run map has missed.
    if (!store_) return SecretStatus::Unavailable;
    return store_->Read(key, secret);
}

SecretStatus AccountSecrets::Keep(const FtpAccount& account, SecretKind kind, const std::string& secret, bool runOnly)
{
    const std::string key = SecretKey(account, kind);
    // Erased first because Find checks the run map before the store, so an old run-only value
    // would hide a newly stored one.
    thisRun_.erase(key);
    if (secret.empty()) {
        // An empty secret also removes the keyring entry unless runOnly, and always reports Ok.
        if (store_ && !runOnly) store_->Remove(key);
        return SecretStatus::Ok;
    }
    SecretStatus status = SecretStatus::Unavailable;
    if (!runOnly && store_) status = store_->Write(key, secret);
    // With runOnly or no store the status is Unavailable, otherwise the store's own status, and
    // the secret is then kept for the run.
    if (status != SecretStatus::Ok) thisRun_[key] = secret;
    return status;
}

bool AccountSecrets::ShouldTellUnavailable()
{
    // Returns true on the first call only; every later call gives false.
    if (told_) return false;
    told_ = true;
    return true;
}

bool HoldPasswords(const FtpAccount* accounts, int count)
{
    // A negative count is treated as zero.
    return std::any_of(accounts, accounts + std::max(count, 0), [](const FtpAccount& a) { return !a.Password.empty(); });
}

bool IsAnonymousLogin(const FtpAccount& account)
{
    // SFTP logins never count as anonymous, whatever the user name.
    return account.Protocol != static_cast<int>(FtpProtocol::Sftp)
           && (ascii::EqualNoCase(account.UserName, "anonymous") || ascii::EqualNoCase(account.UserName, "ftp"));
}
