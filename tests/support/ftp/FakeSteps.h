// Small builders of ScriptedFtpServer scripts shared by the fake-server tests.
#pragma once
#include "ftp/FtpSession.h"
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

// The commands of AnonymousLogin, then `more`.
inline std::vector<std::string> LoginThen(std::vector<std::string> more)
{
    std::vector<std::string> all = {"USER anonymous", "PASS anon@example", "SYST", "FEAT"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Logs out and waits for the server, so Commands() is complete; the QUIT is left off.
inline std::vector<std::string> FinishFake(FtpSession& session, ScriptedFtpServer& server)
{
    session.Logout();
    server.Join();
    std::vector<std::string> commands = server.Commands();
    if (!commands.empty() && commands.back() == "QUIT") commands.pop_back();
    return commands;
}
