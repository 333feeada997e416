/*
 * Decides where the settings file and the Setting/ data files live. Locate treats the program as
 * installed when its folder is not writable or an install's share folder exists beside it. An
 * installed program keeps its files under ConfigHome(), a portable one beside itself. PathOf
 * prefers the user's copy of a data file, then the shipped one.
 */
#include "base/SettingFiles.h"

#include "base/Paths.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace settingfiles {

std::string InstalledDataFolder(const std::string& programFolder, const std::string& name)
{
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == paths::kSeparator) folder.pop_back();
    // Trailing separators go first so FolderOf yields the parent: "/usr/bin/" becomes "/usr/bin",
    // then "/usr/", then "/usr/share/tagloom2/".
    const std::string prefix = paths::FolderOf(folder);
    // A bare relative name such as "bin" has no parent, so there is no data folder.
    if (prefix.empty()) return {};
    return prefix + "share/" + name + "/";
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return paths::WithTrailingSeparator(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return paths::WithTrailingSeparator(pw->pw_dir);
    // With no absolute home from either source, the root folder stands in.
    return "/";
}

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return paths::WithTrailingSeparator(xdg);
    return HomeFolder() + ".config/";
}

std::string DataHome()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return paths::WithTrailingSeparator(xdg);
    return HomeFolder() + ".local/share/";
}

Location Locate(const std::string& programFolder, const std::string& baseName)
{
    Location where;
    const std::string data = InstalledDataFolder(programFolder);
    // root can write /usr/bin: the install's data folder tells an installed
    // program apart as well, so settings never land beside a system program.
    // The effective rights decide, as they do for the write itself.
    where.installed = ::faccessat(AT_FDCWD, programFolder.c_str(), W_OK, AT_EACCESS) != 0 || (!data.empty() && paths::IsExistingFolder(data));
    if (where.installed) {
        const std::string config = ConfigHome() + baseName + "/";
        where.iniPath = config + baseName + ".ini";
        where.settingFolder = config + "Setting/";
    } else {
        where.iniPath = programFolder + baseName + ".ini";
        where.settingFolder = programFolder + "Setting/";
    }
    return where;
}

std::string PathOf(const std::string& settingFolder, const std::string& shippedFolder, std::string_view name)
{
    const std::string own = paths::Join(settingFolder, name);
    // The user's path is also the answer when neither copy exists, so a new copy is made there.
    if (shippedFolder.empty() || paths::IsExistingFile(own)) return own;
    const std::string shipped = paths::Join(shippedFolder, name);
    return paths::IsExistingFile(shipped) ? shipped : own;
}

std::string PathOf(const std::string& settingFolder, std::string_view name)
{
    const std::string data = InstalledDataFolder(paths::ExecutableFolder());
    // With no install data folder, only the user's copy is looked at.
    return PathOf(settingFolder, data.empty() ? std::string() : data + "Setting/", name);
}

} // namespace settingfiles
