// One remote session that speaks the protocol an account names: FTP or FTPS
// through its FtpSession, SFTP through its SftpSession. Everything of
// RemoteSession goes to the engine of the last login. Owned by the FTP page's
// controller and by tagloom2-ftp --account; one thread at a time, like the
// engines, and only the cancel flag from another. Reports go to the one
// listener; trust questions to the one TrustQuestion.
#pragma once
#include "base/SettingsTypes.h"
#include "ftp/FtpSession.h"
#include "ftp/SftpSession.h"

#include <string>

// What a login with an account needs besides the account.
struct AccountLogin {
    std::string password;
    std::string passphrase; // SFTP: of the key file
    std::string home;       // SFTP: the folder that holds .ssh; empty: $HOME
};

// The engines' connect options for an account.
FtpConnectOptions FtpOptionsFor(const FtpAccount& account, const AccountLogin& login);
SftpConnectOptions SftpOptionsFor(const FtpAccount& account, const AccountLogin& login);

class AccountSession : public RemoteSession {
public:
    AccountSession();

    void SetListener(FtpSessionListener* listener);
    void SetTrust(TrustQuestion* trust);
    void SetTimeout(int milliseconds);
    int Timeout() const { return ftp_.Timeout(); }
    // How long a cancelled FTP transfer waits for the server's closing reply;
    // SFTP needs no grace, its channel closes at once.
    void SetCancelGrace(int milliseconds) { ftp_.SetCancelGrace(milliseconds); }

    // Logs out of the engine in use, then in with `account`'s protocol.
    bool Login(const FtpAccount& account, const AccountLogin& login);
    bool IsSftp() const { return active_ == &sftp_; }
    // After a login over FTPS: the certificate the user chose to trust
    // always ("AB:CD:..."), to be kept with the account; empty otherwise.
    const std::string& AlwaysTrusted() const { return ftp_.AlwaysTrusted(); }
    FtpSession& Ftp() { return ftp_; }
    SftpSession& Sftp() { return sftp_; }

    bool Logout() override { return active_->Logout(); }
    bool IsConnected() const override { return active_->IsConnected(); }
    FtpFailure LastFailure() const override { return active_->LastFailure(); }
    std::string LastFailureText() const override { return active_->LastFailureText(); }
    // Both engines, so a cancel set while a login switches engines still holds.
    void SetCancel(bool cancel) override;
    bool IsCancelled() const override { return active_->IsCancelled(); }
    const FtpFeatures& Features() const override { return active_->Features(); }
    void Report(FtpLogKind kind, const std::string& text) override { active_->Report(kind, text); }

    bool GetCurrentDir(std::string& dir) override { return active_->GetCurrentDir(dir); }
    bool ChangeDir(const std::string& path) override { return active_->ChangeDir(path); }
    bool MakeDir(const std::string& path) override { return active_->MakeDir(path); }
    bool Rename(const std::string& oldName, const std::string& newName) override
    {
        return active_->Rename(oldName, newName);
    }
    bool DeleteFile(const std::string& path) override { return active_->DeleteFile(path); }
    bool RemoveDir(const std::string& path, bool recursive) override { return active_->RemoveDir(path, recursive); }
    bool Chmod(const std::string& name, unsigned mode) override { return active_->Chmod(name, mode); }
    std::optional<std::int64_t> ModificationTime(const std::string& name) override
    {
        return active_->ModificationTime(name);
    }
    bool SetModificationTime(const std::string& name, std::int64_t time) override
    {
        return active_->SetModificationTime(name, time);
    }
    bool StatFile(const std::string& name, RemoteFileStat& out) override { return active_->StatFile(name, out); }
    bool List(const std::string& argument = {}) override { return active_->List(argument); }
    bool LastListWasEmpty() const override { return active_->LastListWasEmpty(); }
    const std::vector<FtpDirEntry>& Entries() const override { return active_->Entries(); }
    bool Upload(const std::string& localPath, const std::string& remoteName, bool binary, std::uint64_t offset,
                const FtpProgressFn& progress) override
    {
        return active_->Upload(localPath, remoteName, binary, offset, progress);
    }
    bool Download(const std::string& remoteName, const std::string& localPath, bool failIfExists, bool binary,
                  const FtpProgressFn& progress) override
    {
        return active_->Download(remoteName, localPath, failIfExists, binary, progress);
    }

private:
    FtpSession ftp_;
    SftpSession sftp_;
    RemoteSession* active_;
};
