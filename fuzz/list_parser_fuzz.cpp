// LIST lines as a server might send them: the reader must never fail, and a
// name it gives must be bytes of the line.
#include "ftp/ListingParser.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const FtpDirEntry entry = ParseListingLine(line, 1718445600); // 2024-06-15
    if (entry.name.size() > kFtpMaxNameLength) __builtin_trap();
    if (!entry.permissions.empty() && line.find(entry.name) == std::string_view::npos
        && NormaliseListingLine(line).find(entry.name) == std::string::npos)
        __builtin_trap();
    RemoteAttrTable table;
    table.Store(line);
    std::string permissions;
    std::string owner;
    table.Lookup(entry, permissions, owner);
    return 0;
}
