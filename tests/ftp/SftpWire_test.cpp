// The SFTP messages as bytes: what the server sends is read within its
// bounds, and a lying length never reads past the message.
#include "ftp/SftpWire.h"

#include <gtest/gtest.h>

namespace {

// Encodes a 32-bit value big-endian, the way SFTP writes integers; U32(5) gives three zero bytes
// and then a byte of 5.
std::string U32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// A length-prefixed string, the SFTP string form: four length bytes, then the characters.
std::string Str(const std::string& s) { return U32(static_cast<std::uint32_t>(s.size())) + s; }

TEST(SftpWire, RequestsCarryLengthTypeIdAndFields)
{
    sftp::Request r(sftp::kOpen, 7);
    sftp::Attributes a;
    a.flags = sftp::kAttrPermissions;
    a.permissions = 0644;
    // The builder appends fields after the type and id given to its constructor, and Bytes puts
    // the total length in front. Attrs writes the flags and then the permissions, the only field
    // whose flag is set.
    const std::string bytes = r.String("/a b").U32(sftp::kOpenWrite).Attrs(a).Bytes();
    const std::string body = std::string(1, sftp::kOpen) + U32(7) + Str("/a b") + U32(sftp::kOpenWrite)
                           + U32(sftp::kAttrPermissions) + U32(0644);
    EXPECT_EQ(bytes, U32(static_cast<std::uint32_t>(body.size())) + body);
    // The init message has length 5: one type byte and version 3.
    EXPECT_EQ(sftp::InitMessage(), U32(5) + std::string(1, sftp::kInit) + U32(3));
}

TEST(SftpWire, NamesAndAttributesAreReadAndLiesRefused)
{
    // The size field takes 64 bits, written here as a zero high word and then 1234. Two times
    // follow; the second, 20, is read as mtime. 0120777 carries the link type bits, and the
    // extended count 1 precedes one key and value.
    const std::string attrs = U32(sftp::kAttrSize | sftp::kAttrPermissions | sftp::kAttrTimes | sftp::kAttrExtended)
                            + U32(0) + U32(1234) + U32(0120777) + U32(10) + U32(20) + U32(1) + Str("k") + Str("v");
    const std::string one = Str("日本 語.txt") + Str("lrwxrwxrwx    1 alice    staff   1234 Jan  1 00:00 x") + attrs;
    std::vector<sftp::NameEntry> names;
    // The last argument bounds how many entries the caller will accept.
    ASSERT_TRUE(sftp::ParseNames(U32(1) + one, names, 10));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].name, "日本 語.txt");
    EXPECT_EQ(names[0].attributes.size, 1234u);
    EXPECT_TRUE(names[0].attributes.IsLink());
    EXPECT_EQ(names[0].attributes.mtime, 20u);
    EXPECT_EQ(sftp::OwnerFromLongname(names[0].longname), "alice");

    const std::string lies[] = {
        U32(2) + one,                              // a count past the entries there
        U32(1) + U32(1000) + "ab",                 // a string longer than the message
        U32(0x7fffffff) + one,                     // a count no message could hold
        U32(1) + Str("a") + Str("") + U32(sftp::kAttrSize) + U32(1), // a cut-off size
    };
    for (const std::string& lie : lies) {
        names.clear();
        EXPECT_FALSE(sftp::ParseNames(lie, names, 10));
    }
    names.clear();
    EXPECT_FALSE(sftp::ParseNames(U32(1) + one, names, 0)); // past the caller's bound
}

TEST(SftpWire, RepliesStatusVersionAndLongnames)
{
    sftp::Reply reply;
    // A status reply: type, id 9, code 2, message, and an empty language tag.
    const std::string message = std::string(1, static_cast<char>(sftp::kStatus)) + U32(9) + U32(2) + Str("No such file") + Str("");
    ASSERT_TRUE(sftp::ParseReply(message, reply));
    EXPECT_EQ(reply.id, 9u);
    sftp::StatusReply status;
    ASSERT_TRUE(sftp::ParseStatus(reply.body, status));
    EXPECT_EQ(status.code, sftp::kNoSuchFile);
    EXPECT_EQ(status.message, "No such file");
    // A status whose bytes end before a full id is refused.
    EXPECT_FALSE(sftp::ParseReply(std::string(1, static_cast<char>(sftp::kStatus)) + "ab", reply));

    std::uint32_t version = 0;
    std::vector<std::pair<std::string, std::string>> extensions;
    ASSERT_TRUE(sftp::ParseVersion(U32(3) + Str("posix-rename@openssh.com") + Str("1"), version, extensions));
    EXPECT_EQ(version, 3u);
    ASSERT_EQ(extensions.size(), 1u);
    EXPECT_EQ(extensions[0].first, "posix-rename@openssh.com");

    // The owner is the third field of a longname. It is taken only when a numeric link count
    // precedes it and a group follows it; otherwise the result is empty.
    struct Case {
        const char* longname;
        const char* owner;
    } cases[] = {
        {"-rw-r--r--    1 bob      users        5 Jan  1 00:00 a", "bob"},
        {"drwxr-xr-x+  12 山田     staff     4096 Jan  1 00:00 d", "山田"},
        {"-rw-r--r-- 1 bob", ""}, // no group after the owner
        {"total 5", ""},
        {"", ""},
        {"-rw-r--r-- x bob users 5 Jan 1 a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sftp::OwnerFromLongname(c.longname), c.owner) << c.longname;
}

} // namespace
