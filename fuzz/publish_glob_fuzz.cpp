// A publish exclude list against a path: the input is "patterns\0path",
// the patterns one per line as the account keeps them. Any pattern must
// end quickly, however many stars it has.
#include "ftp/PublishExcludes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos) return 0;
    const std::string_view path = input.substr(cut + 1);
    const PublishExcludes excludes("Tagview", input.substr(0, cut));
    excludes.Excludes(path, false);
    excludes.Excludes(path, true);
    return 0;
}
