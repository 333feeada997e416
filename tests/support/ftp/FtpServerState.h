// The real FTP server a test group runs against, as the start script left it
// in its state folder (TAGLOOM2_FTP_STATE, compiled into each server's test
// executable): port, user, password and the writable folder. A server that did not start makes
// Load() fail the test.
#pragma once
#include <string>

struct FtpServerState {
    std::string name; // "pyftpdlib" or "vsftpd"
    int port = 0;
    std::string user;     // "anonymous" means an anonymous login
    std::string password;
    std::string home;     // local path of the writable folder, ends in "/"
    std::string remote;   // the same folder as the server names it

    // Empty name and port 0 when the state cannot be read; `why` says why.
    static FtpServerState Load(std::string& why);
    std::string LoginUser() const { return user == "anonymous" ? std::string() : user; }
    // A folder name of the running test's own ("<prefix><test name>"), so
    // tests running side by side on one server never share files.
    static std::string TestFolderName(const std::string& prefix);
};
