/*
 * Turns an account plus its login secrets into connect options for the FTP or SFTP engine, and
 * AccountSession passes each RemoteSession call to the engine the last Login chose. The setters
 * fan out to both engines, so a listener, trust question, timeout or cancel holds whichever
 * protocol a later login picks.
 */
#include "ftp/AccountSession.h"

#include "ftp/TlsClient.h"

FtpConnectOptions FtpOptionsFor(const FtpAccount& account, const AccountLogin& login)
{
    FtpConnectOptions options;
    options.host = account.Server;
    // A port of zero or below takes the protocol's default.
    options.port = account.Port > 0 ? account.Port : DefaultPort(account.Protocol);
    options.user = account.UserName;
    options.password = login.password;
    // Passive mode only when the setting is exactly 1.
    options.passive = account.Passive == 1;
    // Only the FTPS protocol value asks for explicit TLS; any other value gives plain FTP.
    options.security = account.Protocol == static_cast<int>(FtpProtocol::Ftps) ? FtpSecurity::ExplicitTls
                                                                               : FtpSecurity::Plain;
    options.trust.trustedSha256 = NormaliseTlsPin(account.TrustedCert);
    return options;
}

SftpConnectOptions SftpOptionsFor(const FtpAccount& account, const AccountLogin& login)
{
    SftpConnectOptions options;
    options.host = account.Server;
    options.port = account.Port > 0 ? account.Port : DefaultPort(account.Protocol);
    options.user = account.UserName;
    options.password = login.password;
    options.identityFile = account.KeyFile;
    options.passphrase = login.passphrase;
    options.home = login.home;
    return options;
}

// active_ starts at the FTP engine so the delegating calls have a target before the first login.
AccountSession::AccountSession() : active_(&ftp_) {}

void AccountSession::SetListener(FtpSessionListener* listener)
{
    ftp_.SetListener(listener);
    sftp_.SetListener(listener);
}

void AccountSession::SetTrust(TrustQuestion* trust)
{
    ftp_.SetTrust(trust);
    sftp_.SetTrust(trust);
}

void AccountSession::SetTimeout(int milliseconds)
{
    ftp_.SetTimeout(milliseconds);
    sftp_.SetTimeout(milliseconds);
}

void AccountSession::SetCancel(bool cancel)
{
    ftp_.SetCancel(cancel);
    sftp_.SetCancel(cancel);
}

bool AccountSession::Login(const FtpAccount& account, const AccountLogin& login)
{
    // The previous engine is logged out before a switch, so a connection over the old protocol is
    // not left open.
    if (active_->IsConnected()) active_->Logout();
    if (account.Protocol == static_cast<int>(FtpProtocol::Sftp)) {
        // active_ is switched before the login, so LastFailure afterwards reports the engine that
        // just tried.
        active_ = &sftp_;
        return sftp_.Login(SftpOptionsFor(account, login));
    }
    active_ = &ftp_;
    return ftp_.Login(FtpOptionsFor(account, login));
}
