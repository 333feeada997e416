// FtpSession: data connections (passive and active, IPv4 and IPv6, TLS) and
// directory listings.
#include "ftp/FtpSession.h"

#include "base/Ascii.h"
#include "ftp/DataAddress.h"
#include "ftp/FtpTexts.h"
#include "ftp/ListingParser.h"
#include "ftp/MlsdParser.h"

#include <algorithm>
#include <unordered_map>
#include <netinet/in.h>

namespace {

bool StartsWithTotal(const std::string& line)
{
    return ascii::StartsWithNoCase(line, "total");
}

// A real IPv6 peer needs EPSV/EPRT; PASV and PORT can only name IPv4.
bool IsV6(const sockaddr_storage& address)
{
    return address.ss_family == AF_INET6
        && !IN6_IS_ADDR_V4MAPPED(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

} // namespace

bool FtpSession::OpenDataConnection()
{
    Begin();
    return OpenData();
}

bool FtpSession::OpenData()
{
    data_.Close();
    return passive_ ? OpenPassive() : OpenActive();
}

bool FtpSession::OpenPassive()
{
    const bool v6 = IsV6(control_.Peer());
    if (v6 || (features_.epsv && !epsvRefused_)) {
        const int code = Command("EPSV");
        if (code == 229) {
            const std::optional<int> port = ParseEpsvReply(control_.ReplyText());
            if (!port) return Fail(FtpFailure::Protocol, ftptext::kBadEpsv);
            passiveHost_.clear();
            passivePort_ = *port;
            return ConnectPassive(*port);
        }
        if (!connected_ || v6) return Fail(FtpFailure::Refused);
        epsvRefused_ = true; // an IPv4 server without EPSV: PASV from now on
    }
    if (Command("PASV") != 227) return Fail(FtpFailure::Refused);
    const std::optional<PasvTarget> target = ParsePasvReply(control_.ReplyText());
    if (!target) return Fail(FtpFailure::Protocol, ftptext::kBadPasv);
    passiveHost_ = target->host;
    passivePort_ = target->port;
    return ConnectPassive(target->port);
}

// The address in a PASV reply is not trusted (it could aim the connection at
// any host): the data connection goes to the server we talk to.
bool FtpSession::ConnectPassive(int port)
{
    switch (data_.Connect(control_.Peer(), port, deadline_, Hooks(false))) {
    case WaitResult::Ready: return true;
    case WaitResult::TimedOut: return Fail(FtpFailure::TimedOut, ftptext::kDataConnectFailed);
    default: break;
    }
    return Fail(FtpFailure::Refused, ftptext::kDataConnectFailed);
}

bool FtpSession::OpenActive()
{
    sockaddr_storage address{};
    if (!data_.Listen(control_.Local(), address)) return Fail(FtpFailure::Refused, ftptext::kDataListenFailed);
    const bool v6 = IsV6(control_.Peer());
    if (v6 || (features_.eprt && !eprtRefused_)) {
        if (Command("EPRT " + EprtArgument(address)) == 200) return true;
        if (!connected_ || v6) {
            data_.Close();
            return Fail(FtpFailure::Refused);
        }
        eprtRefused_ = true;
    }
    if (Command("PORT " + PortArgument(address)) != 200) {
        data_.Close();
        return Fail(FtpFailure::Refused);
    }
    return true;
}

bool FtpSession::AcceptDataConnection()
{
    switch (data_.Accept(control_.Peer(), deadline_, Hooks(false))) {
    case WaitResult::Ready: return true;
    case WaitResult::TimedOut: return Fail(FtpFailure::TimedOut, ftptext::kDataConnectFailed);
    default: break;
    }
    return Fail(FtpFailure::Refused, ftptext::kDataConnectFailed);
}

bool FtpSession::SecureDataConnection()
{
    if (!secureData_) return true;
    switch (data_.Secure(*tls_, deadline_, Hooks(false))) {
    case TlsOutcome::Ok: return true;
    case TlsOutcome::TimedOut: return Fail(FtpFailure::TimedOut, ftptext::kTlsFailed);
    case TlsOutcome::CertificateChanged: return Fail(FtpFailure::Tls, ftptext::kDataCertificateChanged);
    default: break;
    }
    const std::string detail = tls_->Detail().empty() ? std::string() : " (" + tls_->Detail() + ")";
    return Fail(FtpFailure::Tls, ftptext::kTlsFailed + detail);
}

void FtpSession::CloseDataConnection()
{
    if (data_.IsOpen()) {
        data_.Close();
        passiveHost_.clear();
        passivePort_ = -1;
    }
}

// Sends the command that starts a transfer on the data connection and waits
// for the server to begin it: 150, or 125 when a (passive) data connection is
// already open, which means the same. In active mode the server's data
// connection is accepted then; under TLS the handshake follows. On failure
// the data connection is closed.
bool FtpSession::StartDataTransfer(const std::string& command)
{
    refusedAtStart_ = false;
    const int code = Command(command);
    if (code != 125 && code != 150) {
        CloseDataConnection();
        refusedAtStart_ = connected_ && code >= 400;
        return Fail(FtpFailure::Refused);
    }
    if ((!passive_ && !AcceptDataConnection()) || !SecureDataConnection()) {
        // The server still answers the command; read it so the next one is in step.
        FinishTransfer(false);
        return false;
    }
    return true;
}

// Records why the data phase stopped; false.
bool FtpSession::DataFailed(StreamStatus status)
{
    switch (status) {
    case StreamStatus::TimedOut: return Fail(FtpFailure::TimedOut, ftptext::kTransferTimedOut);
    case StreamStatus::Cancelled: return Fail(FtpFailure::Cancelled);
    default: break;
    }
    return Fail(FtpFailure::Refused);
}

// The server's closing reply is judged: a transfer the server aborted (426,
// 451, 452 ...) is not a success even though our side of it went through.
bool FtpSession::FinishTransfer(bool ok)
{
    CloseDataConnection();
    // A transfer that stalled has used up its deadline, and a cancelled one
    // ends as soon as its caller needs (SetCancelGrace): the closing reply
    // gets a grace, and a server silent after it is dropped.
    if (failure_ == FtpFailure::Cancelled)
        deadline_ = Deadline(std::min(timeoutMs_, cancelGraceMs_.load()));
    else if (deadline_.Passed())
        deadline_ = Deadline(std::min(timeoutMs_, kCancelGraceMs));
    const int code = Read();
    if (code >= 200 && code < 300) return ok;
    return Fail(FtpFailure::Refused);
}

bool FtpSession::List(const std::string& argument)
{
    Begin();
    lastListEmpty_ = false;
    if (!RequireConnected()) return false;
    const bool everything = argument.empty() || argument == "-a";
    if (everything && features_.mlsd) {
        if (!ListWith("MLSD", true)) return false;
        if (ownerNames_) TakeOwnerNames();
        return true;
    }
    if (everything && !listOptionRefused_) {
        if (ListWith("LIST -a", false) || lastListEmpty_) return !lastListEmpty_;
        // A server that takes "-a" for a name refuses it before any data
        // moves; it then gets plain LIST from now on.
        if (!refusedAtStart_) return false;
        listOptionRefused_ = true;
        Begin();
    }
    return ListWith(everything ? std::string("LIST") : "LIST " + argument, false);
}

void FtpSession::TakeOwnerNames()
{
    const auto isNumber = [](const std::string& owner) {
        return !owner.empty() && std::all_of(owner.begin(), owner.end(), ascii::IsDigit);
    };
    if (!std::any_of(entries_.begin(), entries_.end(), [&](const FtpDirEntry& e) { return isNumber(e.owner); })) return;
    std::vector<FtpDirEntry> machine = std::move(entries_);
    // The machine listing stays whatever this one gives: a server that
    // refuses it, or lists nothing, leaves the numbers.
    if (ListWith(listOptionRefused_ ? std::string("LIST") : std::string("LIST -a"), false)) {
        std::unordered_map<std::string, std::string> names;
        for (FtpDirEntry& e : entries_)
            if (!e.owner.empty() && !isNumber(e.owner)) names.emplace(e.name, std::move(e.owner));
        for (FtpDirEntry& e : machine)
            if (const auto it = names.find(e.name); it != names.end() && isNumber(e.owner)) e.owner = it->second;
    }
    entries_ = std::move(machine);
    cursor_ = 0;
    lastListEmpty_ = false;
}

bool FtpSession::ListWith(const std::string& command, bool machine)
{
    entries_.clear();
    cursor_ = 0;
    if (!EnsureType('A') || !OpenData() || !StartDataTransfer(command)) return false;
    const ListingEnd end = ReadListing(machine);
    if (!FinishTransfer(end == ListingEnd::Done)) {
        if (end == ListingEnd::Done && connected_) Report(FtpLogKind::Error, ftptext::kListingRefused);
        entries_.clear();
        return false;
    }
    if (entries_.empty()) {
        lastListEmpty_ = true;
        Report(FtpLogKind::Error, ftptext::kNoFiles);
        return false;
    }
    return true;
}

FtpSession::ListingEnd FtpSession::ReadListing(bool machine)
{
    const std::time_t now = clock_ ? clock_() : std::time(nullptr);
    std::string pending;
    char buffer[kBlockSize];
    while (true) {
        std::size_t got = 0;
        const StreamStatus status = data_.Read(buffer, sizeof buffer, got, deadline_, Hooks(false));
        if (status == StreamStatus::End) return ListingEnd::Done; // an unended last line is dropped
        if (status == StreamStatus::TimedOut) {
            Fail(FtpFailure::TimedOut, ftptext::kTransferTimedOut);
            return ListingEnd::Failed;
        }
        if (status != StreamStatus::Ok) {
            Report(FtpLogKind::Error, ftptext::kReceiveError);
            return ListingEnd::Done;
        }
        deadline_.Renew();
        pending.append(buffer, got);
        std::size_t start = 0;
        // CR LF ends a line, and so does a bare LF: some servers send those.
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = pending.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || (!machine && StartsWithTotal(line))) continue;
            if (entries_.size() >= kMaxListingEntries) {
                Fail(FtpFailure::Protocol, ftptext::kListingTooLarge);
                return ListingEnd::Failed;
            }
            Report(FtpLogKind::ListingLine, line);
            std::optional<FtpDirEntry> entry = machine ? ParseMlsdLine(line) : ParseListingLine(line, now);
            // "LIST -a" shows the folder itself and its parent; nobody wants them.
            if (entry && entry->name != "." && entry->name != "..") entries_.push_back(std::move(*entry));
        }
        pending.erase(0, start);
        if (pending.size() > kMaxLineLength) {
            Fail(FtpFailure::Protocol, ftptext::kListingLineTooLong);
            return ListingEnd::Failed;
        }
    }
}

bool FtpSession::NextEntry(FtpDirEntry& out)
{
    if (cursor_ >= entries_.size()) return false;
    out = entries_[cursor_++];
    return cursor_ < entries_.size();
}
