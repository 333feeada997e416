// The titles, questions and messages of the FTP page's file operations, in
// one place for the operations, their dialogs and the tests.
#pragma once
#include <string>

namespace fileoptext {

inline constexpr const char* kMakeDirLocalTitle = "ディレクトリ作成(ローカル)";
inline constexpr const char* kMakeDirRemoteTitle = "ディレクトリ作成(リモート)";
inline constexpr const char* kRenameLocalTitle = "名前の変更(ローカル)";
inline constexpr const char* kRenameRemoteTitle = "名前の変更(リモート)";
inline constexpr const char* kDeleteQuestionSuffix = " を削除しますか?";
// The second line of the delete question: what goes with the item.
inline constexpr const char* kDeleteFolderContents = "フォルダの中のファイルもすべて削除されます。";
inline constexpr const char* kDeleteToTrash = "ゴミ箱へ移動します。";

inline constexpr const char* kSameName = "同名ファイルあり";
inline constexpr const char* kRenameFailed = "名前変更失敗";
// A remote rename onto an existing file: the server would replace it.
inline std::string RenameOverwrite(const std::string& shownName)
{
    return std::string(kSameName) + "\n" + shownName + " は既に存在します。上書きしますか？";
}
inline constexpr const char* kDeleteFileFailed = "ファイル削除失敗";
inline constexpr const char* kDeleteDirFailed = "ディレクトリ削除失敗";
inline constexpr const char* kChmodFailed = "パーミッション変更失敗";
// A local folder that could not be made; the reason follows on a new line.
inline constexpr const char* kMakeDirFailed = "ディレクトリ作成失敗";
// An item the trash would not take; it stays where it is. The item's path
// and the reason follow.
inline constexpr const char* kTrashFailed = "ゴミ箱へ移動できませんでした。削除していません";

} // namespace fileoptext
