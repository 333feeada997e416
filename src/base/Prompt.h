// The one way logic talks to the user: messages, questions and file or folder
// choices. The UI library answers with Qt dialogs (QtPrompt); tests answer
// with a script and keep a record of what was asked. Texts are UTF-8.
// Called on the interface thread only.
#pragma once
#include <optional>
#include <string>
#include <vector>

enum class PromptIcon { Information, Warning, Error, Question };
enum class PromptAnswer { Yes, No, Cancel };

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

struct FileDialogOptions {
    std::string title;
    std::string startFolder;
    std::string defaultName;       // save dialogs
    std::string defaultExtension;  // without the dot
    std::string filter;            // the "text|patterns|...||" form
    bool confirmOverwrite = true;  // save dialogs
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void Message(const std::string& text, PromptIcon icon = PromptIcon::Information) = 0;
    virtual PromptAnswer YesNoCancel(const std::string& text) = 0;
    virtual bool YesNo(const std::string& text) = 0;
    // Empty vector / no value when the user cancels.
    virtual std::vector<std::string> ChooseOpenFiles(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;

    // The FTP page's file-operation questions. A name the user leaves empty
    // comes back as cancel (no value, or Skip).
    // "ディレクトリの作成" with the window title `title`.
    virtual std::optional<std::string> AskFolderName(const std::string& title) = 0;
    // "名前の変更" with `title`, showing `oldName`; Ok, Skip or StopAll.
    virtual ItemChoice AskRename(const std::string& title, const std::string& oldName) = 0;
    // "アイテム削除" with the question `text`; any ItemAnswer.
    virtual ItemAnswer AskDelete(const std::string& text) = 0;
    // "パーミッションの変更" for `name` starting at `mode`; Ok, Skip or StopAll.
    virtual ItemChoice AskPermissions(const std::string& name, unsigned mode) = 0;
};
