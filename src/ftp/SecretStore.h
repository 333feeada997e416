// Where account passwords and key passphrases live: the desktop keyring
// (ftp/ui/KeychainStore over QtKeychain) or, in tests, memory. Calls are
// synchronous and come from the interface thread or from tagloom2-ftp's
// main thread. A secret is never logged or shown.
#pragma once
#include <optional>
#include <string>

enum class SecretStatus {
    Ok,
    NotFound,    // the store answered: nothing under that key
    Unavailable, // no keyring answers at all
    Refused,     // a keyring answered but would not do it (locked, denied, failed)
};

class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual SecretStatus Write(const std::string& key, const std::string& secret) = 0;
    // The secret when the status is Ok.
    virtual SecretStatus Read(const std::string& key, std::string& secret) = 0;
    virtual SecretStatus Remove(const std::string& key) = 0;
};
