/*
 * Encodes SFTP requests and decodes replies in big-endian wire form. A Request starts with a
 * length placeholder, a type byte and an id, takes fields through chained calls, and gets its
 * length filled in by Bytes. Reader takes values off the front of a view and returns false when
 * too few bytes remain. The parse functions build on Reader, and OwnerFromLongname picks the owner
 * column out of a listing line.
 */
#include "ftp/SftpWire.h"

namespace sftp {

namespace {

void PutU32(std::string& out, std::uint32_t v)
{
    // Most significant byte first: 0x01020304 is written as 01 02 03 04.
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

} // namespace

Request::Request(Type type, std::uint32_t id)
{
    // Four zero bytes hold room for the length, which is known only once every field is appended.
    bytes_.assign(4, '\0');
    bytes_.push_back(static_cast<char>(type));
    PutU32(bytes_, id);
}

Request& Request::U32(std::uint32_t value)
{
    PutU32(bytes_, value);
    return *this;
}

Request& Request::U64(std::uint64_t value)
{
    PutU32(bytes_, static_cast<std::uint32_t>(value >> 32));
    PutU32(bytes_, static_cast<std::uint32_t>(value));
    return *this;
}

Request& Request::String(std::string_view value)
{
    PutU32(bytes_, static_cast<std::uint32_t>(value.size()));
    bytes_.append(value);
    return *this;
}

Request& Request::Attrs(const Attributes& a)
{
    // Only these four attribute kinds are sent; an extended bit set by the caller is dropped.
    const std::uint32_t flags = a.flags & (kAttrSize | kAttrUidGid | kAttrPermissions | kAttrTimes);
    U32(flags);
    if (flags & kAttrSize) U64(a.size);
    if (flags & kAttrUidGid) U32(a.uid).U32(a.gid);
    if (flags & kAttrPermissions) U32(a.permissions);
    if (flags & kAttrTimes) U32(a.atime).U32(a.mtime);
    return *this;
}

std::string& Request::Bytes()
{
    // The length excludes its own four bytes; it is recomputed on each call.
    const std::uint32_t length = static_cast<std::uint32_t>(bytes_.size() - 4);
    std::string head;
    PutU32(head, length);
    bytes_.replace(0, 4, head);
    return bytes_;
}

std::string InitMessage()
{
    std::string out;
    // Length 5 covers the type byte and the four-byte version, 3.
    PutU32(out, 5);
    out.push_back(static_cast<char>(kInit));
    PutU32(out, 3);
    return out;
}

bool Reader::U8(std::uint8_t& value)
{
    if (rest_.empty()) return false;
    value = static_cast<std::uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return true;
}

bool Reader::U32(std::uint32_t& value)
{
    if (rest_.size() < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(rest_[i]);
    rest_.remove_prefix(4);
    return true;
}

bool Reader::U64(std::uint64_t& value)
{
    std::uint32_t high = 0, low = 0;
    if (!U32(high) || !U32(low)) return false;
    value = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
}

bool Reader::String(std::string_view& value)
{
    std::uint32_t length = 0;
    // The length is checked against the bytes left, so a bad length cannot read past the body.
    if (!U32(length) || length > rest_.size()) return false;
    value = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return true;
}

bool Reader::Attrs(Attributes& a)
{
    // Reset first, so fields the flags leave out read as zero.
    a = Attributes{};
    if (!U32(a.flags)) return false;
    if (a.Has(kAttrSize) && !U64(a.size)) return false;
    if (a.Has(kAttrUidGid) && (!U32(a.uid) || !U32(a.gid))) return false;
    if (a.Has(kAttrPermissions) && !U32(a.permissions)) return false;
    if (a.Has(kAttrTimes) && (!U32(a.atime) || !U32(a.mtime))) return false;
    if (a.Has(kAttrExtended)) {
        std::uint32_t count = 0;
        if (!U32(count)) return false;
        // Each pair takes at least 8 bytes: a count past that is a lie.
        if (count > rest_.size() / 8) return false;
        // Extended pairs are read past and not kept.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string_view type, data;
            if (!String(type) || !String(data)) return false;
        }
    }
    return true;
}

bool ParseReply(std::string_view message, Reply& out)
{
    Reader r(message);
    if (!r.U8(out.type)) return false;
    if (out.type == kVersion) {
        // A version reply carries no id.
        out.id = 0;
    } else if (!r.U32(out.id)) {
        return false;
    }
    out.body = r.Rest();
    return true;
}

bool ParseStatus(std::string_view body, StatusReply& out)
{
    Reader r(body);
    if (!r.U32(out.code)) return false;
    std::string_view message;
    // Version 3 servers may leave out the message and language.
    if (r.String(message)) out.message.assign(message);
    return true;
}

bool ParseNames(std::string_view body, std::vector<NameEntry>& out, std::size_t limit)
{
    Reader r(body);
    std::uint32_t count = 0;
    if (!r.U32(count)) return false;
    // An entry takes at least 12 bytes (two empty strings and the flags).
    if (count > r.Rest().size() / 12 || out.size() + count > limit) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view name, longname;
        NameEntry entry;
        if (!r.String(name) || !r.String(longname) || !r.Attrs(entry.attributes)) return false;
        entry.name.assign(name);
        entry.longname.assign(longname);
        out.push_back(std::move(entry));
    }
    return true;
}

bool ParseVersion(std::string_view body, std::uint32_t& version,
                  std::vector<std::pair<std::string, std::string>>& extensions)
{
    Reader r(body);
    if (!r.U32(version)) return false;
    while (!r.AtEnd()) {
        std::string_view name, data;
        if (!r.String(name) || !r.String(data)) return false;
        extensions.emplace_back(std::string(name), std::string(data));
    }
    return true;
}

std::string OwnerFromLongname(std::string_view line)
{
    // Fields: mode, links, owner, group, size, ... separated by blanks.
    auto skipBlanks = [&](std::size_t at) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        return at;
    };
    auto fieldEnd = [&](std::size_t at) {
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        return at;
    };
    std::size_t at = skipBlanks(0);
    const std::size_t modeEnd = fieldEnd(at);
    if (modeEnd - at != 10 && modeEnd - at != 11) return {}; // "drwxr-xr-x" and its "+" or "@" form
    at = skipBlanks(modeEnd);
    const std::size_t linksEnd = fieldEnd(at);
    if (linksEnd == at) return {};
    for (std::size_t i = at; i < linksEnd; ++i)
        if (line[i] < '0' || line[i] > '9') return {};
    at = skipBlanks(linksEnd);
    const std::size_t ownerEnd = fieldEnd(at);
    // The owner is followed by at least a group field.
    if (ownerEnd == at || skipBlanks(ownerEnd) >= line.size()) return {};
    return std::string(line.substr(at, ownerEnd - at));
}

} // namespace sftp
