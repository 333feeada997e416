// SftpSession: connecting, the host key and the login.
#include "ftp/SftpSession.h"

#include "base/Paths.h"
#include "ftp/AgentOrder.h"
#include "ftp/FtpTexts.h"
#include "ftp/KnownHosts.h"
#include "ftp/SftpTexts.h"

#include <cstdlib>
#include <libssh/libssh.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs libssh's global initialisation once per process, however many sessions are built. If
// several threads construct sessions at the same moment, call_once makes the others wait until the
// first call has finished.
void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { ssh_init(); });
}

// Picks the folder that holds .ssh. The option wins when given; then $HOME when it is set and not
// empty; then the password database's home of the current user. "/" is the last resort, so the
// result is never empty.
std::string HomeFolder(const std::string& given)
{
    if (!given.empty()) return given;
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

// ssh-keygen -l's name of a key type.
std::string KeyTypeName(ssh_key key)
{
    // The three ECDSA curves share one name. Any other type falls back to libssh's own type
    // string, or "?" when it has none, so the text is never empty.
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519: return "ED25519";
    case SSH_KEYTYPE_RSA: return "RSA";
    case SSH_KEYTYPE_DSS: return "DSA";
    case SSH_KEYTYPE_ECDSA_P256:
    case SSH_KEYTYPE_ECDSA_P384:
    case SSH_KEYTYPE_ECDSA_P521: return "ECDSA";
    default: break;
    }
    const char* name = ssh_key_type_to_char(ssh_key_type(key));
    return name ? name : "?";
}

// Yields the SHA-256 fingerprint in libssh's printable form, or an empty string when the hash
// cannot be computed. Both the raw hash and the text are released with libssh's own free functions
// before returning.
std::string Sha256Fingerprint(ssh_key key)
{
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) return {};
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    std::string out = text ? text : "";
    ssh_string_free_char(text);
    return out;
}

// Turns the bit set from ssh_userauth_list into a comma-separated list in this fixed order. For
// example, a set holding the password and publickey bits gives "publickey,password". Bits not
// named here are ignored, and zero gives "".
std::string MethodNames(int methods)
{
    std::string out;
    auto add = [&](int bit, const char* name) {
        if (!(methods & bit)) return;
        if (!out.empty()) out += ",";
        out += name;
    };
    add(SSH_AUTH_METHOD_PUBLICKEY, "publickey");
    add(SSH_AUTH_METHOD_PASSWORD, "password");
    add(SSH_AUTH_METHOD_INTERACTIVE, "keyboard-interactive");
    add(SSH_AUTH_METHOD_HOSTBASED, "hostbased");
    add(SSH_AUTH_METHOD_GSSAPI_MIC, "gssapi-with-mic");
    return out;
}

// Frees the held key when the holder leaves scope, so the early returns in CheckHostKey,
// TryIdentityFile and Authenticate all release it.
struct KeyHolder {
    ssh_key key = nullptr;
    ~KeyHolder() { ssh_key_free(key); }
};

} // namespace

// Initialising here ensures libssh is ready before Configure's ssh_new.
SftpSession::SftpSession() { InitLibrary(); }

// Unlike Logout, destruction closes the connection without telling the listener.
SftpSession::~SftpSession() { DropConnection(); }

void SftpSession::Report(FtpLogKind kind, const std::string& text)
{
    // With no listener every report is dropped; otherwise each log kind goes to its own callback.
    if (!listener_) return;
    switch (kind) {
    case FtpLogKind::Command: listener_->OnCommand(text); break;
    case FtpLogKind::Reply: listener_->OnReply(text); break;
    case FtpLogKind::ListingLine: listener_->OnListingLine(text); break;
    case FtpLogKind::Error: listener_->OnError(text); break;
    }
}

// Every public operation starts here. It gets a fresh deadline of the configured timeout and a
// cleared failure, so LastFailure describes only the latest operation.
void SftpSession::Begin()
{
    deadline_ = Deadline(timeoutMs_);
    failure_ = FtpFailure::None;
}

// Records the cause and reports the text only when it is not empty, which is how a cancel stays
// silent. The result is always false, so callers can write return Fail(...). Only ServerClosed on
// a live connection drops it and tells the listener.
bool SftpSession::Fail(FtpFailure cause, const std::string& text)
{
    failure_ = cause;
    if (!text.empty()) Report(FtpLogKind::Error, text);
    if (cause == FtpFailure::ServerClosed && connected_) {
        DropConnection();
        if (listener_) listener_->OnDisconnected();
    }
    return false;
}

bool SftpSession::RequireConnected()
{
    if (connected_) return true;
    return Fail(FtpFailure::NotConnected, ftptext::kNotConnected);
}

// Closes the SFTP channel before the SSH session it runs over. After the first call ssh_ is null,
// so the disconnect and free happen once.
void SftpSession::DropConnection()
{
    channel_.Close();
    if (ssh_) {
        ssh_disconnect(ssh_);
        ssh_free(ssh_);
        ssh_ = nullptr;
    }
    connected_ = false;
}

// Logging out while not connected is a NotConnected failure. Otherwise the listener hears
// OnDisconnected, which DropConnection itself never sends.
bool SftpSession::Logout()
{
    Begin();
    if (!connected_) return Fail(FtpFailure::NotConnected, ftptext::kNotConnected);
    DropConnection();
    if (listener_) listener_->OnDisconnected();
    return true;
}

// Runs the steps in order: configure, TCP connect, SSH handshake, host key, authentication, SFTP
// channel, then the starting folder. Each failing step drops the half-built connection, so
// connected_ is false after any failure.
bool SftpSession::Login(const SftpConnectOptions& options)
{
    Begin();
    // A Login on a live session replaces that connection without telling the listener.
    if (connected_) DropConnection();
    offeredMethods_.clear();
    if (!Configure(options) || !ConnectSocket()) {
        DropConnection();
        return false;
    }
    Report(FtpLogKind::Command, "SSH " + resolved_.user + "@" + where_);
    if (ssh_connect(ssh_) != SSH_OK) {
        // The text is copied before DropConnection frees the session that owns it.
        const std::string error = ssh_get_error(ssh_);
        DropConnection();
        // Matching "imeout" catches both "Timeout" and "timeout". The seconds shown round the
        // timeout up: 1500 ms gives 2.
        if (error.find("imeout") != std::string::npos)
            return Fail(FtpFailure::TimedOut, sftptext::NoAnswer(where_, (timeoutMs_ + 999) / 1000));
        return Fail(FtpFailure::Protocol, sftptext::kSshFailed + error);
    }
    if (const char* banner = ssh_get_serverbanner(ssh_)) Report(FtpLogKind::Reply, banner);
    if (!CheckHostKey() || !Authenticate()) {
        DropConnection();
        return false;
    }
    // The handshake and authentication may have used most of the deadline, so opening the channel
    // gets a full timeout again.
    deadline_.Renew();
    const FtpFailure opened = channel_.Open(ssh_, deadline_, &cancel_);
    if (opened != FtpFailure::None) {
        DropConnection();
        return Fail(opened, opened == FtpFailure::TimedOut ? sftptext::NoAnswer(where_, (timeoutMs_ + 999) / 1000)
                                                           : sftptext::kSftpRefused);
    }
    connected_ = true;
    // Times are read from every listing and set with SETSTAT.
    features_ = FtpFeatures{};
    features_.mdtm = features_.mfmt = features_.size = true;
    // Cleared so that GetCurrentDir asks the server for "." again, instead of keeping the folder
    // of an earlier connection.
    cwd_.clear();
    std::string start;
    if (!GetCurrentDir(start)) {
        DropConnection();
        return false;
    }
    Report(FtpLogKind::Reply, "SFTP " + start);
    // OnConnected comes only once the starting folder is known.
    if (listener_) listener_->OnConnected();
    return true;
}

// Resolves the host, port, user and files as ssh would: the options given
// win over ~/.ssh/config, which wins over the defaults. The user's .ssh is
// taken from $HOME, so a test (or a user) can point it elsewhere.
bool SftpSession::Configure(const SftpConnectOptions& options)
{
    // resolved_ starts as the given options and then receives the effective home, user and port,
    // so Resolved() lets further sessions log in the same way.
    resolved_ = options;
    const std::string home = HomeFolder(options.home);
    resolved_.home = home;
    const std::string sshDir = paths::Join(home, ".ssh");
    knownHosts_ = paths::Join(sshDir, "known_hosts");
    ssh_ = ssh_new();
    if (!ssh_) return Fail(FtpFailure::Protocol, sftptext::kSshFailed + std::string("ssh_new"));
    // Automatic config reading is off. Instead, the config of the chosen .ssh folder is parsed
    // explicitly, after the host is set, because its Host sections are matched against that host.
    bool process = false;
    ssh_options_set(ssh_, SSH_OPTIONS_PROCESS_CONFIG, &process);
    ssh_options_set(ssh_, SSH_OPTIONS_SSH_DIR, sshDir.c_str());
    ssh_options_set(ssh_, SSH_OPTIONS_KNOWNHOSTS, knownHosts_.c_str());
    if (ssh_options_set(ssh_, SSH_OPTIONS_HOST, options.host.c_str()) != SSH_OK)
        return Fail(FtpFailure::Refused, ftptext::kCannotResolve + options.host);
    const std::string config = paths::Join(sshDir, "config");
    if (paths::IsExistingFile(config)) ssh_options_parse_config(ssh_, config.c_str());
    // UserKnownHostsFile of the config, where it named one.
    char* value = nullptr;
    if (ssh_options_get(ssh_, SSH_OPTIONS_KNOWNHOSTS, &value) == SSH_OK && value) {
        knownHosts_ = value;
        ssh_string_free_char(value);
    }
    // The given user and port are set after the config is parsed, so they override it. The user is
    // then read back, which yields the config's user or libssh's default when none was given.
    if (!options.user.empty()) ssh_options_set(ssh_, SSH_OPTIONS_USER, options.user.c_str());
    if (options.port > 0) ssh_options_set(ssh_, SSH_OPTIONS_PORT, &options.port);
    value = nullptr;
    if (ssh_options_get(ssh_, SSH_OPTIONS_USER, &value) == SSH_OK && value) {
        resolved_.user = value;
        ssh_string_free_char(value);
    }
    // The host stays as given (a config alias resolves the same way again
    // for further connections); hostName_ is where it leads.
    hostName_ = options.host;
    value = nullptr;
    if (ssh_options_get(ssh_, SSH_OPTIONS_HOST, &value) == SSH_OK && value) {
        hostName_ = value;
        ssh_string_free_char(value);
    }
    // When libssh cannot report a port, 22 is used. Setting the port again makes the session and
    // resolved_ agree.
    unsigned int port = 22;
    if (ssh_options_get_port(ssh_, &port) != SSH_OK) port = 22;
    resolved_.port = static_cast<int>(port);
    const int portValue = resolved_.port;
    ssh_options_set(ssh_, SSH_OPTIONS_PORT, &portValue);
    // The timeout is turned into whole seconds, rounded up and at least 1: 0 ms gives 1 s and 2500
    // ms gives 3 s.
    long seconds = std::max(1, (timeoutMs_ + 999) / 1000);
    ssh_options_set(ssh_, SSH_OPTIONS_TIMEOUT, &seconds);
    // A host containing ':' (an IPv6 literal) is bracketed, e.g. "[::1]:22"; any other host gives
    // plain "host:2222".
    where_ = hostName_.find(':') != std::string::npos ? "[" + hostName_ + "]:" + std::to_string(resolved_.port)
                                                      : hostName_ + ":" + std::to_string(resolved_.port);
    return true;
}

bool SftpSession::ConnectSocket()
{
    int fd = -1;
    sockaddr_storage peer{};
    WaitHooks hooks;
    hooks.cancel = &cancel_;
    // The TCP connect honours the operation's deadline and cancel flag. Each failing outcome maps
    // to Refused or TimedOut with its own message.
    switch (ConnectTcp(hostName_, resolved_.port, deadline_, hooks, fd, peer)) {
    case TcpConnectEnd::Connected: break;
    case TcpConnectEnd::Unresolved: return Fail(FtpFailure::Refused, ftptext::kCannotResolve + hostName_);
    case TcpConnectEnd::Refused: return Fail(FtpFailure::Refused, sftptext::ConnectRefused(where_));
    case TcpConnectEnd::TimedOut:
        return Fail(FtpFailure::TimedOut, sftptext::NoAnswer(where_, (timeoutMs_ + 999) / 1000));
    }
    // libssh owns the socket from here and closes it with the session.
    socket_t socket = fd;
    ssh_options_set(ssh_, SSH_OPTIONS_FD, &socket);
    return true;
}

bool SftpSession::CheckHostKey()
{
    KeyHolder key;
    if (ssh_get_server_publickey(ssh_, &key.key) != SSH_OK)
        return Fail(FtpFailure::Protocol, sftptext::kSshFailed + std::string(ssh_get_error(ssh_)));
    const std::string fingerprint = Sha256Fingerprint(key.key);
    const std::string type = KeyTypeName(key.key);
    const std::string name = knownhosts::EntryName(hostName_, resolved_.port);
    // Only SSH_KNOWN_HOSTS_OK passes without further checks. A changed key, or a key of another
    // type, is refused with no question asked. A known_hosts error is a protocol failure. Every
    // other state is treated as unknown.
    const ssh_known_hosts_e state = ssh_session_is_known_server(ssh_);
    if (state == SSH_KNOWN_HOSTS_OK) return true;
    if (state == SSH_KNOWN_HOSTS_CHANGED || state == SSH_KNOWN_HOSTS_OTHER) {
        // Name the line that holds the old key: the same type first.
        const std::vector<knownhosts::Match> lines = knownhosts::Find(knownHosts_, name);
        const char* wire = ssh_key_type_to_char(ssh_key_type(key.key));
        int line = lines.empty() ? 0 : lines.front().line;
        for (const knownhosts::Match& m : lines)
            if (wire && m.keyType == wire) {
                line = m.line;
                break;
            }
        return Fail(FtpFailure::HostKeyChanged, sftptext::HostKeyChanged(name, type, fingerprint, knownHosts_, line));
    }
    if (state == SSH_KNOWN_HOSTS_ERROR)
        return Fail(FtpFailure::Protocol, sftptext::kSshFailed + std::string(ssh_get_error(ssh_)));
    // Unknown: a key this run accepted already, or the user's word.
    if (!fingerprint.empty() && fingerprint == resolved_.acceptedFingerprint) return true;
    // With no trust question set, the answer stays Cancel, so an unknown key is refused.
    TrustAnswer answer = TrustAnswer::Cancel;
    if (trust_) {
        TrustRequest request;
        request.kind = TrustKind::SshHostKey;
        request.subject = name;
        request.keyType = type;
        request.fingerprint = fingerprint;
        request.knownHosts = knownHosts_;
        answer = trust_->AskTrust(request);
        deadline_.Renew(); // the user may have taken a while
    }
    if (answer == TrustAnswer::Cancel)
        return Fail(FtpFailure::HostKeyUnknown, sftptext::UnknownHost(name, type, fingerprint));
    // Any accepting answer stores the fingerprint in resolved_, so parallel sessions built from
    // Resolved() take this key without asking. Only Always writes known_hosts, creating its folder
    // with mode 0700 first. A failed write is only reported, and the login goes on.
    resolved_.acceptedFingerprint = fingerprint;
    if (answer == TrustAnswer::Always) {
        const std::string folder = paths::FolderOf(knownHosts_);
        if (!folder.empty() && !paths::IsExistingFolder(folder)) ::mkdir(folder.c_str(), 0700);
        if (ssh_session_update_known_hosts(ssh_) != SSH_OK)
            Report(FtpLogKind::Error, sftptext::kKnownHostsWriteFailed + knownHosts_);
    }
    return true;
}

// The chosen key file, offered before anything else. False with the cause
// set when the file is missing or cannot be read; false without a cause
// when the server refused the key.
bool SftpSession::TryIdentityFile()
{
    const std::string& file = resolved_.identityFile;
    // Checking that the file exists comes first, so a missing file gets its own message rather
    // than "unreadable".
    if (::access(file.c_str(), F_OK) != 0) return Fail(FtpFailure::LocalFile, sftptext::KeyFileMissing(file));
    KeyHolder key;
    const char* passphrase = resolved_.passphrase.empty() ? nullptr : resolved_.passphrase.c_str();
    if (ssh_pki_import_privkey_file(file.c_str(), passphrase, nullptr, nullptr, &key.key) != SSH_OK) {
        // An encrypted key without its passphrase may still be in the agent.
        if (!passphrase && std::getenv("SSH_AUTH_SOCK")) return false;
        return Fail(FtpFailure::LocalFile, sftptext::KeyFileUnreadable(file));
    }
    Report(FtpLogKind::Command, "publickey " + file);
    // A key the server refuses gives false with failure_ still None.
    return ssh_userauth_publickey(ssh_, nullptr, key.key) == SSH_AUTH_SUCCESS;
}

bool SftpSession::Authenticate()
{
    // The "none" attempt lets a server admit the user with no credentials, and it makes the server
    // send the method list that ssh_userauth_list reads. SSH_AUTH_ERROR here means the connection
    // itself broke.
    int rc = ssh_userauth_none(ssh_, nullptr);
    if (rc == SSH_AUTH_SUCCESS) return true;
    if (rc == SSH_AUTH_ERROR) return Fail(FtpFailure::ServerClosed, sftptext::kSshFailed + std::string(ssh_get_error(ssh_)));
    int methods = ssh_userauth_list(ssh_, nullptr);
    // The list is read again on each test, so every test sees the methods the latest refusal left.
    auto offers = [&](int bit) { return (ssh_userauth_list(ssh_, nullptr) & bit) != 0; };
    if (offers(SSH_AUTH_METHOD_PUBLICKEY)) {
        if (!resolved_.identityFile.empty()) {
            if (TryIdentityFile()) return true;
            // A cause set by TryIdentityFile (the key file is missing or unreadable) ends the
            // login. No cause means the server refused the key, so the agent gets a try.
            if (failure_ != FtpFailure::None) return false;
            if (const char* socket = std::getenv("SSH_AUTH_SOCK"); socket && *socket) {
                Report(FtpLogKind::Command, "publickey (agent)");
                // The agent offers the chosen key first (its .pub beside it
                // names it); an agent full of other keys would use up the
                // server's tries before reaching it.
                std::unique_ptr<AgentOrder> order;
                KeyHolder pub;
                char* base64 = nullptr;
                // An AgentOrder is made only when the .pub beside the key can be imported and
                // exported. Otherwise libssh talks to the agent directly, in the agent's own
                // order.
                if (ssh_pki_import_pubkey_file((resolved_.identityFile + ".pub").c_str(), &pub.key) == SSH_OK
                    && ssh_pki_export_pubkey_base64(pub.key, &base64) == SSH_OK) {
                    order = std::make_unique<AgentOrder>(socket, knownhosts::Base64Decode(base64));
                    ssh_string_free_char(base64);
                    const int fd = order->TakeClientSocket();
                    if (fd >= 0) ssh_set_agent_socket(ssh_, fd);
                }
                if (ssh_userauth_agent(ssh_, nullptr) == SSH_AUTH_SUCCESS) return true;
            }
        } else {
            // The agent's keys, then IdentityFile of the config and ssh's
            // default key files.
            Report(FtpLogKind::Command, "publickey");
            const char* passphrase = resolved_.passphrase.empty() ? nullptr : resolved_.passphrase.c_str();
            if (ssh_userauth_publickey_auto(ssh_, nullptr, passphrase) == SSH_AUTH_SUCCESS) return true;
        }
    }
    // This is an else-if: when plain password login is offered and refused, keyboard-interactive
    // is not tried.
    if (!resolved_.password.empty() && offers(SSH_AUTH_METHOD_PASSWORD)) {
        Report(FtpLogKind::Command, "password");
        if (ssh_userauth_password(ssh_, nullptr, resolved_.password.c_str()) == SSH_AUTH_SUCCESS) return true;
    } else if (!resolved_.password.empty() && offers(SSH_AUTH_METHOD_INTERACTIVE)) {
        // Many hosts ask for the password through keyboard-interactive.
        Report(FtpLogKind::Command, "keyboard-interactive");
        rc = ssh_userauth_kbdint(ssh_, nullptr, nullptr);
        // At most five kbdint calls are made: the first plus four answer rounds. This keeps a
        // server that keeps asking from looping forever.
        for (int round = 0; rc == SSH_AUTH_INFO && round < 4; ++round) {
            const int prompts = ssh_userauth_kbdint_getnprompts(ssh_);
            for (int i = 0; i < prompts; ++i) {
                char echo = 0;
                ssh_userauth_kbdint_getprompt(ssh_, static_cast<unsigned>(i), &echo);
                // Only a hidden prompt gets the password; anything else an empty answer.
                ssh_userauth_kbdint_setanswer(ssh_, static_cast<unsigned>(i), echo ? "" : resolved_.password.c_str());
            }
            rc = ssh_userauth_kbdint(ssh_, nullptr, nullptr);
        }
        if (rc == SSH_AUTH_SUCCESS) return true;
    }
    // A server that hung up during the attempts is reported as closed. Otherwise the methods still
    // offered, e.g. "publickey,password", go into the refusal message and OfferedMethods().
    if (!ssh_is_connected(ssh_)) return Fail(FtpFailure::ServerClosed, ftptext::kServerClosed);
    methods = ssh_userauth_list(ssh_, nullptr);
    offeredMethods_ = MethodNames(methods);
    return Fail(FtpFailure::AuthRefused, sftptext::AuthRefused(resolved_.user, offeredMethods_));
}
