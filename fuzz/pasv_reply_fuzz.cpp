// The replies to PASV and EPSV, and host[:port] texts: a port is always
// 1..65535 and an address is always four numbers 0..255.
#include "ftp/DataAddress.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<PasvTarget> t = ParsePasvReply(text)) {
        if (t->port < 1 || t->port > 65535 || t->host.size() > 15) __builtin_trap();
    }
    if (const std::optional<int> port = ParseEpsvReply(text)) {
        if (*port < 1 || *port > 65535) __builtin_trap();
    }
    std::string host;
    int port = 21;
    if (SplitHostPort(text, host, port) && (host.empty() || port < 1 || port > 65535)) __builtin_trap();
    return 0;
}
