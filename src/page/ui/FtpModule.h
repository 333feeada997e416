// Loads the FTP module (the FTP page's widgets, the FTP and SFTP engines, TLS
// and SSH) once per run, when the FTP page or one of its questions first
// needs it, so that start-up maps none of its libraries. It is found as every
// module is (base/ui/ProgramModule.h). Interface thread only.
#pragma once
#include "ftp/ui/FtpPageModule.h"

#include <QString>

namespace ftpmodule {

// The module's entry, loading it the first time. nullptr when it cannot be
// loaded; `error` then says why (the same reason on every later call).
const FtpModuleEntry* Load(QString* error = nullptr);

} // namespace ftpmodule
