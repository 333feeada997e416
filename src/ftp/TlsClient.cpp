/*
 * Builds the OpenSSL client context from the trust choices and puts TLS over an already connected
 * socket, for the control connection and for each data connection. Both paths go through Wrap: the
 * socket moves from the plain stream into a socket BIO of this file's own, and a non-blocking
 * handshake waits with WaitFd. The control path records the certificate's SHA-256 digest and
 * description, then judges it by pin, store verdict or user-trusted fingerprint. Data connections
 * resume the newest session, which the new-session callback keeps in the shared State, or must
 * show the same digest. Init must run first, since both paths use its context.
 */
#include "ftp/TlsClient.h"

#include "base/Ascii.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/socket.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <unistd.h>

// Owned by the client; the context's app data points here so KeepNewSession can find it.
struct TlsClient::State {
    SSL_CTX* ctx = nullptr;
    SSL_SESSION* session = nullptr; // the newest session of the control connection
    // Compared as given with NormaliseTlsPin output, so it only matches when already in that form.
    std::string pin;
    std::string trusted;
    ~State()
    {
        if (session) SSL_SESSION_free(session);
        if (ctx) SSL_CTX_free(ctx);
    }
};

namespace {

std::string LastError()
{
    // Takes the oldest queued error and clears the rest; empty when the queue held none.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return {};
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// TLS 1.3 hands out session tickets after each handshake, and a server may
// take each ticket once only, so the session to resume is always the newest
// one received, on the control or on a data connection.
int KeepNewSession(SSL* ssl, SSL_SESSION* session)
{
    auto* state = static_cast<TlsClient::State*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    if (!state) return 0;
    if (state->session) SSL_SESSION_free(state->session);
    state->session = session;
    // Returning 1 keeps OpenSSL's reference, freed on the next replacement or in ~State.
    return 1; // we keep the reference
}

std::string NameText(const X509_NAME* name)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return {};
    // Without the high-bit escape flag, UTF-8 names print as they are instead of as escapes.
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The memory BIO's data has no terminating NUL, so its length comes from size.
    std::string text(data ? data : "", size > 0 ? static_cast<std::size_t>(size) : 0);
    BIO_free(bio);
    return text;
}

std::string TimeText(const ASN1_TIME* time)
{
    tm parts{};
    // Empty when the time is missing or cannot be converted.
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

CertificateInfo Describe(SSL* ssl)
{
    CertificateInfo info;
    // A counted reference, released below.
    X509* cert = SSL_get1_peer_certificate(ssl);
    if (!cert) return info;
    info.subject = NameText(X509_get_subject_name(cert));
    info.issuer = NameText(X509_get_issuer_name(cert));
    info.validFrom = TimeText(X509_get0_notBefore(cert));
    info.validUntil = TimeText(X509_get0_notAfter(cert));
    X509_free(cert);
    return info;
}

std::string Digest(SSL* ssl)
{
    X509* cert = SSL_get1_peer_certificate(ssl);
    if (!cert) return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool ok = X509_digest(cert, EVP_sha256(), md, &length) == 1;
    X509_free(cert);
    // The raw 32-byte digest, not hex; empty when there is no certificate or the digest fails.
    return ok ? std::string(reinterpret_cast<char*>(md), length) : std::string();
}

// A socket BIO of our own: OpenSSL's writes with write(), and a peer that
// has gone would kill the whole program with SIGPIPE.
int BioWrite(BIO* bio, const char* data, int size)
{
    // Retry flags are cleared on each call; EAGAIN sets them so SSL_get_error reports a want-write
    // and the caller waits and retries.
    BIO_clear_retry_flags(bio);
    // The descriptor is carried in the BIO's data pointer as an integer.
    const ssize_t n = ::send(static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))), data,
                             static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

int BioRead(BIO* bio, char* data, int size)
{
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::recv(static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))), data,
                             static_cast<std::size_t>(size), 0);
    // A recv of 0 with no retry flag reads as end of stream.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

long BioCtrl(BIO*, int command, long, void*)
{
    // Only a flush is acknowledged; every other control reports 0.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int BioCreate(BIO* bio)
{
    // Without the init mark OpenSSL would not use the BIO.
    BIO_set_init(bio, 1);
    return 1;
}

void AttachSocket(SSL* ssl, int fd)
{
    // Built once per process and shared by every BIO; it sets no destroy method, so the BIO never
    // closes the descriptor.
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "ftp socket");
        BIO_meth_set_write(m, BioWrite);
        BIO_meth_set_read(m, BioRead);
        BIO_meth_set_ctrl(m, BioCtrl);
        BIO_meth_set_create(m, BioCreate);
        return m;
    }();
    BIO* bio = BIO_new(method);
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    // One BIO for both directions; the SSL takes it and frees it in SSL_free.
    SSL_set_bio(ssl, bio, bio);
}

class TlsStream : public ByteStream {
public:
    TlsStream(SSL* ssl, int fd) : ssl_(ssl), fd_(fd) {}
    // Closing is left here because the BIO never closes the socket.
    ~TlsStream() override
    {
        SSL_free(ssl_);
        ::close(fd_);
    }
    int Fd() const override { return fd_; }

    IoResult Read(char* buffer, std::size_t size) override
    {
        std::size_t got = 0;
        if (SSL_read_ex(ssl_, buffer, size, &got) == 1) return {IoStatus::Done, got};
        return {Status(0), 0};
    }

    IoResult Write(const char* bytes, std::size_t size) override
    {
        std::size_t sent = 0;
        // Partial writes are enabled, so sent may be short of size; the caller writes the rest.
        if (SSL_write_ex(ssl_, bytes, size, &sent) == 1) return {IoStatus::Done, sent};
        return {Status(0), 0};
    }

    void Finish() override
    {
        // A one-way close, then the TCP write side is half-closed so the peer sees the end.
        SSL_shutdown(ssl_); // sends close_notify; the answer is not awaited
        ERR_clear_error();
        ::shutdown(fd_, SHUT_WR);
    }

    // The socket stays with this stream; a TLS stream cannot be unwrapped back to plain bytes.
    int Release() override { return -1; }

    SSL* Ssl() const { return ssl_; }

    IoStatus Status(int) const
    {
        const int error = SSL_get_error(ssl_, 0);
        // Cleared so a later LastError does not report a stale error.
        ERR_clear_error();
        switch (error) {
        case SSL_ERROR_WANT_READ: return IoStatus::WantRead;
        case SSL_ERROR_WANT_WRITE: return IoStatus::WantWrite;
        case SSL_ERROR_ZERO_RETURN: return IoStatus::Closed;
        default: return IoStatus::Failed;
        }
    }

private:
    SSL* ssl_;
    int fd_;
};

TlsOutcome Handshake(SSL* ssl, int fd, const Deadline& deadline, const WaitHooks& hooks)
{
    while (true) {
        // On a non-blocking socket this returns with a want-read or want-write until done; each
        // turn waits for the direction OpenSSL asked for.
        const int r = SSL_connect(ssl);
        if (r == 1) return TlsOutcome::Ok;
        const int error = SSL_get_error(ssl, r);
        short events = 0;
        if (error == SSL_ERROR_WANT_READ) events = POLLIN;
        else if (error == SSL_ERROR_WANT_WRITE) events = POLLOUT;
        else return TlsOutcome::Failed;
        switch (WaitFd(fd, events, deadline, hooks)) {
        case WaitResult::Ready: break;
        case WaitResult::TimedOut: return TlsOutcome::TimedOut;
        case WaitResult::Cancelled: return TlsOutcome::Cancelled;
        case WaitResult::Failed: return TlsOutcome::Failed;
        }
    }
}

// Moves the socket of `stream` under TLS and shakes hands; `secured` owns
// the SSL and the socket from then on, whatever the outcome.
TlsOutcome Wrap(SSL* ssl, std::unique_ptr<ByteStream>& stream, std::unique_ptr<TlsStream>& secured,
                const Deadline& deadline, const WaitHooks& hooks)
{
    // From here the descriptor belongs to secured, and the emptied plain stream no longer refers
    // to it.
    const int fd = stream->Release();
    AttachSocket(ssl, fd);
    secured = std::make_unique<TlsStream>(ssl, fd);
    stream.reset();
    return Handshake(ssl, fd, deadline, hooks);
}

bool IsAddress(const std::string& host)
{
    // Sized for IPv6, which also holds an IPv4 address.
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

} // namespace

std::string NormaliseTlsPin(std::string_view text)
{
    static constexpr std::string_view kPrefix = "sha256:";
    // The prefix is matched in either case.
    if (ascii::StartsWithNoCase(text, kPrefix)) text.remove_prefix(kPrefix.size());
    std::string hex;
    for (char c : text) {
        // Colons are skipped wherever they stand; any other non-hex character rejects the whole
        // text.
        if (c == ':') continue;
        const int v = ascii::HexDigitValue(c);
        if (v < 0) return {};
        hex.push_back("0123456789abcdef"[v]);
    }
    // 64 hex digits are the 32 bytes of a SHA-256 digest; "sha256:AB:cd" gives "abcd", too short,
    // so empty.
    return hex.size() == 64 ? hex : std::string();
}

std::string FormatFingerprint(std::string_view digest)
{
    std::string out;
    for (unsigned char c : digest) {
        // A colon goes before each byte but the first: bytes 0xAB 0x0C give "AB:0C".
        if (!out.empty()) out.push_back(':');
        out.push_back("0123456789ABCDEF"[c >> 4]);
        out.push_back("0123456789ABCDEF"[c & 15]);
    }
    return out;
}

TlsClient::TlsClient() = default;
TlsClient::~TlsClient() = default;

bool TlsClient::Init(const TlsTrust& trust, std::string& error)
{
    state_ = std::make_unique<State>();
    state_->pin = trust.pinSha256;
    state_->trusted = trust.trustedSha256;
    state_->ctx = SSL_CTX_new(TLS_client_method());
    if (!state_->ctx) {
        error = LastError();
        return false;
    }
    SSL_CTX* ctx = state_->ctx;
    // TLS 1.0 and 1.1 are refused.
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Some servers end a data connection without close_notify; the server's
    // closing reply still judges whether the transfer was whole.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // The moving buffer lets a retried write pass a different pointer to the same bytes.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL_CTX_set_app_data(ctx, state_.get());
    // No internal store: sessions reach this client only through KeepNewSession.
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(ctx, KeepNewSession);
    // A missing system store is not fatal; its error is cleared so it is not reported later.
    if (SSL_CTX_set_default_verify_paths(ctx) != 1) ERR_clear_error();
    if (!trust.caFile.empty() && SSL_CTX_load_verify_locations(ctx, trust.caFile.c_str(), nullptr) != 1) {
        error = trust.caFile + ": " + LastError();
        return false;
    }
    return true;
}

TlsOutcome TlsClient::SecureControl(std::unique_ptr<ByteStream>& stream, const std::string& host,
                                    const Deadline& deadline, const WaitHooks& hooks)
{
    // Cleared first so a failed handshake shows no earlier certificate.
    detail_.clear();
    fingerprint_.clear();
    fingerprintText_.clear();
    certificate_ = {};
    // Kept for the server name of the data connections.
    host_ = host;
    SSL* ssl = SSL_new(state_->ctx);
    if (!ssl) return TlsOutcome::Failed;
    // The chain is checked after the handshake, so that a refused
    // certificate can be shown with its fingerprint.
    SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
    // A literal address is checked as an IP and sent no server name, which may not carry an
    // address.
    if (IsAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
        SSL_set_tlsext_host_name(ssl, host.c_str());
        SSL_set1_host(ssl, host.c_str());
    }
    std::unique_ptr<TlsStream> secured;
    // On failure the plain stream is already empty, and secured, going out of scope, frees the SSL
    // and closes the socket.
    if (const TlsOutcome outcome = Wrap(ssl, stream, secured, deadline, hooks); outcome != TlsOutcome::Ok) {
        detail_ = LastError();
        return outcome;
    }
    // Taken before any verdict so a refused certificate can still be shown with its fingerprint.
    fingerprint_ = Digest(ssl);
    fingerprintText_ = FormatFingerprint(fingerprint_);
    certificate_ = Describe(ssl);
    // The caller gets the TLS stream even when the outcome below refuses the certificate.
    stream = std::move(secured);
    // A pin replaces the store and host checks entirely; with no certificate the empty digest
    // normalises to empty and never matches.
    if (!state_->pin.empty())
        return NormaliseTlsPin(FormatFingerprint(fingerprint_)) == state_->pin ? TlsOutcome::Ok
                                                                              : TlsOutcome::PinMismatch;
    // The handshake ran with VERIFY_NONE, yet OpenSSL still recorded the chain and host check
    // here.
    const long verdict = SSL_get_verify_result(ssl);
    if (fingerprint_.empty() || verdict != X509_V_OK) {
        detail_ = X509_verify_cert_error_string(verdict);
        // The trusted fingerprint is consulted only after the store refused, and detail_ keeps the
        // store's reason even when it then accepts.
        if (!fingerprint_.empty() && !state_->trusted.empty()
            && NormaliseTlsPin(fingerprintText_) == state_->trusted)
            return TlsOutcome::Ok;
        return TlsOutcome::Untrusted;
    }
    return TlsOutcome::Ok;
}

TlsOutcome TlsClient::SecureData(std::unique_ptr<ByteStream>& stream, const Deadline& deadline,
                                 const WaitHooks& hooks)
{
    detail_.clear();
    // Relies on SecureControl having set host_, fingerprint_ and the session.
    SSL* ssl = SSL_new(state_->ctx);
    if (!ssl) return TlsOutcome::Failed;
    SSL_set_verify(ssl, SSL_VERIFY_NONE, nullptr);
    if (!IsAddress(host_)) SSL_set_tlsext_host_name(ssl, host_.c_str());
    // Resumes the newest session kept by KeepNewSession.
    if (state_->session) SSL_set_session(ssl, state_->session);
    std::unique_ptr<TlsStream> secured;
    if (const TlsOutcome outcome = Wrap(ssl, stream, secured, deadline, hooks); outcome != TlsOutcome::Ok) {
        detail_ = LastError();
        return outcome;
    }
    // A resumed session shows no certificate of its own; a full handshake
    // must show the one the control connection was checked with.
    if (!SSL_session_reused(ssl) && Digest(ssl) != fingerprint_) return TlsOutcome::CertificateChanged;
    stream = std::move(secured);
    return TlsOutcome::Ok;
}
