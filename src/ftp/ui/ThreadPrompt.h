// The FTP questions as the page's worker may ask them (one per session
// controller). Each question or message is queued
// to the interface thread, where `ui` shows it; the worker waits for the
// answer or for the session's cancel flag, and a cancel answers "いいえ",
// so stopping a batch can always join its thread. A blocking queued call is
// never used: the interface thread may be joining the worker. Questions of
// an earlier batch that arrive late are dropped, not shown.
// Construct, NewBatch and destroy on the interface thread; the Prompt calls
// come from the worker. File and folder choices are not offered to a worker.
#pragma once
#include "ftp/FileOpPrompt.h"
#include "ftp/HostKeyTrust.h"

#include <QObject>

#include <atomic>
#include <memory>

class HandOver;
class RemoteSession;

class ThreadPrompt : public QObject, public FileOpPrompt, public TrustQuestion {
    Q_OBJECT
public:
    ThreadPrompt(FileOpPrompt& ui, const RemoteSession& session, QObject* parent = nullptr);
    // Who answers trust questions on the interface thread; without one they are refused.
    void SetTrustUi(TrustQuestion* trust) { trustUi_ = trust; }

    // Starts a new batch: anything still queued from the last one is dropped.
    void NewBatch();

    void Message(const std::string& text, PromptIcon icon) override;
    PromptAnswer YesNoCancel(const std::string& text) override;
    bool YesNo(const std::string& text) override;
    bool YesNoDefaultNo(const std::string& text) override;
    std::vector<std::string> ChooseOpenFiles(const FileDialogOptions&) override { return {}; }
    std::optional<std::string> ChooseSaveFile(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    // The file-operation questions; a cancelled batch answers "以降全て中止".
    std::optional<std::string> AskFolderName(const std::string& title) override;
    ItemChoice AskRename(const std::string& title, const std::string& oldName) override;
    ItemAnswer AskDelete(const std::string& text) override;
    ItemChoice AskPermissions(const std::string& name, unsigned mode) override;
    OverwriteAnswer AskOverwrite(const OverwriteQuestion& q) override;
    // A server the engine cannot verify; a cancelled job answers Cancel.
    TrustAnswer AskTrust(const TrustRequest& request) override;

private:
    // Runs `question` on the interface thread and waits for its answer;
    // `cancelled` when the batch was cancelled or replaced.
    template <typename T> T Ask(std::function<T(FileOpPrompt&)> question, T cancelled);

    FileOpPrompt& ui_;
    const RemoteSession& session_;
    TrustQuestion* trustUi_ = nullptr;
    HandOver* handOver_;
    // Shared with queued calls, which may run after a batch has ended.
    std::shared_ptr<std::atomic<int>> batch_ = std::make_shared<std::atomic<int>>(0);
};
