/*
 * Loads the FTP module through the generic program-module loader, passing a check that rejects an
 * entry whose ABI differs or whose createPage, createPrompt or movePasswords is missing.
 */
#include "page/ui/FtpModule.h"

#include "base/ui/ProgramModule.h"

namespace ftpmodule {
namespace {

bool Valid(const FtpModuleEntry& entry)
{
    return entry.abi == kFtpModuleAbi && entry.createPage && entry.createPrompt && entry.movePasswords;
}

} // namespace

const FtpModuleEntry* Load(QString* error)
{
    return programmodule::Load<FtpModuleEntry>(QStringLiteral(TAGLOOM2_FTP_MODULE), TAGLOOM2_FTP_MODULE_ENTRY,
                                               &Valid, "the FTP page", error);
}

} // namespace ftpmodule
