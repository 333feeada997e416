#include "ftp/ui/ThreadPrompt.h"

#include "ftp/FtpSession.h"

#include <QMetaObject>

#include <chrono>
#include <future>

namespace {
// How often a waiting worker looks at the cancel flag.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);
} // namespace

ThreadPrompt::ThreadPrompt(Prompt& ui, const FtpSession& session, QObject* parent)
    : QObject(parent), ui_(ui), session_(session)
{
}

void ThreadPrompt::NewBatch() { ++*batch_; }

PromptAnswer ThreadPrompt::Ask(std::function<PromptAnswer(Prompt&)> question)
{
    auto answer = std::make_shared<std::promise<PromptAnswer>>();
    std::future<PromptAnswer> reply = answer->get_future();
    const int batch = batch_->load();
    QMetaObject::invokeMethod(
        this,
        [this, answer, batch, counter = batch_, question = std::move(question)] {
            const bool stale = session_.IsCancelled() || batch != counter->load();
            answer->set_value(stale ? PromptAnswer::No : question(ui_));
        },
        Qt::QueuedConnection);
    while (reply.wait_for(kCancelPoll) != std::future_status::ready)
        if (session_.IsCancelled()) return PromptAnswer::No;
    try {
        return reply.get();
    } catch (const std::future_error&) {
        return PromptAnswer::No; // the queued call was dropped with its receiver
    }
}

void ThreadPrompt::Message(const std::string& text, PromptIcon icon)
{
    Ask([text, icon](Prompt& ui) {
        ui.Message(text, icon);
        return PromptAnswer::Yes;
    });
}

PromptAnswer ThreadPrompt::YesNoCancel(const std::string& text)
{
    return Ask([text](Prompt& ui) { return ui.YesNoCancel(text); });
}

bool ThreadPrompt::YesNo(const std::string& text)
{
    return Ask([text](Prompt& ui) { return ui.YesNo(text) ? PromptAnswer::Yes : PromptAnswer::No; })
        == PromptAnswer::Yes;
}
