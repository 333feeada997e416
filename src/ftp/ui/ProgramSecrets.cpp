/*
 * Function-local statics: store is built first and destroyed last, so it outlives secrets, which
 * holds its address.
 */
#include "ftp/ui/ProgramSecrets.h"

#include "ftp/keyring/KeychainStore.h"

AccountSecrets& ProgramSecrets()
{
    static KeychainStore store;
    static AccountSecrets secrets(&store);
    return secrets;
}
