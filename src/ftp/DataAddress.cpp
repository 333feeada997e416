/*
 * Builds and checks the address texts of the passive and active data connection, and compares and
 * reads `sockaddr_storage` values for the session. The parsers take a reply's text and accept only
 * what fits the shape and numeric ranges below; anything else gives no value. The argument
 * builders and `SameHost` all go through `AsV4`, so an IPv4-mapped IPv6 address is treated as its
 * IPv4 form everywhere. `SplitHostPort` and `HostPortText` handle user-side "host:port" text with
 * brackets for IPv6.
 */
#include "ftp/DataAddress.h"

#include "base/Paths.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include <netinet/in.h>

namespace {

// A decimal number of at most `digits` digits, or -1.
int Number(std::string_view text, std::size_t digits)
{
    // The digit bound keeps `value` far from int overflow: 3 digits for address bytes, 5 for ports
    // (at most 99999, checked by the caller). Leading zeros pass ("021" gives 21); a sign or space
    // gives -1.
    if (text.empty() || text.size() > digits) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The IPv4 address of a v4 or v4-mapped v6 address; false for real v6.
bool AsV4(const sockaddr_storage& a, in_addr& out)
{
    if (a.ss_family == AF_INET) {
        out = reinterpret_cast<const sockaddr_in&>(a).sin_addr;
        return true;
    }
    if (a.ss_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            // A v4-mapped address (::ffff:a.b.c.d) keeps the IPv4 bytes in the last 4 of its 16,
            // already in network order.
            std::memcpy(&out, v6.s6_addr + 12, 4);
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<PasvTarget> ParsePasvReply(std::string_view text)
{
    const std::size_t open = text.find('(');
    if (open != std::string_view::npos) {
        text.remove_prefix(open + 1);
    } else {
        // Some servers leave out the parentheses; the numbers then start at
        // the first digit after the reply code.
        const std::size_t digit = text.find_first_of("0123456789", std::min<std::size_t>(3, text.size()));
        text.remove_prefix(digit == std::string_view::npos ? text.size() : digit);
    }
    const std::size_t close = text.find(')');
    // Anything after ')' is dropped, such as a trailing ".".
    if (close != std::string_view::npos) text = text.substr(0, close);
    const std::vector<std::string> pieces = paths::SplitTrimmed(text, ',');
    if (pieces.size() != 6) return std::nullopt;
    int numbers[6];
    for (std::size_t i = 0; i < 6; ++i) {
        numbers[i] = Number(pieces[i], 3);
        if (numbers[i] < 0 || numbers[i] > 255) return std::nullopt;
    }
    // For the last two numbers 19,137 this gives 19*256+137 = 5001.
    const int port = numbers[4] * 256 + numbers[5];
    if (port == 0) return std::nullopt;
    // The host is rebuilt from the parsed numbers, so "010" is shown as "10".
    return PasvTarget{std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2])
                          + "." + std::to_string(numbers[3]),
                      port};
}

std::optional<int> ParseEpsvReply(std::string_view text)
{
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) return std::nullopt;
    text.remove_prefix(open + 1);
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    text = text.substr(0, close);
    // (<d><d><d>port<d>): the network and address fields stay empty.
    if (text.size() < 5) return std::nullopt;
    const char d = text[0];
    // A digit delimiter is refused so it cannot run into the port; the first three and the last
    // character must all be the same.
    if (d < 33 || d > 126 || (d >= '0' && d <= '9') || text[1] != d || text[2] != d || text.back() != d)
        return std::nullopt;
    // The port lies between index 3 and the last character: "|||6446|" has size 8, so substr(3, 4)
    // is "6446".
    const int port = Number(text.substr(3, text.size() - 4), 5);
    if (port <= 0 || port > 65535) return std::nullopt;
    return port;
}

std::string PortArgument(const sockaddr_storage& address)
{
    in_addr v4{};
    if (!AsV4(address, v4)) return {};
    // `in_addr` holds network byte order, so b[0] is the first dotted number.
    const auto* b = reinterpret_cast<const unsigned char*>(&v4);
    const int port = PortOf(address);
    std::string out;
    for (int i = 0; i < 4; ++i) out += std::to_string(b[i]) + ",";
    // The port splits back into two bytes: 5001 gives "19,137".
    return out + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

std::string EprtArgument(const sockaddr_storage& address)
{
    char host[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    std::string family;
    // A v4-mapped address goes out as family 1 with its dotted form, not as family 2.
    if (AsV4(address, v4)) {
        ::inet_ntop(AF_INET, &v4, host, sizeof host);
        family = "1";
    } else if (address.ss_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, host, sizeof host);
        family = "2";
    } else {
        return {};
    }
    return "|" + family + "|" + host + "|" + std::to_string(PortOf(address)) + "|";
}

bool SameHost(const sockaddr_storage& a, const sockaddr_storage& b)
{
    in_addr a4{};
    in_addr b4{};
    const bool aV4 = AsV4(a, a4);
    const bool bV4 = AsV4(b, b4);
    if (aV4 || bV4) return aV4 && bV4 && a4.s_addr == b4.s_addr;
    // Families other than IPv4 and IPv6 never match.
    if (a.ss_family != AF_INET6 || b.ss_family != AF_INET6) return false;
    return std::memcmp(&reinterpret_cast<const sockaddr_in6&>(a).sin6_addr,
                       &reinterpret_cast<const sockaddr_in6&>(b).sin6_addr, sizeof(in6_addr))
        == 0;
}

int PortOf(const sockaddr_storage& address)
{
    // Returned in host byte order; 0 for any other family.
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

void SetPort(sockaddr_storage& address, int port)
{
    const auto p = htons(static_cast<std::uint16_t>(port));
    // An address of any other family is left as it is.
    if (address.ss_family == AF_INET) reinterpret_cast<sockaddr_in&>(address).sin_port = p;
    if (address.ss_family == AF_INET6) reinterpret_cast<sockaddr_in6&>(address).sin6_port = p;
}

std::string HostPortText(std::string_view host, int port)
{
    // Any colon in the host marks IPv6, which gets brackets: ("::1", 21) gives "[::1]:21".
    const bool v6 = host.find(':') != std::string_view::npos;
    return (v6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + std::to_string(port);
}

bool SplitHostPort(std::string_view text, std::string& host, int& port)
{
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        // "[::1]:21" gives host "::1" and port 21; "[::1]x" is refused.
        host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portText = rest.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        const std::size_t first = text.find(':');
        // Exactly one colon means host:port; two or more mean a bare IPv6 address, so "::1" is all
        // host.
        if (first != std::string_view::npos && text.find(':', first + 1) == std::string_view::npos) {
            host = std::string(text.substr(0, first));
            portText = text.substr(first + 1);
            if (portText.empty()) return false;
        } else {
            host = std::string(text); // no colon, or a bare IPv6 address
        }
    }
    // Without port text `port` keeps the caller's value; "0", "65536" or "2x" make the whole split
    // fail.
    if (!portText.empty()) {
        const int value = Number(portText, 5);
        if (value <= 0 || value > 65535) return false;
        port = value;
    }
    // ":21" and "[]" fail here on the empty host.
    return !host.empty();
}
