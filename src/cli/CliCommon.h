// What the parts of tagloom2-ftp share: exit statuses, the parsed command
// line, the usage error and the listener that renders the protocol log on
// standard error. Main thread.
#pragma once
#include "ftp/FtpLog.h"
#include "ftp/FtpSession.h"
#include "ftp/ListingParser.h"

#include <iostream>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitServerChanged = 3; // publish: files changed on the server were skipped

extern const char* const kUsage;

struct UsageError {
    std::string text;
};

enum class TypeMode { Binary, Ascii, Auto };

struct Options {
    bool active = false;
    std::string user;
    std::string passwordVariable;
    TypeMode type = TypeMode::Binary;
    int timeoutSeconds = FtpSession::kDefaultTimeoutMs / 1000;
    bool tls = false;
    std::string caFile;
    std::string pin;
    bool sftp = false;
    std::string identity;
    std::string passphraseVariable;
    bool acceptNewHostKey = false;
    int parallel = 3; // SFTP connections for putdir, getdir and mirror
    std::string host;
    int port = 21;
    std::string command;
    std::vector<std::string> args;
    // --account NAME [--ini FILE]: the server, login and folders of a stored account.
    std::string account;
    std::string iniFile;
    std::string trustedCert;   // the account's trusted certificate, for FTPS
    std::string remoteStart;   // the account's remote initial folder, entered after the login
    std::string excludes;      // the account's publish exclude patterns, one per line
};

// Renders every report on standard error and keeps the listing lines for the
// permission and owner columns of "ls".
class CliListener : public FtpSessionListener {
public:
    RemoteAttrTable attributes;

    void OnCommand(const std::string& text) override { Print(FtpLogKind::Command, text); }
    void OnReply(const std::string& text) override { Print(FtpLogKind::Reply, text); }
    void OnListingLine(const std::string& text) override { attributes.Store(text); }
    void OnError(const std::string& text) override { Print(FtpLogKind::Error, text); }

    static void Print(FtpLogKind kind, const std::string& text)
    {
        if (const auto line = FormatFtpLogLine(kind, text)) std::cerr << line->text << '\n';
    }
};

// The command line, checked; throws UsageError. With --account the server
// comes from the settings file (ApplyAccount), so no HOST is given.
Options ParseOptions(int argc, char** argv);
// The command's arguments, counted and checked; throws UsageError.
void CheckArity(const Options& o);
