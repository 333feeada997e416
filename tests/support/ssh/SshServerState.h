// The OpenSSH server the SFTP tests run against, as tools/ssh-server/
// start-sshd.sh left it in its state folder (TAGLOOM2_SSHD_STATE): port,
// user, password, the user's folder and the key files. Also the helpers
// these tests share: a home folder of their own (never the real ~/.ssh),
// ssh-keygen runs and stopping the server's connections.
#pragma once
#include "ftp/SftpSession.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

struct SshServerState {
    std::string state; // the state folder
    int port = 0;
    std::string user;
    std::string password; // empty when the server runs without root (no password login)
    std::string home;     // the user's folder, the same path on the server and on disk
    std::string Key(const std::string& name) const { return state + "/" + name; }
    std::string Passphrase() const;
    std::string HostFingerprint() const; // "SHA256:..." by ssh-keygen -lf
    std::string KnownHostsName() const { return "[127.0.0.1]:" + std::to_string(port); }

    // Port 0 when the state cannot be read; `why` says why.
    static SshServerState Load(std::string& why);
    // Load, then trust the server in `homeFolder` and make the running
    // test's own folder ("<prefix><test name>") in `remote`.
    static SshServerState ForTest(const std::string& homeFolder, const std::string& prefix, std::string& remote,
                                  std::string& why);
    // Options that log in by the client key, with `home` as the folder of .ssh.
    SftpConnectOptions KeyLogin(const std::string& home) const;
    // A fresh folder `name` in the user's folder (one left by an earlier run
    // is removed first), the user's own; its path.
    std::string FreshFolder(const std::string& name) const;
    // Gives `path` (and what is under it) to the test user, so the server
    // may change what the test made on disk.
    void GiveToUser(const std::string& path) const;
    // Kills every process the server started for its connections; the
    // server itself goes on listening.
    void DropConnections() const;
    // known_hosts in `home`/.ssh with the server's real key line.
    void TrustIn(const std::string& home) const;
};

// Runs a command with sh -c; its standard output, and the status in `status`.
std::string Shell(const std::string& command, int* status = nullptr);
// A TrustQuestion that gives one answer and remembers what it was asked.
class FixedTrust : public TrustQuestion {
public:
    explicit FixedTrust(TrustAnswer answer) : answer_(answer) {}
    TrustAnswer AskTrust(const TrustRequest& request) override
    {
        asked.push_back(request);
        return answer_;
    }
    std::vector<TrustRequest> asked;

private:
    TrustAnswer answer_;
};
