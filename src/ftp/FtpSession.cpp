#include "ftp/FtpSession.h"

#include "base/Ascii.h"
#include "base/Paths.h"
#include "ftp/DataAddress.h"
#include "ftp/FtpTexts.h"
#include "ftp/ListingParser.h"
#include "ftp/MlsdParser.h"
#include "ftp/Permissions.h"

#include <algorithm>

namespace {

// Sent as the password of an anonymous login (a word, an at sign, a word).
constexpr const char* kAnonymousPassword = "anon@example";

// Servers that insist on TLS say so in words, not in a code of their own
// (vsftpd: "530 ... must use encryption", pure-ftpd: "421 Sorry, cleartext
// sessions ... are not accepted").
bool SaysTlsRequired(int code, const std::string& text)
{
    if (code != 530 && code != 534 && code != 421 && code != 550) return false;
    const std::string lower = ascii::Lowered(text);
    for (const char* word : {"tls", "ssl", "encrypt", "cleartext", "secure"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

FtpSession::FtpSession() : control_([this](FtpLogKind kind, const std::string& text) { Report(kind, text); }) {}

FtpSession::~FtpSession()
{
    data_.Close();
    control_.Close();
}

WaitHooks FtpSession::Hooks(bool cancellable) const
{
    WaitHooks hooks;
    if (cancellable) hooks.cancel = &cancel_;
    return hooks;
}

void FtpSession::Report(FtpLogKind kind, const std::string& text)
{
    if (!listener_) return;
    try {
        switch (kind) {
        case FtpLogKind::Command: listener_->OnCommand(text); break;
        case FtpLogKind::Reply: listener_->OnReply(text); break;
        case FtpLogKind::ListingLine: listener_->OnListingLine(text); break;
        case FtpLogKind::Error: listener_->OnError(text); break;
        }
    } catch (...) {
        // The listener failed on this report; it may still take the error
        // (a second failure is dropped: the operation itself goes on).
        try {
            if (kind != FtpLogKind::Error) listener_->OnError(ftptext::kUnexpected);
        } catch (...) {
        }
    }
}

void FtpSession::Begin()
{
    deadline_ = Deadline(timeoutMs_);
    failure_ = FtpFailure::None;
    failureText_.clear();
}

// Records the cause (the first one of an operation wins) and reports the
// text when there is one. Always false, so a failing step reads
// "return Fail(...)".
bool FtpSession::Fail(FtpFailure cause, const std::string& text)
{
    if (!text.empty()) Report(FtpLogKind::Error, text);
    if (failure_ == FtpFailure::None) {
        failure_ = cause;
        // A refusal without a text of its own is explained by the reply.
        failureText_ = !text.empty() ? text : cause == FtpFailure::Refused ? control_.ReplyText() : std::string();
    }
    return false;
}

bool FtpSession::RequireConnected()
{
    return connected_ || Fail(FtpFailure::NotConnected, ftptext::kNotConnected);
}

void FtpSession::HandleServerClose()
{
    Report(FtpLogKind::Reply, ftptext::kServerClosed);
    control_.Close();
    data_.Close();
    failure_ = FtpFailure::ServerClosed;
    failureText_ = ftptext::kServerClosed;
    const bool wasConnected = connected_;
    connected_ = false;
    if (wasConnected && listener_) listener_->OnDisconnected();
}

// A server that breaks a bound, or answers too late, is out of step with
// us: a late reply would be taken for the answer to the next command. The
// only safe way on is a fresh connection.
void FtpSession::DropControl(const std::string& error, FtpFailure cause)
{
    Report(FtpLogKind::Error, error);
    control_.Close();
    data_.Close();
    failure_ = cause;
    failureText_ = error;
    const bool wasConnected = connected_;
    connected_ = false;
    if (wasConnected && listener_) listener_->OnDisconnected();
}

bool FtpSession::Send(const std::string& line)
{
    const ControlChannel::SendEnd sent = control_.Send(line, deadline_, Hooks(loggingIn_));
    if (loggingIn_ && cancel_.load()) return Fail(FtpFailure::Cancelled);
    switch (sent) {
    case ControlChannel::SendEnd::Sent: return true;
    case ControlChannel::SendEnd::LineBreak: return Fail(FtpFailure::Protocol, ftptext::kLineBreakInCommand);
    case ControlChannel::SendEnd::TooLong: return Fail(FtpFailure::Protocol, ftptext::kCommandTooLong);
    case ControlChannel::SendEnd::Failed: break;
    }
    return Fail(FtpFailure::ServerClosed, ftptext::kCannotSend);
}

int FtpSession::Read()
{
    ControlChannel::ReadEnd end = ControlChannel::ReadEnd::Complete;
    const int code = control_.ReadReply(deadline_, Hooks(loggingIn_), end);
    if (loggingIn_ && cancel_.load()) {
        Fail(FtpFailure::Cancelled);
        return 0;
    }
    switch (end) {
    case ControlChannel::ReadEnd::Complete: break;
    case ControlChannel::ReadEnd::TimedOut:
        if (control_.IsOpen()) DropControl(ftptext::kReplyTimedOut, FtpFailure::TimedOut);
        break;
    case ControlChannel::ReadEnd::Closed:
        if (control_.IsOpen()) HandleServerClose();
        break;
    case ControlChannel::ReadEnd::TooLong: DropControl(ftptext::kReplyTooLong, FtpFailure::Protocol); break;
    }
    return code;
}

int FtpSession::Command(const std::string& line)
{
    return Send(line) ? Read() : 0;
}

int FtpSession::ReadReply()
{
    Begin();
    return Read();
}

bool FtpSession::SendCommand(const std::string& line)
{
    Begin();
    return Send(line);
}

bool FtpSession::Login(const std::string& host, const std::string& user, const std::string& password, int port,
                       bool passive)
{
    FtpConnectOptions options;
    options.host = host;
    options.user = user;
    options.password = password;
    options.port = port;
    options.passive = passive;
    return Login(options);
}

bool FtpSession::Login(const FtpConnectOptions& options)
{
    if (connected_) Logout();
    // One deadline covers the connect, the greeting, TLS and the login.
    Begin();
    control_.ClearReply();
    passiveHost_.clear();
    passivePort_ = -1;
    cursor_ = 0;
    features_ = {};
    secureData_ = false;
    currentType_ = 0;
    listOptionRefused_ = epsvRefused_ = eprtRefused_ = false;
    tls_.reset();
    alwaysTrusted_.clear();
    if (options.user.empty() && !options.password.empty()) return Fail(FtpFailure::Refused, ftptext::kBadUser);
    // Every wait of the login gives way to a cancel: a server that takes the
    // connection and then says nothing, at any step, must not hold 切断 up
    // until the time-out.
    loggingIn_ = true;
    const bool loggedIn = LoginSteps(options);
    loggingIn_ = false;
    if (!loggedIn) {
        control_.Close();
        tls_.reset();
        secureData_ = false;
        return false;
    }
    connected_ = true;
    DetectSystem(true);
    if (connected_) ReadFeatures();
    if (listener_ && connected_) listener_->OnConnected();
    return connected_;
}

bool FtpSession::LoginSteps(const FtpConnectOptions& options)
{
    const std::string where = HostPortText(options.host, options.port);
    if (options.port <= 0 || options.port > 65535)
        return Fail(FtpFailure::Refused, ftptext::kConnectRefused + where);
    const ControlChannel::ConnectEnd connected = control_.Connect(options.host, options.port, deadline_, Hooks(true));
    if (cancel_.load()) return Fail(FtpFailure::Cancelled);
    switch (connected) {
    case ControlChannel::ConnectEnd::Connected: break;
    case ControlChannel::ConnectEnd::Unresolved: return Fail(FtpFailure::Refused, ftptext::kCannotResolve + options.host);
    case ControlChannel::ConnectEnd::Refused: return Fail(FtpFailure::Refused, ftptext::kConnectRefused + where);
    case ControlChannel::ConnectEnd::TimedOut: return Fail(FtpFailure::TimedOut, ftptext::kConnectTimedOut + where);
    }
    passive_ = options.passive;

    // The greeting; 120 means "ready in a moment", and the real one follows.
    int code = 0;
    ControlChannel::ReadEnd end = ControlChannel::ReadEnd::Complete;
    do code = control_.ReadReply(deadline_, Hooks(true), end);
    while (code == 120 && end == ControlChannel::ReadEnd::Complete);
    if (cancel_.load()) return Fail(FtpFailure::Cancelled);
    if (end == ControlChannel::ReadEnd::TimedOut)
        return Fail(FtpFailure::TimedOut, ftptext::NoGreeting((timeoutMs_ + 999) / 1000));
    if (end == ControlChannel::ReadEnd::TooLong) return Fail(FtpFailure::Protocol, ftptext::kReplyTooLong);
    if (code < 200 || code >= 300) {
        if (SaysTlsRequired(code, control_.ReplyText()))
            return Fail(FtpFailure::Tls, ftptext::kServerRequiresTls);
        if (end == ControlChannel::ReadEnd::Closed) Report(FtpLogKind::Reply, ftptext::kServerClosed);
        return Fail(end == ControlChannel::ReadEnd::Closed ? FtpFailure::ServerClosed : FtpFailure::Refused,
                    ftptext::kCannotConnect);
    }

    if (options.security == FtpSecurity::ExplicitTls && !StartTls(options)) return false;

    code = Command("USER " + (options.user.empty() ? std::string("anonymous") : options.user));
    if (code == 331) code = Command("PASS " + (options.password.empty() ? std::string(kAnonymousPassword) : options.password));
    if (code != 230) {
        if (failure_ != FtpFailure::None) return false; // timed out or closed: already said
        if (options.security == FtpSecurity::Plain && SaysTlsRequired(code, control_.ReplyText()))
            return Fail(FtpFailure::Tls, ftptext::kServerRequiresTls);
        return Fail(FtpFailure::Refused, ftptext::kLoginFailed);
    }
    if (options.security == FtpSecurity::ExplicitTls) {
        // Data connections are protected too; a server that will not is not
        // used in the clear behind the user's back.
        if (Command("PBSZ 0") != 200 || Command("PROT P") != 200) {
            if (failure_ != FtpFailure::None) return false;
            return Fail(FtpFailure::Tls, ftptext::kTlsProtRefused);
        }
        secureData_ = true;
    }
    return true;
}

bool FtpSession::StartTls(const FtpConnectOptions& options)
{
    tls_ = std::make_unique<TlsClient>();
    std::string error;
    if (!tls_->Init(options.trust, error)) return Fail(FtpFailure::Tls, ftptext::kTlsSetupFailed + error);
    if (Command("AUTH TLS") != 234) {
        if (failure_ != FtpFailure::None) return false;
        return Fail(FtpFailure::Tls, ftptext::kTlsNotOffered);
    }
    const TlsOutcome outcome = control_.StartTls(*tls_, options.host, deadline_, Hooks(true));
    if (cancel_.load()) return Fail(FtpFailure::Cancelled);
    const std::string fingerprint = " SHA-256: " + tls_->Fingerprint();
    switch (outcome) {
    case TlsOutcome::Ok: return true;
    case TlsOutcome::Untrusted:
        if (AskTrust(options)) return true;
        return Fail(FtpFailure::Tls, std::string(ftptext::kCertificateUntrusted) + " (" + tls_->Detail() + ")" + fingerprint);
    case TlsOutcome::PinMismatch: return Fail(FtpFailure::Tls, ftptext::kCertificatePinMismatch + fingerprint);
    case TlsOutcome::TimedOut: return Fail(FtpFailure::TimedOut, ftptext::kTlsFailed);
    default: break;
    }
    const std::string detail = tls_->Detail().empty() ? std::string() : " (" + tls_->Detail() + ")";
    return Fail(FtpFailure::Tls, ftptext::kTlsFailed + detail);
}

// The store rejected the certificate: the user decides, told whether the
// account trusted another certificate before.
bool FtpSession::AskTrust(const FtpConnectOptions& options)
{
    if (!trust_ || !options.trust.pinSha256.empty()) return false;
    const CertificateInfo& cert = tls_->Certificate();
    TrustRequest request;
    request.kind = TrustKind::TlsCertificate;
    request.subject = cert.subject;
    request.issuer = cert.issuer;
    request.validFrom = cert.validFrom;
    request.validUntil = cert.validUntil;
    request.fingerprint = tls_->Fingerprint();
    request.reason = tls_->Detail();
    request.changed = !options.trust.trustedSha256.empty();
    const TrustAnswer answer = trust_->AskTrust(request);
    deadline_.Renew(); // the user may have taken a while
    if (answer == TrustAnswer::Cancel) return false;
    if (answer == TrustAnswer::Always) alwaysTrusted_ = tls_->Fingerprint();
    return true;
}

void FtpSession::ReadFeatures()
{
    features_ = {};
    if (Command("FEAT") != 211) return;
    std::string mlstFacts;
    std::size_t start = 0;
    const std::string& text = control_.ReplyText();
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(' ');
        if (first != 1) continue; // feature lines start with one blank
        std::string word = line.substr(1, line.find(' ', 1) == std::string::npos ? std::string::npos : line.find(' ', 1) - 1);
        for (char& c : word)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (word == "MLST") {
            features_.mlsd = true;
            mlstFacts = line.size() > 6 ? ascii::Lowered(line.substr(6)) : std::string();
        }
        else if (word == "MDTM") features_.mdtm = true;
        else if (word == "MFMT") features_.mfmt = true;
        else if (word == "SIZE") features_.size = true;
        else if (word == "EPSV") features_.epsv = true;
        else if (word == "EPRT") features_.eprt = true;
    }
    // MLSD shows the facts marked "*"; the mode and owner fill the FTP page's
    // attribute and owner columns, so ask for them where they are offered.
    std::string wanted;
    bool missing = false;
    for (const std::string fact : {"type", "size", "modify", "unix.mode", "unix.ownername", "unix.owner", "unix.uid"}) {
        const std::size_t at = mlstFacts.find(fact);
        if (at == std::string::npos || (at > 0 && mlstFacts[at - 1] != ';')) continue;
        const std::size_t after = at + fact.size();
        if (after < mlstFacts.size() && mlstFacts[after] != '*' && mlstFacts[after] != ';') continue;
        wanted += fact + ";";
        if (after >= mlstFacts.size() || mlstFacts[after] != '*') missing = true;
    }
    if (missing) Command("OPTS MLST " + wanted);
}

bool FtpSession::Logout()
{
    if (!connected_) {
        control_.Close();
        return true;
    }
    Begin();
    if (Send("QUIT")) Read();
    control_.Close();
    data_.Close();
    if (connected_) {
        connected_ = false;
        if (listener_) listener_->OnDisconnected();
    }
    failure_ = FtpFailure::None;
    return true;
}

bool FtpSession::PollServerClose()
{
    if (!control_.IsOpen() || !control_.PeerClosed()) return false;
    HandleServerClose();
    return true;
}

bool FtpSession::GetCurrentDir(std::string& dir)
{
    Begin();
    if (!RequireConnected()) return false;
    if (Command("PWD") != 257) return Fail(FtpFailure::Refused);
    const std::string& text = control_.ReplyText();
    const std::size_t open = text.find('"');
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) return Fail(FtpFailure::Protocol);
    dir = text.substr(open + 1, close - open - 1);
    return true;
}

bool FtpSession::ChangeDir(const std::string& path)
{
    Begin();
    return RequireConnected() && (Command("CWD " + (path.empty() ? std::string("/") : path)) == 250 || Fail(FtpFailure::Refused));
}

bool FtpSession::MakeDir(const std::string& path)
{
    Begin();
    if (!RequireConnected()) return false;
    const int code = Command("MKD " + path);
    return code == 257 || code == 250 || Fail(FtpFailure::Refused);
}

bool FtpSession::Rename(const std::string& oldName, const std::string& newName)
{
    Begin();
    return RequireConnected()
        && ((Command("RNFR " + oldName) == 350 && Command("RNTO " + newName) == 250) || Fail(FtpFailure::Refused));
}

bool FtpSession::DeleteFile(const std::string& path)
{
    Begin();
    return RequireConnected() && (Command("DELE " + path) == 250 || Fail(FtpFailure::Refused));
}

bool FtpSession::RemoveDir(const std::string& path, bool recursive)
{
    Begin();
    if (!RequireConnected()) return false;
    if (recursive) return RemoveDirTree(path, 0);
    return Command("RMD " + path) == 250 || Fail(FtpFailure::Refused);
}

bool FtpSession::Chmod(const std::string& name, unsigned mode)
{
    const int code = SendRaw(permissions::ChmodCommand(mode, name));
    return code >= 200 && code < 300;
}

bool FtpSession::RemoveDirTree(const std::string& path, int depth)
{
    if (depth >= kMaxRemoveDepth) return Fail(FtpFailure::Protocol, ftptext::kTooDeep);
    // Some servers' MLSD follows links and shows a link to a folder as a
    // folder. DELE removes such a link and only the link, and fails on a real
    // folder, so it is tried first: the link's target is never emptied.
    if (features_.mlsd && Command("DELE " + path) == 250) return true;
    if (!connected_) return false;
    std::string saved;
    if (!GetCurrentDir(saved) || !ChangeDir(path)) return false;
    std::vector<std::string> folders;
    if (List()) {
        // Copied: the removals of the subfolders list again.
        const std::vector<FtpDirEntry> entries = entries_;
        for (const FtpDirEntry& entry : entries) {
            if (entry.name == "." || entry.name == "..") continue;
            // A listed name must stay inside the folder being removed.
            if (!paths::IsSafeComponent(entry.name)) return Fail(FtpFailure::Protocol, ftptext::kUnsafeName + entry.name);
            // A link is removed itself; following it would empty its target.
            if (entry.IsDirectory() && !entry.IsLink())
                folders.push_back(entry.name);
            else if (!DeleteFile(entry.name))
                return false;
        }
    } else if (!lastListEmpty_) {
        return false;
    }
    for (const std::string& folder : folders)
        if (!RemoveDirTree(folder, depth + 1)) return false;
    if (!ChangeDir(saved)) return false;
    Begin();
    return Command("RMD " + path) == 250 || Fail(FtpFailure::Refused);
}

int FtpSession::SendRaw(const std::string& command)
{
    Begin();
    if (!RequireConnected()) return 0;
    currentType_ = 0; // a raw command may change it
    const int code = Command(command);
    if (code < 100 || code >= 400) Fail(FtpFailure::Refused);
    return code;
}

bool FtpSession::SetType(char letter)
{
    Begin();
    return SetTypeStep(letter);
}

bool FtpSession::SetTypeStep(char letter)
{
    if (!RequireConnected()) return false;
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter != 'A' && letter != 'E' && letter != 'I') return Fail(FtpFailure::Protocol, ftptext::kBadType);
    currentType_ = 0;
    if (Command(std::string("TYPE ") + letter) != 200) return Fail(FtpFailure::Refused);
    currentType_ = letter;
    return true;
}

// Transfers send TYPE only when it changes: a publish of many small files
// would otherwise spend one round trip of every few on it.
bool FtpSession::EnsureType(char letter)
{
    return (connected_ && currentType_ == letter) || SetTypeStep(letter);
}

bool FtpSession::DetectSystem(bool unixStyleWanted)
{
    Begin();
    if (!RequireConnected()) return false;
    systemType_.clear();
    if (Command("SYST") != 215) {
        systemType_ = "UNIX";
        return connected_;
    }
    const std::string& text = control_.ReplyText();
    const std::size_t first = text.find(' ');
    if (first != std::string::npos) {
        const std::size_t second = text.find(' ', first + 1);
        systemType_ = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    // The server's MS-DOS-style listing is toggled by SITE DIRSTYLE, whose
    // reply says the state it left; switch back when it left the wrong one.
    if (systemType_ == "Windows_NT" && Command("SITE DIRSTYLE") == 200) {
        const bool on = control_.ReplyText().find("is on") != std::string::npos;
        const bool off = control_.ReplyText().find("is off") != std::string::npos;
        if ((unixStyleWanted && on) || (!unixStyleWanted && off)) Command("SITE DIRSTYLE");
    }
    return connected_;
}

std::optional<std::int64_t> FtpSession::ModificationTime(const std::string& name)
{
    Begin();
    if (!RequireConnected()) return std::nullopt;
    std::int64_t time = 0;
    if (Command("MDTM " + name) != 213 || control_.ReplyText().size() < 4
        || !ParseFtpTimeVal(std::string_view(control_.ReplyText()).substr(4), time)) {
        Fail(FtpFailure::Refused);
        return std::nullopt;
    }
    return time;
}

bool FtpSession::SetModificationTime(const std::string& name, std::int64_t time)
{
    Begin();
    if (!RequireConnected()) return false;
    if (!features_.mfmt) return Fail(FtpFailure::Refused);
    return Command("MFMT " + FormatFtpTimeVal(time) + " " + name) == 213 || Fail(FtpFailure::Refused);
}

bool FtpSession::StatFile(const std::string& name, RemoteFileStat& out)
{
    out = RemoteFileStat{};
    Begin();
    if (!RequireConnected()) return false;
    // SIZE counts bytes only in image type; a refusal (550) means no such
    // file, or none the server will size.
    if (features_.size) {
        if (!EnsureType('I')) return false;
        if (Command("SIZE " + name) == 213 && control_.ReplyText().size() > 4) {
            const std::string& text = control_.ReplyText();
            const std::string digits = text.substr(4, text.find_first_not_of("0123456789", 4) - 4);
            if (!digits.empty() && digits.size() < 19) out.size = std::stoll(digits);
        }
        if (!connected_) return false;
    }
    if (features_.mdtm) {
        std::int64_t time = 0;
        if (Command("MDTM " + name) == 213 && control_.ReplyText().size() > 4
            && ParseFtpTimeVal(std::string_view(control_.ReplyText()).substr(4), time))
            out.time = time;
        if (!connected_) return false;
    }
    out.exists = out.size >= 0 || out.time >= 0;
    failure_ = FtpFailure::None;
    return true;
}
