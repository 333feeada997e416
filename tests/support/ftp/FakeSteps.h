// Small builders of ScriptedFtpServer scripts shared by the fake-server tests.
#pragma once
#include "support/ftp/ScriptedFtpServer.h"

#include <string>
#include <vector>

using Steps = std::vector<FakeStep>;

inline Steps operator+(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline FakeStep Ok(const std::string& command, const std::string& reply) { return {.expect = command, .reply = reply}; }
inline FakeStep Pasv() { return {.expect = "PASV", .reply = "227 Entering Passive Mode ({PASV}).\r\n", .openPassive = true}; }
