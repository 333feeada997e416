// The one way logic talks to the user: messages, questions and file or folder
// choices. The UI library answers with Qt dialogs (QtPrompt); tests answer
// with a script and keep a record of what was asked. Texts are UTF-8. Called
// on the interface thread, or on a worker through a prompt that queues each
// call to the interface thread.
#pragma once
#include <optional>
#include <string>
#include <vector>

enum class PromptIcon { Information, Warning, Error, Question };
enum class PromptAnswer { Yes, No, Cancel };

struct FileDialogOptions {
    std::string title;
    std::string startFolder;
    std::string defaultName;       // save dialogs
    std::string defaultExtension;  // without the dot
    std::string filter;            // the "text|patterns|...||" form
    bool confirmOverwrite = true;  // save dialogs
    bool multiple = true;          // open dialogs: several files may be chosen
};

// A subsystem that asks questions of its own (the FTP page's file
// operations) derives from it virtually, so that one Qt implementation
// answers both.
class Prompt {
public:
    virtual ~Prompt() = default;
    virtual void Message(const std::string& text, PromptIcon icon = PromptIcon::Information) = 0;
    virtual PromptAnswer YesNoCancel(const std::string& text) = 0;
    virtual bool YesNo(const std::string& text) = 0;
    // The same question with "いいえ" as the default button, for a Yes that
    // overwrites or loses something.
    virtual bool YesNoDefaultNo(const std::string& text) { return YesNo(text); }
    // Empty vector / no value when the user cancels.
    virtual std::vector<std::string> ChooseOpenFiles(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
};
