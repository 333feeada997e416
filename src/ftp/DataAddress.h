// Pure address work of the data connection and the command line: the
// replies to PASV (227) and EPSV (229), the arguments of PORT and EPRT, the
// same-host test that guards both directions, and "host[:port]" texts with
// IPv6 in brackets. No sockets are opened here; any thread.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>

struct PasvTarget {
    std::string host; // dotted, as the reply names it (only logged: we connect to the control peer)
    int port = 0;
};

// "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)" with or without the
// parentheses; six numbers 0..255 and a port other than 0, else nothing.
std::optional<PasvTarget> ParsePasvReply(std::string_view text);
// "229 Entering Extended Passive Mode (|||6446|)": any delimiter character
// from 33 to 126, used four times around the port; a port other than 0.
std::optional<int> ParseEpsvReply(std::string_view text);

// "h1,h2,h3,h4,p1,p2" of an IPv4 address; empty for any other family.
std::string PortArgument(const sockaddr_storage& address);
// "|1|a.b.c.d|port|" or "|2|v6-address|port|".
std::string EprtArgument(const sockaddr_storage& address);

// Same host (port ignored); an IPv4-mapped IPv6 address equals its IPv4 form.
bool SameHost(const sockaddr_storage& a, const sockaddr_storage& b);
int PortOf(const sockaddr_storage& address);
void SetPort(sockaddr_storage& address, int port);
// "127.0.0.1:21" or "[::1]:21" for messages.
std::string HostPortText(std::string_view host, int port);

// "host", "host:port", "[v6]", "[v6]:port", or a bare IPv6 address (more
// than one colon, no brackets: all of it is the host). False when the port
// is not 1..65535 or the host is empty.
bool SplitHostPort(std::string_view text, std::string& host, int& port);
