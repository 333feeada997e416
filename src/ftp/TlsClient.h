// Explicit FTPS over OpenSSL, behind the ByteStream seam. One TlsClient per
// session: its context, the trust choices, the certificate the control
// connection presented and the TLS session that data connections resume
// (servers such as vsftpd refuse a data connection that does not).
// Used by one thread at a time, like the session.
#pragma once
#include "ftp/ByteStream.h"

#include <memory>
#include <string>
#include <string_view>

struct TlsTrust {
    std::string caFile; // extra trusted certificates (PEM) besides the system's store
    // A SHA-256 fingerprint of the one certificate to accept (for a
    // self-signed server), as NormaliseTlsPin gives it; empty: verify the
    // chain against the trust store and the host name.
    std::string pinSha256;
    // A fingerprint (as NormaliseTlsPin gives it) the user chose to trust
    // although the store rejects it; the store's verdict still comes first.
    std::string trustedSha256;
};

// What a certificate says about itself, for the trust question.
struct CertificateInfo {
    std::string subject; // one line, "CN=..., O=..."
    std::string issuer;
    std::string validFrom; // "YYYY-MM-DD HH:MM:SS UTC"
    std::string validUntil;
};

// "sha256:AB:cd..." or "abcd..." (either case, colons optional) -> 64 lower
// case hex digits; empty when the text is not a SHA-256 fingerprint.
std::string NormaliseTlsPin(std::string_view text);
// 32 bytes -> "AB:CD:..." as the error texts show it.
std::string FormatFingerprint(std::string_view digest);

enum class TlsOutcome { Ok, TimedOut, Cancelled, Failed, Untrusted, PinMismatch, CertificateChanged };

class TlsClient {
public:
    TlsClient();
    ~TlsClient();
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // False (and `error` says why) when the context cannot be built, e.g. an
    // unreadable CA file.
    bool Init(const TlsTrust& trust, std::string& error);

    // Puts TLS over the control connection and checks the certificate.
    TlsOutcome SecureControl(std::unique_ptr<ByteStream>& stream, const std::string& host, const Deadline& deadline,
                             const WaitHooks& hooks);
    // Puts TLS over a data connection, resuming the control connection's
    // session; the server must show the same certificate.
    TlsOutcome SecureData(std::unique_ptr<ByteStream>& stream, const Deadline& deadline, const WaitHooks& hooks);

    // "AB:CD:..." of the certificate last seen on the control connection.
    const std::string& Fingerprint() const { return fingerprintText_; }
    const CertificateInfo& Certificate() const { return certificate_; }
    // The last OpenSSL error, for the log.
    const std::string& Detail() const { return detail_; }

    struct State;

private:
    std::unique_ptr<State> state_;
    std::string fingerprint_;     // raw digest of the control certificate
    std::string fingerprintText_;
    CertificateInfo certificate_;
    std::string detail_;
    std::string host_;
};
