// The permission letters of a listing's attribute column (server text) on
// arbitrary input: the mode stays within 07777, its octal text has three or
// four digits, and the letters written back for it read as the same mode.
#include "ftp/Permissions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const unsigned mode = permissions::ModeFromAttributes(text);
    if (mode > permissions::kAllBits) std::abort();
    const std::string shown = permissions::ModeText(mode);
    if (shown.size() != 3 && shown.size() != 4) std::abort();
    if (std::strtoul(shown.c_str(), nullptr, 8) != mode) std::abort();
    const std::string letters = permissions::AttributesText('-', mode);
    if (letters.size() != 10 || permissions::ModeFromAttributes(letters) != mode) std::abort();
    return 0;
}
