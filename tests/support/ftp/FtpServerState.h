// The real FTP server a test group runs against, as the start script left it
// in its state folder (TAGLOOM2_FTP_STATE, compiled into each server's test
// executable): port, user, password and the writable folder. A server that did not start makes
// Load() fail the test.
#pragma once
#include "ftp/FtpSession.h"

#include <string>
#include <vector>

struct FtpServerState {
    std::string name; // "pyftpdlib", "vsftpd", "pure-ftpd", "vsftpd-tls", "pyftpdlib-tls"
    std::string host = "127.0.0.1";
    int port = 0;
    bool tls = false;        // explicit FTPS required
    std::string caFile;      // the server's self-made certificate (PEM)
    std::string fingerprint; // its SHA-256, "AB:CD:..."
    std::string user;     // "anonymous" means an anonymous login
    std::string password;
    std::string home;     // local path of the writable folder, ends in "/"
    std::string remote;   // the same folder as the server names it

    // Empty name and port 0 when the state cannot be read; `why` says why.
    static FtpServerState Load(std::string& why);
    std::string LoginUser() const { return user == "anonymous" ? std::string() : user; }
    // How a session logs in to this server.
    FtpConnectOptions Options(bool passive) const;
    // tagloom2-ftp's options and HOST for this server; the password is in
    // the environment variable T2_PW.
    std::vector<std::string> CliArgs(bool passive) const;
    // A folder name of the running test's own ("<prefix><test name>"), so
    // tests running side by side on one server never share files.
    static std::string TestFolderName(const std::string& prefix);
    // Logs `session` in and makes and enters the test's own remote folder
    // `folder` under `remote` (one left by an earlier run is removed first).
    // "" on success, else what failed.
    std::string EnterTestFolder(FtpSession& session, bool passive, const std::string& folder) const;
};

// Bytes of every value, the same for the same seed: the files the real-server
// tests move and compare.
std::string RandomBytes(std::size_t size, unsigned seed);
