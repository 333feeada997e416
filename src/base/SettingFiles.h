// Where the program keeps its settings file and reads its Setting/ data files.
//
// A portable copy (a build folder, an unpacked archive: its folder is
// writable and there is no share/ folder of an install beside it) keeps both
// beside itself. An installed program (in <prefix>/bin with its data in
// <prefix>/share/<name>/, or in a folder the user cannot write) keeps the
// settings file in $XDG_CONFIG_HOME/<name>/ (~/.config/<name>/ by default)
// and reads each data file from the user's copy there when one exists,
// otherwise from the install's data folder.
#pragma once
#include <string>
#include <string_view>

namespace settingfiles {

// The name of the install's data folder (<prefix>/share/tagloom2/), whatever
// the running program is called (tagloom2, tagloom2-ftp).
constexpr const char* kDataName = "tagloom2";

struct Location {
    bool installed = false;
    std::string iniPath;
    std::string settingFolder; // the user's (installed) or the program's own Setting/ folder
};

// <prefix>/share/<name>/ for a program in <prefix>/bin/ (any folder name).
std::string InstalledDataFolder(const std::string& programFolder, const std::string& name = kDataName);

// The user's home folder ($HOME, else the password database), ending in "/".
std::string HomeFolder();
// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, otherwise ~/.config/; ends in "/".
std::string ConfigHome();
// The user's data folder: $XDG_DATA_HOME when it is an absolute path,
// otherwise ~/.local/share/; ends in "/".
std::string DataHome();

Location Locate(const std::string& programFolder, const std::string& baseName);

// The data file `name` as the user's copy in `settingFolder` when it exists,
// else the shipped copy in `shippedFolder`.
std::string PathOf(const std::string& settingFolder, const std::string& shippedFolder, std::string_view name);
// The same with the Setting/ folder of the running program's install.
std::string PathOf(const std::string& settingFolder, std::string_view name);

} // namespace settingfiles
