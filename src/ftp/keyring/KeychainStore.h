// The desktop keyring (Secret Service or KWallet) through QtKeychain, as a
// SecretStore. Each call waits for its job in a local event loop, bounded
// by a time-out, so it needs a QCoreApplication and its thread's event
// loop; the interface thread or tagloom2-ftp's main thread. Never falls back
// to a plain file: without a keyring every call answers Unavailable.
#pragma once
#include "ftp/SecretStore.h"

#include <optional>
#include <string>

class KeychainStore : public SecretStore {
public:
    // `service`: the name the entries are filed under.
    explicit KeychainStore(std::string service = "Tagloom2");

    SecretStatus Write(const std::string& key, const std::string& secret) override;
    SecretStatus Read(const std::string& key, std::string& secret) override;
    SecretStatus Remove(const std::string& key) override;

    // Whether a keyring service is on the session bus or can be started
    // there; asked once.
    bool Available();

private:
    std::string service_;
    std::optional<bool> available_;
};
