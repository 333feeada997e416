// The prompt of the FTP benchmarks: every question answered as a user
// replacing the site would (yes, overwrite all), every message printed.
#pragma once
#include "ftp/FileOpPrompt.h"

#include <cstdio>

class BenchYesPrompt : public FileOpPrompt {
public:
    void Message(const std::string& text, PromptIcon) override { std::fprintf(stderr, "message: %s\n", text.c_str()); }
    PromptAnswer YesNoCancel(const std::string&) override { return PromptAnswer::Yes; }
    bool YesNo(const std::string&) override { return true; }
    std::vector<std::string> ChooseOpenFiles(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    // A batch upload asks none of the file-operation questions.
    std::optional<std::string> AskFolderName(const std::string&) override { return std::nullopt; }
    ItemChoice AskRename(const std::string&, const std::string&) override { return {}; }
    ItemAnswer AskDelete(const std::string&) override { return ItemAnswer::StopAll; }
    ItemChoice AskPermissions(const std::string&, unsigned) override { return {}; }
    OverwriteAnswer AskOverwrite(const OverwriteQuestion&) override { return OverwriteAnswer::YesToAll; }
};
