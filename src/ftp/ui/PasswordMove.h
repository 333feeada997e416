// At start-up: the passwords an older settings file still holds go into the
// desktop keyring (written, read back, only then cleared from the record,
// which the next save writes without them). A keyring that refuses leaves
// them where they were and the user is told; no keyring at all is told at
// the first connect instead. Interface thread.
#pragma once

class AccountSecrets;
class Prompt;
class SettingsRecord;

void MovePasswordsToKeyring(SettingsRecord& settings, AccountSecrets& secrets, Prompt& prompt);
