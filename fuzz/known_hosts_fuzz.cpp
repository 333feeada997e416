// A known_hosts host field against a host name: patterns, negations and
// hashed entries. The input is "field\nname".
#include "ftp/KnownHosts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    if (cut == std::string_view::npos) return 0;
    knownhosts::FieldMatches(input.substr(0, cut), input.substr(cut + 1));
    return 0;
}
