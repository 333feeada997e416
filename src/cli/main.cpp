// tagloom2-ftp: the program's FTP and SFTP engine on the command line. One
// command per run; the protocol log goes to standard error in the FTP page's
// log form, results to standard output. Exit status 0 success, 1 failure,
// 2 usage, 3 publish skipped files changed on the server. Secrets come from
// environment variables or, with --account, from the desktop keyring, and
// are never printed.
#include "cli/CliAccount.h"
#include "cli/CliClient.h"
#include "cli/CliCommon.h"
#include "ftp/SftpSession.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

RemoteSession* g_session = nullptr;
std::atomic<bool> g_cancel{false}; // reaches the parallel connections too

// Host keys: tagloom2-ftp cannot ask, so an unknown key is refused unless
// the command line accepted it beforehand.
class CliTrust : public TrustQuestion {
public:
    explicit CliTrust(bool acceptNew) : acceptNew_(acceptNew) {}
    TrustAnswer AskTrust(const TrustRequest&) override { return acceptNew_ ? TrustAnswer::Always : TrustAnswer::Cancel; }

private:
    bool acceptNew_;
};

extern "C" void OnInterrupt(int)
{
    g_cancel.store(true);
    if (g_session) g_session->SetCancel(true);
}

std::string SecretFromEnvironment(const std::string& variable)
{
    if (variable.empty()) return {};
    const char* value = std::getenv(variable.c_str());
    if (!value) throw UsageError{"environment variable " + variable + " is not set"};
    return value;
}

int RunCommand(RemoteSession& session, CliListener& listener, const Options& options,
               std::optional<PublishRequest> publish)
{
    bool ok = false;
    bool skipped = false;
    try {
        // An account's remote initial folder is where its commands start.
        if (!options.remoteStart.empty() && !session.ChangeDir(options.remoteStart)) {
            session.Logout();
            return kExitFailed;
        }
        const ClientResult result = RunClientCommand(session, listener, options, g_cancel, std::move(publish));
        ok = result.ok;
        skipped = result.skippedServerChanges;
    } catch (const UsageError& e) {
        session.Logout();
        std::cerr << "tagloom2-ftp: " << e.text << '\n' << kUsage;
        return kExitUsage;
    }
    session.Logout();
    if (!ok) return kExitFailed;
    return skipped ? kExitServerChanged : kExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string password;
    std::string passphrase;
    try {
        options = ParseOptions(argc, argv);
        password = SecretFromEnvironment(options.passwordVariable);
        passphrase = SecretFromEnvironment(options.passphraseVariable);
        if (!options.account.empty() && !ApplyAccount(options, password, passphrase)) return kExitFailed;
        CheckArity(options);
    } catch (const UsageError& e) {
        std::cerr << "tagloom2-ftp: " << e.text << '\n' << kUsage;
        return kExitUsage;
    }

    // publish reads its local folder while the connection is made.
    std::optional<PublishRequest> publish = StartPublish(options);
    CliListener listener;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGPIPE, SIG_IGN);

    if (options.sftp) {
        SftpSession session;
        CliTrust trust(options.acceptNewHostKey);
        session.SetListener(&listener);
        session.SetTrust(&trust);
        session.SetTimeout(options.timeoutSeconds * 1000);
        g_session = &session;
        SftpConnectOptions connect;
        connect.host = options.host;
        connect.port = options.port;
        connect.user = options.user;
        connect.password = password;
        connect.identityFile = options.identity;
        connect.passphrase = passphrase;
        if (!session.Login(connect)) return kExitFailed;
        const int status = RunCommand(session, listener, options, std::move(publish));
        g_session = nullptr;
        return status;
    }

    FtpSession session;
    session.SetListener(&listener);
    session.SetTimeout(options.timeoutSeconds * 1000);
    g_session = &session;

    FtpConnectOptions connect;
    connect.host = options.host;
    connect.port = options.port;
    connect.user = options.user;
    connect.password = password;
    connect.passive = !options.active;
    connect.security = options.tls ? FtpSecurity::ExplicitTls : FtpSecurity::Plain;
    connect.trust.caFile = options.caFile;
    connect.trust.pinSha256 = options.pin;
    connect.trust.trustedSha256 = NormaliseTlsPin(options.trustedCert);
    if (!session.Login(connect)) return kExitFailed;
    const int status = RunCommand(session, listener, options, std::move(publish));
    g_session = nullptr;
    return status;
}
