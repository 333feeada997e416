/*
 * Splits and joins field lists; a Join splits back into the same fields unless a field itself
 * contains kSeparator.
 */
#include "base/Kugiri.h"

namespace kugiri {

std::vector<std::string> Split(std::string_view text)
{
    std::vector<std::string> fields;
    // "a#KUGIRI#b#KUGIRI#c" gives a and b; c has no separator after it and is dropped.
    for (std::size_t pos = text.find(kSeparator); pos != std::string_view::npos; pos = text.find(kSeparator)) {
        fields.emplace_back(text.substr(0, pos));
        text.remove_prefix(pos + kSeparator.size());
    }
    return fields;
}

std::string Join(const std::vector<std::string>& fields)
{
    std::string out;
    for (const std::string& f : fields) {
        out += f;
        out += kSeparator;
    }
    return out;
}

} // namespace kugiri
