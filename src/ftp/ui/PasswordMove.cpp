/*
 * Moves account passwords from the settings record into the keyring store, then warns through the
 * prompt with the number of passwords the store refused.
 */
#include "ftp/ui/PasswordMove.h"

#include "base/Prompt.h"
#include "base/SettingsRecord.h"
#include "ftp/AccountSecrets.h"

#include <algorithm>

void MovePasswordsToKeyring(SettingsRecord& settings, AccountSecrets& secrets, Prompt& prompt)
{
    // Clamping keeps a negative or oversized ACCOUNT_NUM between 0 and the record's account
    // capacity.
    const int count = std::clamp(settings.ACCOUNT_NUM, 0, SettingsRecord::kAccountCapacity);
    if (!HoldPasswords(settings.Accounts.data(), count) || !secrets.Store()) return;
    const MoveResult result = MovePasswordsToStore(settings.Accounts.data(), count, *secrets.Store());
    if (result.failed > 0)
        prompt.Message("キーリングが " + std::to_string(result.failed) +
                           " 件のパスワードの保存を拒否しました。これらは設定ファイルに残っています。",
                       PromptIcon::Warning);
}
