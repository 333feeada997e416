// The keyring module's entry point: a KeychainStore with the application
// object its D-Bus calls need.
#include "cli/keyring/CliKeyring.h"
#include "ftp/keyring/KeychainStore.h"

#include <QCoreApplication>

extern "C" __attribute__((visibility("default"))) SecretStore* tagloom2_cli_keyring_store()
{
    // The keyring's D-Bus calls want an application object and its event
    // loop. Both are left for the process's end: destroyed among the static
    // objects, after Qt's own, they would take the D-Bus thread down with a
    // crash.
    static int argc = 1;
    static char name[] = "tagloom2-ftp";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    static KeychainStore* store = new KeychainStore;
    return store;
}
