// Which known_hosts lines name a host: the lines a changed-key message
// points the user to.
#include "ftp/KnownHosts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A field is the comma-separated host list of one known_hosts line. Plain names match only
// exactly, and "*" and "?" act as wildcards. A "!" pattern that matches vetoes the line, and a
// bracketed host:port matches only that same form. An empty field and a malformed hashed one match
// nothing.
TEST(KnownHosts, FieldMatchesPlainWildcardNegatedAndHashedNames)
{
    // The hashed field was made by ssh-keygen -H for "[example.org]:2222".
    const std::string hashed = "|1|qMFd6NJmRaVH190okpSRhs/7uso=|OwLlO96M4d8PFKuW2A4EFW9zKyY=";
    struct Case {
        const char* field;
        const char* name;
        bool matches;
    } cases[] = {
        {"example.org", "example.org", true},
        {"example.org", "example.org.evil", false},
        {"a.example,example.org,10.0.0.1", "example.org", true},
        {"*.example.org", "www.example.org", true},
        {"*.example.org", "example.org", false},
        {"web?.example.org", "web1.example.org", true},
        {"*.example.org,!admin.example.org", "admin.example.org", false},
        {"[example.org]:2222", "[example.org]:2222", true},
        {"[example.org]:2222", "example.org", false},
        {"", "example.org", false},
        {"|1|broken", "example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(knownhosts::FieldMatches(c.field, c.name), c.matches) << c.field << " / " << c.name;
    // The hashed field holds no readable name, so a match can only come from hashing the asked
    // name. The same host on port 2223 is a different name and does not match.
    EXPECT_TRUE(knownhosts::FieldMatches(hashed, "[example.org]:2222"));
    EXPECT_FALSE(knownhosts::FieldMatches(hashed, "[example.org]:2223"));
}

TEST(KnownHosts, FindGivesLineNumbersAndSkipsCommentsAndMarkers)
{
    TempFolder folder;
    WriteFileBytes(folder.File("known_hosts"),
                   "# comment\n"
                   "\n"
                   "other.org ssh-ed25519 AAAA\n"
                   "@cert-authority *.org ssh-ed25519 AAAA\n"
                   "example.org,1.2.3.4 ssh-rsa AAAA\n"
                   "example.org\n"
                   "*.org ssh-ed25519 AAAA\n");
    const auto found = knownhosts::Find(folder.File("known_hosts"), "example.org");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 5);
    EXPECT_EQ(found[0].keyType, "ssh-rsa");
    EXPECT_EQ(found[1].line, 7);
    // A missing file gives an empty result rather than an error.
    EXPECT_TRUE(knownhosts::Find(folder.File("missing"), "example.org").empty());
    // Port 22 keeps the bare host, and any other port gives the "[host]:port" form that the
    // bracketed fields above match.
    EXPECT_EQ(knownhosts::EntryName("example.org", 22), "example.org");
    EXPECT_EQ(knownhosts::EntryName("127.0.0.1", 2022), "[127.0.0.1]:2022");
}

} // namespace
