/*
 * Picks a file's transfer type from a list of extensions in the setting folder, and picks the
 * divisor that keeps a progress count within the bar's range.
 */
#include "ftp/FtpTransferRules.h"

#include "base/Paths.h"
#include "base/SettingFiles.h"

#include <fstream>

bool IsBinaryByExtension(const std::string& settingFolder, std::string_view fileName)
{
    const std::string name = paths::FileNameOf(fileName);
    const std::size_t dot = name.rfind('.');
    // A name without a dot gets an empty extension, which only an empty line in the list can
    // match.
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);

    std::ifstream list(settingfiles::PathOf(settingFolder, kFtpBinaryListName), std::ios::binary);
    if (!list) return true;
    std::string line;
    while (std::getline(list, line)) {
        // A list saved with CR LF line ends reads the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == extension) return true;
    }
    return false;
}

std::uint64_t ProgressScale(std::uint64_t size)
{
    std::uint64_t scale = 1;
    while (size / scale > 32760) scale *= 2;
    return scale;
}
