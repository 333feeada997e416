// The real FTP server a test group runs against, as the start script left it
// in the state folder named by TAGLOOM2_FTP_STATE: port, user, password and
// the local folder the login lands in. A server that did not start makes
// Load() fail the test.
#pragma once
#include <string>

struct FtpServerState {
    std::string name; // "pyftpdlib" or "vsftpd"
    int port = 0;
    std::string user;     // "anonymous" means an anonymous login
    std::string password;
    std::string home;     // local path of the login folder, ends in "/"

    // Empty name and port 0 when the state cannot be read; `why` says why.
    static FtpServerState Load(std::string& why);
    std::string LoginUser() const { return user == "anonymous" ? std::string() : user; }
};
