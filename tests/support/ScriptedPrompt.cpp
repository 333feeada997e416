/*
 * Implements the file-operation and host-key prompts for tests. Each method first appends what it
 * was asked to asked, then takes the next answer from the queue for that question. Next pops the
 * front of a queue. An empty queue adds a gtest failure and returns a fallback: Cancel, No, an
 * empty choice, Skip or a cancelled trust answer. Queues are consumed in call order. YesNoCancel,
 * YesNo and YesNoDefaultNo share answers, and AskRename and AskPermissions share itemChoices, so a
 * test must script them interleaved as they will be asked.
 */
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace {
template <typename T> T Next(std::deque<T>& queue, const char* what, T fallback)
{
    if (queue.empty()) {
        // ADD_FAILURE is non-fatal, so the code under test continues with the fallback.
        ADD_FAILURE() << "unscripted " << what;
        return fallback;
    }
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

void ScriptedPrompt::Message(const std::string& text, PromptIcon)
{
    // Messages need no answer and take nothing from any queue.
    asked.push_back({"message", text});
}

PromptAnswer ScriptedPrompt::YesNoCancel(const std::string& text)
{
    asked.push_back({"yesnocancel", text});
    return Next(answers, "yes/no/cancel question", PromptAnswer::Cancel);
}

bool ScriptedPrompt::YesNo(const std::string& text)
{
    asked.push_back({"yesno", text});
    // Any scripted answer other than Yes, including Cancel, reads as false.
    return Next(answers, "yes/no question", PromptAnswer::No) == PromptAnswer::Yes;
}

bool ScriptedPrompt::YesNoDefaultNo(const std::string& text)
{
    asked.push_back({"yesno-default-no", text});
    return Next(answers, "yes/no question", PromptAnswer::No) == PromptAnswer::Yes;
}

std::vector<std::string> ScriptedPrompt::ChooseOpenFiles(const FileDialogOptions& options)
{
    asked.push_back({"open", options.title});
    // The open, save and folder dialogs each append their options in call order, so tests can
    // index them.
    dialogOptions.push_back(options);
    return Next(openChoices, "open dialog", std::vector<std::string>{});
}

std::optional<std::string> ScriptedPrompt::ChooseSaveFile(const FileDialogOptions& options)
{
    asked.push_back({"save", options.title});
    dialogOptions.push_back(options);
    return Next(saveChoices, "save dialog", std::optional<std::string>{});
}

std::optional<std::string> ScriptedPrompt::ChooseFolder(const std::string& title, const std::string& startFolder)
{
    asked.push_back({"folder", title});
    // The folder dialog builds options from its title and start folder, so dialogOptions still
    // gets one entry per dialog.
    FileDialogOptions o;
    o.title = title;
    o.startFolder = startFolder;
    dialogOptions.push_back(o);
    return Next(folderChoices, "folder dialog", std::optional<std::string>{});
}

std::optional<std::string> ScriptedPrompt::AskFolderName(const std::string& title)
{
    asked.push_back({"foldername", title});
    return Next(folderNames, "folder name dialog", std::optional<std::string>{});
}

ItemChoice ScriptedPrompt::AskRename(const std::string& title, const std::string& oldName)
{
    // Title and old name are joined with | into one text.
    asked.push_back({"rename", title + "|" + oldName});
    return Next(itemChoices, "rename dialog", ItemChoice{});
}

ItemAnswer ScriptedPrompt::AskDelete(const std::string& text)
{
    asked.push_back({"delete", text});
    return Next(deleteAnswers, "delete dialog", ItemAnswer::Skip);
}

ItemChoice ScriptedPrompt::AskPermissions(const std::string& name, unsigned mode)
{
    asked.push_back({"permissions", name, mode});
    return Next(itemChoices, "permission dialog", ItemChoice{});
}

std::vector<std::string> ScriptedPrompt::Messages() const
{
    std::vector<std::string> out;
    for (const Asked& a : asked)
        if (a.kind == "message") out.push_back(a.text);
    return out;
}

OverwriteAnswer ScriptedPrompt::AskOverwrite(const OverwriteQuestion& q)
{
    // Without scripted overwrite answers the question goes to the FileOpPrompt implementation, and
    // no overwrite entry is recorded here.
    if (overwriteAnswers.empty()) return FileOpPrompt::AskOverwrite(q);
    asked.push_back({"overwrite", overwritetext::Text(q)});
    // Pops directly instead of through Next, since emptiness was checked above.
    const OverwriteAnswer answer = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return answer;
}

TrustAnswer ScriptedPrompt::AskTrust(const TrustRequest& request)
{
    asked.push_back({"trust", request.fingerprint});
    // The full request is kept, beside the fingerprint recorded in asked.
    trustAsked.push_back(request);
    return Next(trustAnswers, "trust question", TrustAnswer::Cancel);
}
