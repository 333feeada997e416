/*
 * Checks the helpers for data-connection addresses. They parse PASV and EPSV replies into a host
 * and port, build PORT and EPRT arguments from a socket address, compare two addresses by host
 * alone, and split or join host:port text. Address builds the sockaddr_storage these helpers take.
 * Each parameterised case pairs an input with its expected result, or with a marker meaning the
 * input is refused.
 */
#include "ftp/DataAddress.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace {

sockaddr_storage Address(const char* text, int port)
{
    sockaddr_storage a{};
    if (std::strchr(text, ':')) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
        v6.sin6_family = AF_INET6;
        ::inet_pton(AF_INET6, text, &v6.sin6_addr);
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(a);
        v4.sin_family = AF_INET;
        ::inet_pton(AF_INET, text, &v4.sin_addr);
    }
    SetPort(a, port);
    return a;
}

struct PasvCase {
    std::string reply;
    std::string host; // "" when the reply is refused
    int port;
};

class Pasv : public ::testing::TestWithParam<PasvCase> {};

TEST_P(Pasv, SixByteFieldsOnly)
{
    const std::optional<PasvTarget> t = ParsePasvReply(GetParam().reply);
    // Whether a result exists must match whether a host is expected, so a refused reply stops here
    // and never reaches the field checks.
    ASSERT_EQ(t.has_value(), !GetParam().host.empty()) << GetParam().reply;
    if (!t) return;
    EXPECT_EQ(t->host, GetParam().host);
    EXPECT_EQ(t->port, GetParam().port);
}

// The port is p1*256 + p2: (19,137) gives 19*256 + 137 = 5001, and (4,1) gives 1025. Refused: five
// numbers, a field of 300, port 0, a negative field, seven numbers, and no numbers at all. The
// second case shows that "=" and spaces around the numbers are accepted.
INSTANTIATE_TEST_SUITE_P(Replies, Pasv,
                         ::testing::Values(PasvCase{"227 Entering Passive Mode (192,168,0,10,19,137).", "192.168.0.10", 5001},
                                           PasvCase{"227 =127, 0 ,0,1, 4,1", "127.0.0.1", 1025},
                                           PasvCase{"227 Entering Passive Mode (127,0,1,4,1).", "", 0},
                                           PasvCase{"227 (127,0,0,1,300,1)", "", 0},
                                           PasvCase{"227 (127,0,0,1,0,0)", "", 0},
                                           PasvCase{"227 (-1,0,0,1,4,1)", "", 0},
                                           PasvCase{"227 (1,2,3,4,5,6,7)", "", 0},
                                           PasvCase{"227", "", 0}));

struct EpsvCase {
    std::string reply;
    int port; // 0 when refused
};

class Epsv : public ::testing::TestWithParam<EpsvCase> {};

TEST_P(Epsv, PortBetweenFourDelimiters)
{
    // A refused reply gives no value and value_or turns it into 0, which matches the marker in the
    // table.
    const std::optional<int> port = ParseEpsvReply(GetParam().reply);
    EXPECT_EQ(port.value_or(0), GetParam().port) << GetParam().reply;
}

// The port sits between the third and fourth of four equal delimiter characters inside
// parentheses, and the delimiter may be any character, as "!" shows. Refused: 0 and 65536, a
// filled delimiter field, a missing fourth delimiter, missing parentheses, a minus sign and a
// non-digit.
INSTANTIATE_TEST_SUITE_P(Replies, Epsv,
                         ::testing::Values(EpsvCase{"229 Entering Extended Passive Mode (|||6446|)", 6446},
                                           EpsvCase{"229 ok (!!!65535!)", 65535},
                                           EpsvCase{"229 (|||0|)", 0}, EpsvCase{"229 (|||65536|)", 0},
                                           EpsvCase{"229 (||1|6446|)", 0}, EpsvCase{"229 (|||6446)", 0},
                                           EpsvCase{"229 (|||-1|)", 0}, EpsvCase{"229 (1116446|)", 0},
                                           EpsvCase{"229 |||6446|", 0}, EpsvCase{"229 (|||64a6|)", 0}));

TEST(DataAddress, PortAndEprtArguments)
{
    // 4097 = 16*256 + 1, so the last two PORT numbers are 16,1. A plain IPv6 address has no PORT
    // form and gives "", while a v4-mapped address is written as its IPv4 part.
    EXPECT_EQ(PortArgument(Address("10.0.0.5", 4097)), "10,0,0,5,16,1");
    EXPECT_EQ(PortArgument(Address("::1", 4097)), "");
    EXPECT_EQ(PortArgument(Address("::ffff:10.0.0.5", 4097)), "10,0,0,5,16,1");
    // EPRT uses "|1|" for IPv4 and "|2|" for IPv6, then the address in text form and the decimal
    // port, each closed by "|".
    EXPECT_EQ(EprtArgument(Address("10.0.0.5", 4097)), "|1|10.0.0.5|4097|");
    EXPECT_EQ(EprtArgument(Address("2001:db8::7", 6275)), "|2|2001:db8::7|6275|");
}

TEST(DataAddress, SameHostIgnoresThePortAndMapsV4)
{
    EXPECT_TRUE(SameHost(Address("127.0.0.1", 1), Address("127.0.0.1", 2)));
    EXPECT_FALSE(SameHost(Address("127.0.0.1", 1), Address("127.0.0.2", 1)));
    EXPECT_TRUE(SameHost(Address("::ffff:127.0.0.1", 1), Address("127.0.0.1", 2)));
    EXPECT_TRUE(SameHost(Address("::1", 1), Address("::1", 5)));
    EXPECT_FALSE(SameHost(Address("::1", 1), Address("::2", 1)));
    EXPECT_FALSE(SameHost(Address("::1", 1), Address("127.0.0.1", 1)));
}

struct HostCase {
    std::string text;
    bool valid;
    std::string host;
    int port;
};

class HostPort : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostPort, SplitsNamesV4AndV6)
{
    std::string host;
    // port starts at 21, the value the cases without a port expect to find afterwards.
    int port = 21;
    EXPECT_EQ(SplitHostPort(GetParam().text, host, port), GetParam().valid) << GetParam().text;
    if (!GetParam().valid) return;
    EXPECT_EQ(host, GetParam().host);
    EXPECT_EQ(port, GetParam().port);
}

// A bare IPv6 address with several colons is taken whole, because its colons cannot mark a port;
// brackets are needed to add one. Refused: an empty, zero or out-of-range port, an unclosed
// bracket, other text after the bracket, and an empty host or text.
INSTANTIATE_TEST_SUITE_P(Texts, HostPort,
                         ::testing::Values(HostCase{"example.com", true, "example.com", 21},
                                           HostCase{"example.com:2121", true, "example.com", 2121},
                                           HostCase{"127.0.0.1:990", true, "127.0.0.1", 990},
                                           HostCase{"::1", true, "::1", 21},
                                           HostCase{"2001:db8::1", true, "2001:db8::1", 21},
                                           HostCase{"[::1]", true, "::1", 21},
                                           HostCase{"[::1]:2121", true, "::1", 2121},
                                           HostCase{"[::1]:", false, "", 0}, HostCase{"[::1", false, "", 0},
                                           HostCase{"[::1]x", false, "", 0}, HostCase{"host:0", false, "", 0},
                                           HostCase{"host:65536", false, "", 0}, HostCase{"host:", false, "", 0},
                                           HostCase{":21", false, "", 0}, HostCase{"", false, "", 0}));

TEST(DataAddress, HostPortTextBracketsV6)
{
    // A host containing colons is bracketed so that SplitHostPort can read the text back, while a
    // name is joined with a plain colon.
    EXPECT_EQ(HostPortText("::1", 2121), "[::1]:2121");
    EXPECT_EQ(HostPortText("example.com", 21), "example.com:21");
}

} // namespace
