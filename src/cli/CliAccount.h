// tagloom2-ftp --account NAME: the server, protocol, port, user, key file,
// trusted certificate and remote initial folder of an account stored in the
// program's settings file (or --ini FILE), and its password and key
// passphrase from the desktop keyring. Main thread; the keyring is asked
// through a QCoreApplication made for it.
#pragma once
#include "cli/CliCommon.h"

#include <string>

// Fills `o` from its account; `password` and `passphrase` from the keyring
// unless the environment gave them already. Throws UsageError when the
// account does not exist; false (said on standard error) when the keyring
// holds no password for an FTP or FTPS account.
bool ApplyAccount(Options& o, std::string& password, std::string& passphrase);
