// A Prompt that answers from a script and records every question, so logic
// tests never wait on a dialog. An unscripted question fails the test.
#pragma once
#include "app/Prompt.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedPrompt : public Prompt {
public:
    struct Asked {
        std::string kind; // "message", "yesnocancel", "yesno", "open", "save", "folder"
        std::string text;
    };

    std::deque<PromptAnswer> answers;                     // YesNoCancel and YesNo (Yes/No)
    std::deque<std::vector<std::string>> openChoices;     // ChooseOpenFiles; {} = cancel
    std::deque<std::optional<std::string>> saveChoices;   // ChooseSaveFile
    std::deque<std::optional<std::string>> folderChoices; // ChooseFolder
    std::vector<Asked> asked;
    std::vector<FileDialogOptions> dialogOptions;

    void Message(const std::string& text, PromptIcon icon) override;
    PromptAnswer YesNoCancel(const std::string& text) override;
    bool YesNo(const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;

    std::vector<std::string> Messages() const; // texts of the "message" entries, in order
};
