// The settings file reader on arbitrary bytes: never a crash, and a file it
// wrote reads back and writes again unchanged. (Its first write may differ
// from the input: a byte-order mark is read and not written.)
#include "base/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const IniFile ini = IniFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string written = IniFile::Parse(ini.Serialize()).Serialize();
    if (IniFile::Parse(written).Serialize() != written) std::abort();
    ini.GetString("FILE", "LAST_RWDIR", "");
    ini.GetInt("WINDOW", "WINDOW_SIZE_X", 0);
    return 0;
}
