// MLSD lines: facts with any bytes, links, sizes and times.
#include "ftp/ListingParser.h"
#include "ftp/MlsdParser.h"

#include <cstdint>
#include <string_view>

// The check runs only when the line parses; the entry needs a non-empty name made of bytes from
// the line itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const std::optional<FtpDirEntry> entry = ParseMlsdLine(line)) {
        if (entry->name.empty() || line.find(entry->name) == std::string_view::npos) __builtin_trap();
        if (entry->size < 0) __builtin_trap();
    }
    std::int64_t time = 0;
    // A time that parses must format back to at least fourteen characters.
    if (ParseFtpTimeVal(line, time) && FormatFtpTimeVal(time).size() < 14) __builtin_trap();
    // The combined reader is run only to catch crashes; its result is not checked.
    ParseAnyListingLine(line, 1718445600);
    return 0;
}
