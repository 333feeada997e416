/*
 * Turns names into NUL-terminated bytes and back. Encode skips empty names and names holding a
 * NUL, since Decode could not give those back whole.
 */
#include "app/HandOver.h"

namespace handover {

std::string Encode(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names) {
        if (name.empty() || name.find('\0') != std::string::npos) continue;
        out += name;
        out.push_back('\0');
    }
    return out;
}

std::vector<std::string> Decode(std::string_view bytes, std::size_t maxNames)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (names.size() < maxNames) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) break;
        // Two NULs in a row give an empty name, which is skipped and does not count toward
        // maxNames.
        if (end > start) names.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace handover
