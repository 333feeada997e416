// The question whether to trust a server the engine cannot verify on its
// own: an SSH host key that no known_hosts file holds. The session asks it
// on its own thread; whoever answers (the FTP page through its prompt,
// tagloom2-ftp from its options) decides. A changed key is never asked: it
// is refused outright.
#pragma once
#include <string>

enum class TrustKind { SshHostKey };
enum class TrustAnswer {
    Always, // trust it and add it to known_hosts
    Once,   // trust it for this connection only
    Cancel, // refuse it
};

struct TrustRequest {
    TrustKind kind = TrustKind::SshHostKey;
    std::string subject;     // "host" or "[host]:port", as known_hosts names it
    std::string keyType;     // "ED25519", "RSA", "ECDSA", as ssh-keygen -l shows it
    std::string fingerprint; // "SHA256:" and the unpadded base64 of the key's hash
    std::string knownHosts;  // the file an "Always" adds it to
};

class TrustQuestion {
public:
    virtual ~TrustQuestion() = default;
    virtual TrustAnswer AskTrust(const TrustRequest& request) = 0;
};
