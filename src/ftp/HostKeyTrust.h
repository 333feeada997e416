// The question whether to trust a server the engine cannot verify on its
// own: an SSH host key that no known_hosts file holds, or a TLS certificate
// that the system's trust store rejects. The session asks it on its own
// thread; whoever answers (the FTP page through its prompt, tagloom2-ftp from
// its options) decides. A changed SSH key is never asked: it is refused
// outright. A certificate other than the one the account trusts is asked
// again, marked as changed.
#pragma once
#include <string>

enum class TrustKind { SshHostKey, TlsCertificate };
enum class TrustAnswer {
    Always, // trust it from now on (known_hosts, or the account's certificate)
    Once,   // trust it for this connection only
    Cancel, // refuse it
};

struct TrustRequest {
    TrustKind kind = TrustKind::SshHostKey;
    std::string subject;     // SSH: "host" or "[host]:port", as known_hosts names it; TLS: the certificate's subject
    std::string keyType;     // SSH: "ED25519", "RSA", "ECDSA", as ssh-keygen -l shows it
    std::string fingerprint; // SSH: "SHA256:" and unpadded base64; TLS: SHA-256 as "AB:CD:..."
    std::string knownHosts;  // SSH: the file an "Always" adds it to
    std::string issuer;      // TLS
    std::string validFrom;   // TLS, "YYYY-MM-DD HH:MM:SS UTC"
    std::string validUntil;  // TLS
    std::string reason;      // TLS: why the trust store rejected it
    bool changed = false;    // TLS: the account trusted another certificate
};

class TrustQuestion {
public:
    virtual ~TrustQuestion() = default;
    virtual TrustAnswer AskTrust(const TrustRequest& request) = 0;
};
