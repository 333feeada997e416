// A Prompt that answers from a script and records every question, so logic
// tests never wait on a dialog. An unscripted question fails the test.
#pragma once
#include "ftp/FileOpPrompt.h"
#include "ftp/HostKeyTrust.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedPrompt : public FileOpPrompt, public TrustQuestion {
public:
    struct Asked {
        std::string kind; // "message", "yesnocancel", "yesno", "yesno-default-no", "open", "save",
                          // "folder", "foldername", "rename", "delete", "permissions", "overwrite",
                          // "trust"
        std::string text; // the question, or the title / name the dialog showed
        unsigned mode = 0; // "permissions": the mode the dialog started with
    };

    std::deque<PromptAnswer> answers;                     // YesNoCancel and YesNo (Yes/No)
    std::deque<std::vector<std::string>> openChoices;     // ChooseOpenFiles; {} = cancel
    std::deque<std::optional<std::string>> saveChoices;   // ChooseSaveFile
    std::deque<std::optional<std::string>> folderChoices; // ChooseFolder
    std::deque<std::optional<std::string>> folderNames;   // AskFolderName
    std::deque<ItemChoice> itemChoices;                   // AskRename and AskPermissions
    std::deque<ItemAnswer> deleteAnswers;                 // AskDelete
    // AskOverwrite; while empty the question goes to YesNo as a prompt
    // without the dialog asks it.
    std::deque<OverwriteAnswer> overwriteAnswers;
    std::deque<TrustAnswer> trustAnswers;                 // AskTrust
    std::vector<TrustRequest> trustAsked;
    std::vector<Asked> asked;
    std::vector<FileDialogOptions> dialogOptions;

    void Message(const std::string& text, PromptIcon icon) override;
    PromptAnswer YesNoCancel(const std::string& text) override;
    bool YesNo(const std::string& text) override;
    bool YesNoDefaultNo(const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
    std::optional<std::string> AskFolderName(const std::string& title) override;
    ItemChoice AskRename(const std::string& title, const std::string& oldName) override;
    ItemAnswer AskDelete(const std::string& text) override;
    ItemChoice AskPermissions(const std::string& name, unsigned mode) override;
    OverwriteAnswer AskOverwrite(const OverwriteQuestion& q) override;
    TrustAnswer AskTrust(const TrustRequest& request) override;

    std::vector<std::string> Messages() const; // texts of the "message" entries, in order
};
