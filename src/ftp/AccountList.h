// The stored FTP accounts of the settings record, as the account list dialog
// changes them: add, replace, remove, choose the current one. Keeps
// ACCOUNT_NUM within the record's 50 slots and SEL_POS naming the same
// account after a removal, so that the page never writes one account's last
// folders into another. Works on the record in memory; interface thread.
#pragma once
#include "base/SettingsRecord.h"

#include <optional>
#include <string>

namespace accounttext {
inline constexpr const char* kNoServer = "サーバ名(アドレス)がありません";
inline constexpr const char* kNoUser = "アカウント名がありません";
inline constexpr const char* kNoPassword = "パスワードがありません";
// Told once a run when no desktop keyring answers.
inline constexpr const char* kNoKeyring =
    "パスワードを保存するキーリングが見つかりません。\n"
    "パスワードは接続のたびに尋ねます（設定ファイルには保存しません）。";
inline constexpr const char* kKeyringRefused =
    "パスワードをキーリングに保存できませんでした。\nこの実行中だけ記憶します。";
inline constexpr const char* kFull = "接続先は50件までしか登録できません";
inline constexpr const char* kNewNameFormat = "新規項目%02d";
inline std::string ConfirmRemove(const std::string& name) { return name + " を削除しますか？"; }
} // namespace accounttext

class AccountList {
public:
    static constexpr int kCapacity = SettingsRecord::kAccountCapacity;

    explicit AccountList(SettingsRecord& settings) : s_(settings) {}

    int Count() const { return s_.ACCOUNT_NUM; }
    bool IsFull() const { return Count() >= kCapacity; }
    const FtpAccount& At(int index) const { return s_.Accounts[static_cast<std::size_t>(index)]; }
    // The current account (SEL_POS); no value while there is none.
    std::optional<int> Current() const;
    void SetCurrent(int index);

    // What "追加" proposes: "新規項目NN" numbered after the existing
    // accounts, the program's folder as both local folders, plain FTP on 21.
    FtpAccount Proposal(const std::string& programFolder) const;
    // The new account's index; no value (nothing stored) when all slots are used.
    std::optional<int> Add(const FtpAccount& account);
    void Replace(int index, const FtpAccount& account);
    // Moves the following accounts down. Returns the line to select next:
    // the previous one, the first when the first went, none when empty.
    std::optional<int> Remove(int index);

private:
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    SettingsRecord& s_;
};

// The account dialog's OK: the first missing field's message, or nothing
// after completing the account (an empty setting name becomes the server,
// non-empty folders get their trailing "/"; an empty remote
// folder stays empty, which means the home folder).
std::optional<std::string> CompleteAccount(FtpAccount& account);
