// tagloom2-ftp's way to the desktop keyring: a module of its own
// (tagloom2-ftp-keyring.so), loaded only when --account asks for a secret,
// so that every other run starts without Qt, D-Bus and the keyring library.
// Main thread. A secret read through it is never printed.
#pragma once
#include <string>

class SecretStore;

// The name of the module's one entry point: SecretStore* (*)().
inline constexpr const char* kCliKeyringEntry = "tagloom2_cli_keyring_store";

// The keyring as a SecretStore, made on first use and kept for the run;
// nullptr (said in `error`) when the module cannot be loaded. Looked for
// beside the program, then in the installed module folder.
SecretStore* LoadCliKeyring(std::string& error);
