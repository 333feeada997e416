// A SecretStore in memory with the faults a desktop keyring can show: one
// that refuses writes, one that reads back something else, and none at all.
// For the tests of what the callers do with each answer; the real keyring
// is tested in tests/ftp/keyring.
#pragma once
#include "ftp/SecretStore.h"

#include <map>
#include <string>

class MemorySecretStore : public SecretStore {
public:
    enum class Fault { None, RefuseWrites, ReadsBackOther, Unavailable };
    Fault fault = Fault::None;
    std::map<std::string, std::string> entries;
    int writes = 0;

    SecretStatus Write(const std::string& key, const std::string& secret) override
    {
        ++writes;
        if (fault == Fault::Unavailable) return SecretStatus::Unavailable;
        if (fault == Fault::RefuseWrites) return SecretStatus::Refused;
        entries[key] = fault == Fault::ReadsBackOther ? secret + "?" : secret;
        return SecretStatus::Ok;
    }
    SecretStatus Read(const std::string& key, std::string& secret) override
    {
        if (fault == Fault::Unavailable) return SecretStatus::Unavailable;
        auto it = entries.find(key);
        if (it == entries.end()) return SecretStatus::NotFound;
        secret = it->second;
        return SecretStatus::Ok;
    }
    SecretStatus Remove(const std::string& key) override
    {
        if (fault == Fault::Unavailable) return SecretStatus::Unavailable;
        return entries.erase(key) ? SecretStatus::Ok : SecretStatus::NotFound;
    }
};
