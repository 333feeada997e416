/*
 * Keeps the FTP accounts in the fixed array of the settings record s_, with ACCOUNT_NUM as the
 * count and SEL_POS as the current line. SetCurrent, Replace and Remove ignore an index outside
 * the list, and CompleteAccount checks one account before it is stored.
 */
#include "ftp/AccountList.h"


#include <algorithm>
#include <cstdio>

std::optional<int> AccountList::Current() const
{
    if (Count() == 0) return std::nullopt;
    // A stored SEL_POS out of range is clamped, so a non-empty list always yields a valid index.
    return std::clamp(s_.SEL_POS, 0, Count() - 1);
}

void AccountList::SetCurrent(int index)
{
    if (Valid(index)) s_.SEL_POS = index;
}

FtpAccount AccountList::Proposal(const std::string& programFolder) const
{
    FtpAccount a;
    char name[32];
    // The name is numbered one past the count, e.g. 3 when two accounts exist, and cut to fit 31
    // bytes.
    std::snprintf(name, sizeof name, accounttext::kNewNameFormat, Count() + 1);
    a.SettingName = name;
    a.StartAtInitialFolders = 1;
    a.Passive = 0;
    a.LocalInitialFolder = programFolder;
    a.LastLocalFolder = programFolder;
    return a;
}

std::optional<int> AccountList::Add(const FtpAccount& account)
{
    if (IsFull()) return std::nullopt;
    // The new account takes the old count as its index.
    const int index = s_.ACCOUNT_NUM++;
    s_.Accounts[static_cast<std::size_t>(index)] = account;
    return index;
}

void AccountList::Replace(int index, const FtpAccount& account)
{
    if (Valid(index)) s_.Accounts[static_cast<std::size_t>(index)] = account;
}

std::optional<int> AccountList::Remove(int index)
{
    if (!Valid(index)) return Count() > 0 ? std::optional<int>(0) : std::nullopt;
    auto first = s_.Accounts.begin() + index;
    // Later accounts shift down one, and the freed last slot is reset.
    std::move(first + 1, s_.Accounts.begin() + Count(), first);
    s_.Accounts[static_cast<std::size_t>(Count() - 1)] = FtpAccount{};
    --s_.ACCOUNT_NUM;
    // The current account keeps being current; when it is the one removed,
    // the line selected next becomes current.
    const int next = std::max(index - 1, 0);
    // Example with four accounts and current 3: removing 1 makes current 2, the same account.
    // Removing 2 while current is 2 makes current 1.
    if (s_.SEL_POS > index) --s_.SEL_POS;
    else if (s_.SEL_POS == index) s_.SEL_POS = next;
    s_.SEL_POS = std::clamp(s_.SEL_POS, 0, std::max(Count() - 1, 0));
    if (Count() == 0) return std::nullopt;
    return next;
}

namespace {
void EndWithSlash(std::string& folder)
{
    if (!folder.empty() && folder.back() != '/') folder += '/';
}
} // namespace

std::optional<std::string> CompleteAccount(FtpAccount& a)
{
    // Returns the message for the first missing field, or nullopt after filling the name and the
    // folder slashes.
    if (a.Server.empty()) return std::string(accounttext::kNoServer);
    if (a.UserName.empty()) return std::string(accounttext::kNoUser);
    // An SFTP login may go by key or agent alone.
    if (a.Password.empty() && a.Protocol != static_cast<int>(FtpProtocol::Sftp))
        return std::string(accounttext::kNoPassword);
    if (a.SettingName.empty()) a.SettingName = a.Server;
    // Empty folders stay empty; the others end with '/'.
    for (std::string* folder : {&a.LocalInitialFolder, &a.LastLocalFolder, &a.RemoteInitialFolder, &a.LastRemoteFolder})
        EndWithSlash(*folder);
    return std::nullopt;
}
