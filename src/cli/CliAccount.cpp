/*
 * Fills command-line options from an account stored in the settings file. ApplyAccount finds the
 * account by name and copies its server, port, user, protocol, folders and exclusions into
 * Options. It then looks in the keyring for a password or key passphrase the caller has not
 * already given. The keyring module is loaded only when such a secret is still wanted.
 */
#include "cli/CliAccount.h"

#include "base/Paths.h"
#include "base/SettingsRecord.h"
#include "cli/keyring/CliKeyring.h"
#include "ftp/AccountSecrets.h"

namespace {

// The keyring module, loaded only when a secret is to be read from it.
SecretStore* Keyring()
{
    std::string error;
    SecretStore* store = LoadCliKeyring(error);
    if (!store) CliListener::Print(FtpLogKind::Error, error);
    return store;
}

// The settings file as the program named by `programPath` reads it.
std::string ProgramPathFor(const std::string& iniFile)
{
    // Without --ini, the settings of the running program are read.
    if (iniFile.empty()) return paths::ExecutablePath();
    std::string path = iniFile;
    static constexpr std::string_view kIni = ".ini";
    // The suffix is stripped because SettingsRecord takes a program path, e.g. "site.ini" becomes
    // "site". A name that is only ".ini" or lacks the suffix is a usage error.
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
    // When several accounts share the name, the last one wins.
    for (int i = 0; i < settings.ACCOUNT_NUM; ++i)
        if (settings.Accounts[static_cast<std::size_t>(i)].SettingName == o.account)
            found = &settings.Accounts[static_cast<std::size_t>(i)];
    if (!found) throw UsageError{"no account named " + o.account + " in " + settings.GetIniPath()};
    const FtpAccount& a = *found;
    o.host = a.Server;
    // A port of 0 or less means the protocol's default.
    o.port = a.Port > 0 ? a.Port : DefaultPort(a.Protocol);
    o.user = a.UserName;
    o.sftp = a.Protocol == static_cast<int>(FtpProtocol::Sftp);
    o.tls = a.Protocol == static_cast<int>(FtpProtocol::Ftps);
    // Active mode applies only to non-SFTP accounts whose Passive is not 1.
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
            // Skips the file name after --exclude-from; any other argument not starting with "--"
            // counts as a folder. "publish --exclude-from list.txt" counts 0 folders, so the
            // account's local and remote initial folders are appended.
            if (o.args[i] == "--exclude-from") ++i;
            else if (o.args[i].rfind("--", 0) != 0) ++folders;
        }
        if (folders == 0) {
            o.args.push_back(a.LocalInitialFolder);
            o.args.push_back(a.RemoteInitialFolder);
        }
    }

    const bool wantsPassword = password.empty();
    const bool wantsPassphrase = passphrase.empty() && o.sftp && !a.KeyFile.empty();
    if (!wantsPassword && !wantsPassphrase) return true;
    AccountSecrets secrets(Keyring());
    if (wantsPassword) {
        const SecretStatus status = secrets.Find(a, SecretKind::Password, password);
        // An SFTP account goes on without a password; only FTP and FTPS fail here.
        if (status != SecretStatus::Ok && !o.sftp) {
            CliListener::Print(FtpLogKind::Error,
                               (status == SecretStatus::Unavailable ? "no desktop keyring answers"
                                                                    : "the keyring holds no password")
                                   + std::string(" for account ") + o.account + "; give it with --password-env");
            return false;
        }
    }
    // The status is ignored, so a passphrase that is not found stays empty.
    if (wantsPassphrase) secrets.Find(a, SecretKind::Passphrase, passphrase);
    return true;
}
