/*
 * Loads the desktop keyring module at run time and hands out its SecretStore, caching it in a
 * static so later calls reuse it. The module is looked for beside the executable, then in
 * TAGLOOM2_MODULE_RELDIR under that folder; the first file that exists is opened and its entry
 * function called.
 */
#include "cli/keyring/CliKeyring.h"

#include "base/Paths.h"

#include <dlfcn.h>
#include <sys/stat.h>

#ifndef TAGLOOM2_MODULE_RELDIR
#define TAGLOOM2_MODULE_RELDIR "../lib/tagloom2"
#endif

SecretStore* LoadCliKeyring(std::string& error)
{
    static SecretStore* store = nullptr;
    // Only a successful load is cached; after a failure the store stays null, so the next call
    // searches again.
    if (store) return store;
    static constexpr const char* kFile = "tagloom2-ftp-keyring.so";
    const std::string folder = paths::ExecutableFolder();
    for (const std::string& candidate :
         {paths::Join(folder, kFile), paths::Join(paths::Join(folder, TAGLOOM2_MODULE_RELDIR), kFile)}) {
        struct stat st;
        if (::stat(candidate.c_str(), &st) != 0) continue;
        // Never closed: the store lives until the program ends.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A found file that cannot be opened ends the search; the second candidate is not tried.
        if (!handle) {
            error = ::dlerror();
            return nullptr;
        }
        auto entry = reinterpret_cast<SecretStore* (*)()>(::dlsym(handle, kCliKeyringEntry));
        if (!entry) {
            error = candidate + ": no entry point " + kCliKeyringEntry;
            return nullptr;
        }
        store = entry();
        return store;
    }
    error = std::string(kFile) + " not found beside " + folder;
    return nullptr;
}
