// The FTP page's questions, on top of the program's Prompt. Asked by the
// local and remote file operations (ftp/LocalFileOps.h, ftp/RemoteFileOps.h)
// and the transfer batches (ftp/TransferBatch.h); the UI answers with the dialogs of ftp/ui
// (QtFileOpPrompt), a worker through ThreadPrompt, tests with a script.
#pragma once
#include "base/Prompt.h"
#include "ftp/OverwriteQuestion.h"

#include <optional>
#include <string>

// How a question about one item of a list was answered: OK, cancel (skip this
// item), "以降全て中止" (stop here), "以降確認ダイアログを出さずに全て削除"
// (this item and every following one, without asking again).
enum class ItemAnswer { Ok, Skip, StopAll, AllWithoutAsking };

// An answer that carries a value: the typed name, or the chosen mode.
struct ItemChoice {
    ItemAnswer answer = ItemAnswer::Skip;
    std::string name;  // AskRename: the new name (UTF-8, as typed)
    unsigned mode = 0; // AskPermissions: the mode bits, 07777 at most
};

class FileOpPrompt : public virtual Prompt {
public:
    // A name the user leaves empty comes back as cancel (no value, or Skip).
    // "ディレクトリの作成" with the window title `title`.
    virtual std::optional<std::string> AskFolderName(const std::string& title) = 0;
    // "名前の変更" with `title`, showing `oldName`; Ok, Skip or StopAll.
    virtual ItemChoice AskRename(const std::string& title, const std::string& oldName) = 0;
    // "アイテム削除" with the question `text`; any ItemAnswer.
    virtual ItemAnswer AskDelete(const std::string& text) = 0;
    // "パーミッションの変更" for `name` starting at `mode`; Ok, Skip or StopAll.
    virtual ItemChoice AskPermissions(const std::string& name, unsigned mode) = 0;
    // Before a transfer replaces a file. Without a dialog of its own a
    // prompt asks the plain yes/no question, which offers no "all" answers.
    virtual OverwriteAnswer AskOverwrite(const OverwriteQuestion& q)
    {
        return YesNo(overwritetext::Text(q)) ? OverwriteAnswer::Yes : OverwriteAnswer::No;
    }
};
