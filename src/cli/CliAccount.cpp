#include "cli/CliAccount.h"

#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "ftp/AccountSecrets.h"
#include "ftp/keyring/KeychainStore.h"

#include <QCoreApplication>

#include <memory>

namespace {

// The keyring's D-Bus calls want an application object and its event loop.
// It is left for the process's end: destroyed among the static objects,
// after Qt's own, it would take the D-Bus thread down with a crash.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "tagloom2-ftp";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// The settings file as the program named by `programPath` reads it.
std::string ProgramPathFor(const std::string& iniFile)
{
    if (iniFile.empty()) return paths::ExecutablePath();
    std::string path = iniFile;
    static constexpr std::string_view kIni = ".ini";
    if (path.size() > kIni.size() && path.compare(path.size() - kIni.size(), kIni.size(), kIni) == 0)
        path.resize(path.size() - kIni.size());
    else
        throw UsageError{"--ini FILE must end in .ini: " + iniFile};
    return path;
}

} // namespace

bool ApplyAccount(Options& o, std::string& password, std::string& passphrase)
{
    SettingsRecord settings(ProgramPathFor(o.iniFile), 1);
    settings.Load();
    const FtpAccount* found = nullptr;
    for (int i = 0; i < settings.ACCOUNT_NUM; ++i)
        if (settings.Accounts[static_cast<std::size_t>(i)].SettingName == o.account)
            found = &settings.Accounts[static_cast<std::size_t>(i)];
    if (!found) throw UsageError{"no account named " + o.account + " in " + settings.GetIniPath()};
    const FtpAccount& a = *found;
    o.host = a.Server;
    o.port = a.Port > 0 ? a.Port : DefaultPort(a.Protocol);
    o.user = a.UserName;
    o.sftp = a.Protocol == static_cast<int>(FtpProtocol::Sftp);
    o.tls = a.Protocol == static_cast<int>(FtpProtocol::Ftps);
    o.active = !o.sftp && a.Passive != 1;
    o.identity = o.sftp ? a.KeyFile : std::string();
    o.trustedCert = a.TrustedCert;
    o.remoteStart = a.RemoteInitialFolder;
    o.excludes = a.Excludes;
    if (!o.sftp && (!o.passphraseVariable.empty() || o.acceptNewHostKey))
        throw UsageError{"--passphrase-env and --accept-new-host-key are for SFTP accounts"};
    // publish without folders: the account's initial folders.
    if (o.command == "publish") {
        std::size_t folders = 0;
        for (std::size_t i = 0; i < o.args.size(); ++i) {
            if (o.args[i] == "--exclude-from") ++i;
            else if (o.args[i].rfind("--", 0) != 0) ++folders;
        }
        if (folders == 0) {
            o.args.push_back(a.LocalInitialFolder);
            o.args.push_back(a.RemoteInitialFolder);
        }
    }

    EnsureApplication();
    KeychainStore store;
    AccountSecrets secrets(&store);
    if (password.empty()) {
        const SecretStatus status = secrets.Find(a, SecretKind::Password, password);
        if (status != SecretStatus::Ok && !o.sftp) {
            CliListener::Print(FtpLogKind::Error,
                               (status == SecretStatus::Unavailable ? "no desktop keyring answers"
                                                                    : "the keyring holds no password")
                                   + std::string(" for account ") + o.account + "; give it with --password-env");
            return false;
        }
    }
    if (passphrase.empty() && o.sftp && !a.KeyFile.empty()) secrets.Find(a, SecretKind::Passphrase, passphrase);
    return true;
}
