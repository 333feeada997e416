// The SFTP version 3 messages this client sends and reads, as bytes: builders
// for requests and a bounded reader for replies (status, handle, data, name
// and attribute replies). Pure; any thread. Everything read here comes from
// the server, so every length is checked against what is left.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sftp {

enum Type : std::uint8_t {
    kInit = 1, kVersion = 2, kOpen = 3, kClose = 4, kRead = 5, kWrite = 6, kLstat = 7, kFstat = 8,
    kSetstat = 9, kFsetstat = 10, kOpendir = 11, kReaddir = 12, kRemove = 13, kMkdir = 14, kRmdir = 15,
    kRealpath = 16, kStat = 17, kRename = 18, kReadlink = 19, kSymlink = 20,
    kStatus = 101, kHandle = 102, kData = 103, kName = 104, kAttrs = 105, kExtended = 200, kExtendedReply = 201,
};

enum Status : std::uint32_t {
    kOk = 0, kEof = 1, kNoSuchFile = 2, kPermissionDenied = 3, kFailure = 4, kBadMessage = 5,
    kNoConnection = 6, kConnectionLost = 7, kOpUnsupported = 8,
};

// Open flags.
constexpr std::uint32_t kOpenRead = 0x01, kOpenWrite = 0x02, kOpenCreate = 0x08, kOpenTruncate = 0x10,
                        kOpenExclusive = 0x20;
// Attribute flags.
constexpr std::uint32_t kAttrSize = 0x01, kAttrUidGid = 0x02, kAttrPermissions = 0x04, kAttrTimes = 0x08,
                        kAttrExtended = 0x80000000u;
// The file type bits of the permissions field (as in stat's st_mode).
constexpr std::uint32_t kTypeMask = 0170000, kTypeDirectory = 0040000, kTypeLink = 0120000, kTypeRegular = 0100000;

// The largest message this client accepts: OpenSSH's own bound, plus room.
constexpr std::uint32_t kMaxMessage = 256 * 1024 + 1024;

struct Attributes {
    std::uint32_t flags = 0;
    std::uint64_t size = 0;
    std::uint32_t uid = 0, gid = 0;
    std::uint32_t permissions = 0;
    std::uint32_t atime = 0, mtime = 0;

    bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }
    bool IsDirectory() const { return Has(kAttrPermissions) && (permissions & kTypeMask) == kTypeDirectory; }
    bool IsLink() const { return Has(kAttrPermissions) && (permissions & kTypeMask) == kTypeLink; }
};

struct NameEntry {
    std::string name;
    std::string longname; // "ls -l" form of the server; may be empty
    Attributes attributes;
};

// Builds one request: length, type, id, then the fields in order.
class Request {
public:
    Request(Type type, std::uint32_t id);
    Request& U32(std::uint32_t value);
    Request& U64(std::uint64_t value);
    Request& String(std::string_view value);
    Request& Attrs(const Attributes& attributes);
    // The finished message, its length in front.
    std::string& Bytes();

private:
    std::string bytes_;
};

// The INIT message (it has no id).
std::string InitMessage();

// Reads the fields of one message body (the type byte already taken off).
class Reader {
public:
    explicit Reader(std::string_view body) : rest_(body) {}
    bool U8(std::uint8_t& value);
    bool U32(std::uint32_t& value);
    bool U64(std::uint64_t& value);
    bool String(std::string_view& value);
    bool Attrs(Attributes& attributes);
    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }

private:
    std::string_view rest_;
};

// One reply: its type, the request id it answers and what follows.
struct Reply {
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    std::string_view body;
};
// Splits a whole message body (after the length) into type, id and the rest.
bool ParseReply(std::string_view message, Reply& out);

struct StatusReply {
    std::uint32_t code = kFailure;
    std::string message;
};
bool ParseStatus(std::string_view body, StatusReply& out);
// A NAME reply: at most `limit` entries are accepted.
bool ParseNames(std::string_view body, std::vector<NameEntry>& out, std::size_t limit);
// The VERSION reply: the version and the extension names with their data.
bool ParseVersion(std::string_view body, std::uint32_t& version,
                  std::vector<std::pair<std::string, std::string>>& extensions);

// The owner column of a longname ("-rw-r--r--  1 alice staff 5 ...");
// empty when the line has not that form.
std::string OwnerFromLongname(std::string_view longname);

} // namespace sftp
