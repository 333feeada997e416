/*
 * Each question goes through Ask, which posts a call to the interface thread through HandOver and
 * then polls the returned future every 50 ms. A cancel of the session returns the fallback answer
 * at once, without waiting for the interface. When the posted call runs, it checks again whether
 * the session is cancelled or NewBatch has moved the shared counter since the question was asked;
 * if so it answers the fallback and shows nothing. Trust questions go to whatever SetTrustUi
 * installed.
 */
#include "ftp/ui/ThreadPrompt.h"

#include "base/ui/HandOver.h"
#include "ftp/RemoteSession.h"

#include <chrono>
#include <future>

namespace {
// How often a waiting worker looks at the cancel flag.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);
} // namespace

ThreadPrompt::ThreadPrompt(FileOpPrompt& ui, const RemoteSession& session, QObject* parent)
    : QObject(parent), ui_(ui), session_(session), handOver_(new HandOver(this))
{
}

// The counter is shared with every queued call, so raising it makes any call still queued from the
// earlier batch see a different number and answer its fallback. For example, a question asked at
// batch 3 that runs after NewBatch sees 4 and is not shown.
void ThreadPrompt::NewBatch() { ++*batch_; }

template <typename T> T ThreadPrompt::Ask(std::function<T(FileOpPrompt&)> question, T cancelled)
{
    // The promise is shared because the queued call can outlive this frame when the worker returns
    // early on a cancel; each side holds its own share.
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> reply = answer->get_future();
    // The batch number is read on the worker at asking time, and the queued call compares it with
    // the counter's value when it runs.
    const int batch = batch_->load();
    // The call captures its own share of the counter, so the value it compares against is still
    // there when the call runs late.
    handOver_->Post([this, answer, batch, cancelled, counter = batch_, question = std::move(question)] {
        const bool stale = session_.IsCancelled() || batch != counter->load();
        answer->set_value(stale ? cancelled : question(ui_));
    });
    // A cancel returns the fallback here right away, so the worker never stays blocked while the
    // interface thread is joining it.
    while (reply.wait_for(kCancelPoll) != std::future_status::ready)
        if (session_.IsCancelled()) return cancelled;
    // If the promise is destroyed without a value, get throws std::future_error (broken_promise),
    // which is caught below.
    try {
        return reply.get();
    } catch (const std::future_error&) {
        return cancelled; // the queued call was dropped with its receiver
    }
}

void ThreadPrompt::Message(const std::string& text, PromptIcon icon)
{
    // A message has no answer; Yes only fills the promise, and the result is discarded.
    Ask<PromptAnswer>(
        [text, icon](FileOpPrompt& ui) {
            ui.Message(text, icon);
            return PromptAnswer::Yes;
        },
        PromptAnswer::No);
}

PromptAnswer ThreadPrompt::YesNoCancel(const std::string& text)
{
    return Ask<PromptAnswer>([text](FileOpPrompt& ui) { return ui.YesNoCancel(text); }, PromptAnswer::No);
}

bool ThreadPrompt::YesNo(const std::string& text)
{
    return Ask<bool>([text](FileOpPrompt& ui) { return ui.YesNo(text); }, false);
}

bool ThreadPrompt::YesNoDefaultNo(const std::string& text)
{
    return Ask<bool>([text](FileOpPrompt& ui) { return ui.YesNoDefaultNo(text); }, false);
}

std::optional<std::string> ThreadPrompt::AskFolderName(const std::string& title)
{
    return Ask<std::optional<std::string>>([title](FileOpPrompt& ui) { return ui.AskFolderName(title); }, std::nullopt);
}

ItemChoice ThreadPrompt::AskRename(const std::string& title, const std::string& oldName)
{
    // A cancelled or stale rename answers StopAll with an empty name and mode 0, ending the whole
    // operation rather than skipping one item.
    return Ask<ItemChoice>([title, oldName](FileOpPrompt& ui) { return ui.AskRename(title, oldName); },
                           ItemChoice{ItemAnswer::StopAll, {}, 0});
}

ItemAnswer ThreadPrompt::AskDelete(const std::string& text)
{
    return Ask<ItemAnswer>([text](FileOpPrompt& ui) { return ui.AskDelete(text); }, ItemAnswer::StopAll);
}

ItemChoice ThreadPrompt::AskPermissions(const std::string& name, unsigned mode)
{
    return Ask<ItemChoice>([name, mode](FileOpPrompt& ui) { return ui.AskPermissions(name, mode); },
                           ItemChoice{ItemAnswer::StopAll, {}, 0});
}

OverwriteAnswer ThreadPrompt::AskOverwrite(const OverwriteQuestion& q)
{
    return Ask<OverwriteAnswer>([q](FileOpPrompt& ui) { return ui.AskOverwrite(q); }, OverwriteAnswer::No);
}

TrustAnswer ThreadPrompt::AskTrust(const TrustRequest& request)
{
    // trustUi_ is read on the interface thread when the call runs; with none set, the request is
    // refused as Cancel.
    return Ask<TrustAnswer>(
        [this, request](FileOpPrompt&) { return trustUi_ ? trustUi_->AskTrust(request) : TrustAnswer::Cancel; },
        TrustAnswer::Cancel);
}
