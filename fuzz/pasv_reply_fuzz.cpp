// The replies to PASV and EPSV, and host[:port] texts: a port is always
// 1..65535 and an address is always four numbers 0..255.
#include "ftp/DataAddress.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Four decimal numbers 0..255 joined by dots, nothing else.
bool IsDottedQuad(const std::string& host)
{
    int numbers = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t digits = 0;
        int value = 0;
        for (; i < host.size() && host[i] >= '0' && host[i] <= '9' && digits < 4; ++i, ++digits)
            value = value * 10 + (host[i] - '0');
        if (digits == 0 || digits > 3 || value > 255) return false;
        if (++numbers == 4) return i == host.size();
        if (i >= host.size() || host[i] != '.') return false;
        ++i;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<PasvTarget> t = ParsePasvReply(text)) {
        if (t->port < 1 || t->port > 65535 || !IsDottedQuad(t->host)) __builtin_trap();
    }
    if (const std::optional<int> port = ParseEpsvReply(text)) {
        if (*port < 1 || *port > 65535) __builtin_trap();
    }
    std::string host;
    int port = 21;
    if (SplitHostPort(text, host, port) && (host.empty() || port < 1 || port > 65535)) __builtin_trap();
    return 0;
}
