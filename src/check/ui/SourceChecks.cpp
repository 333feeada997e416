#include "check/ui/SourceChecks.h"

#include "base/ui/HandOver.h"
#include "check/ui/CheckMarks.h"
#include "check/ui/CheckPane.h"
#include "check/ui/HtmlCompleter.h"
#include "editor/ui/EdCtl.h"
#include "editor/ui/EditorControl.h"

#include <QEvent>
#include <QSplitter>
#include <QTimer>

SourceChecks::SourceChecks(EditorControl* editor, std::function<bool()> lowerCase, int nkfState, QWidget* parent)
    : QObject(editor), editor_(editor), nkfState_(nkfState)
{
    // A child of the editor: whoever destroys the editor ends the checks
    // with it (timer, worker and all), so nothing here outlives its text.
    splitter_ = new QSplitter(Qt::Vertical, parent);
    splitter_->setChildrenCollapsible(true);
    splitter_->addWidget(editor_);
    pane_ = new CheckPane(splitter_);
    splitter_->addWidget(pane_);
    splitter_->setStretchFactor(0, 4);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({400, 110});

    checkmarks::Install(*editor_);
    completer_ = new HtmlCompleter(editor_, std::move(lowerCase), this);
    handOver_ = new HandOver(this);
    worker_ = std::make_unique<htmlcheck::CheckWorker>();

    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, &SourceChecks::CheckNow);
    connect(editor_, &EditorControl::parentNotify, this, &SourceChecks::OnTextChanged);
    connect(pane_, &CheckPane::placeChosen, this, &SourceChecks::OnPlaceChosen);
    connect(pane_, &CheckPane::checksSwitched, this, &SourceChecks::OnSwitched);
    connect(pane_, &CheckPane::doctypeChanged, this, &SourceChecks::CheckNow);
}

SourceChecks::~SourceChecks()
{
    if (folderCancel_) *folderCancel_ = true;
    folderWorker_.reset();
    worker_.reset();
}

QWidget* SourceChecks::Widget() const
{
    return splitter_;
}

void SourceChecks::OnTextChanged(int message)
{
    if (message != edctl::kMsgTextChanged) return;
    ++textVersion_;
    if (pane_->ChecksOn()) pause_->start(); // restarts: the check waits for a pause
}

void SourceChecks::CheckNow()
{
    pause_->stop();
    if (!pane_->ChecksOn()) return;
    std::string text = editor_->Utf8Text();
    pane_->FollowPageDoctype(htmlcheck::DoctypeOfPage(text));
    const htmlcheck::Doctype doctype = pane_->Doctype();
    const quint64 generation = ++generation_;
    checkedVersion_ = textVersion_;
    worker_->Post([this, generation, doctype, text = std::move(text)] {
        std::vector<htmlcheck::Message> messages = htmlcheck::Check(text, doctype);
        handOver_->Post([this, generation, messages = std::move(messages)]() mutable {
            OnChecked(generation, std::move(messages));
        });
    });
}

void SourceChecks::CheckOnceShown()
{
    editor_->viewport()->installEventFilter(this);
    if (pane_->ChecksOn()) pause_->start();
}

bool SourceChecks::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the viewport also sees events while the editor is
    // being destroyed, when the editor must not be asked for anything.
    if (event->type() == QEvent::Paint && watched == editor_->viewport()) {
        watched->removeEventFilter(this);
        // Queued: the rest of the window paints in the same pass. Only while
        // the check still waits: a folder check may have started it since.
        QTimer::singleShot(0, this, [this] {
            if (pause_->isActive()) CheckNow();
        });
    }
    return QObject::eventFilter(watched, event);
}

void SourceChecks::OnChecked(quint64 generation, std::vector<htmlcheck::Message> messages)
{
    // A result for a text that has changed since would put its marks in the
    // wrong places; the check of the newer text is on its way.
    if (generation != generation_ || checkedVersion_ != textVersion_ || !pane_->ChecksOn()) return;
    messages_ = std::move(messages);
    checkmarks::Show(*editor_, messages_);
    // A page check posted before a folder check runs on its own thread and
    // may end after it: it marks the page, but leaves the folder's list.
    if (generation > folderAfter_) pane_->ShowPageMessages(messages_);
    emit checksShown();
}

void SourceChecks::OnSwitched(bool on)
{
    if (on) {
        CheckNow();
        return;
    }
    pause_->stop();
    ++generation_; // a check under way is not shown
    messages_.clear();
    checkmarks::Clear(*editor_);
    pane_->ShowPageMessages({});
    pane_->ShowStatus(QStringLiteral("検証しません"));
}

void SourceChecks::OnPlaceChosen(const QString& path, int line, int column)
{
    if (path.isEmpty()) checkmarks::GoTo(*editor_, line, column);
    else emit placeRequested(path, line, column);
}

void SourceChecks::CheckFolder(const std::string& folder)
{
    // A page check still waiting (the first one waits for the page's first
    // paint) goes first, so that its marks are there; its list gives way to
    // the folder's whenever it ends.
    if (pause_->isActive()) CheckNow();
    folderAfter_ = generation_;
    if (folderCancel_) *folderCancel_ = true; // a check still running gives way
    folderCancel_ = std::make_shared<std::atomic<bool>>(false);
    if (!folderWorker_) folderWorker_ = std::make_unique<htmlcheck::CheckWorker>();
    pane_->ShowStatus(QStringLiteral("%1 を検証しています...").arg(QString::fromStdString(folder)));
    const int nkfState = nkfState_;
    folderWorker_->Post([this, folder, nkfState, cancel = folderCancel_] {
        std::vector<htmlcheck::FileMessage> found = htmlcheck::CheckFolder(folder, nkfState, cancel.get());
        if (*cancel) return;
        handOver_->Post([this, folder, cancel, found = std::move(found)] {
            if (*cancel) return;
            pane_->ShowFolderMessages(QString::fromStdString(folder), found);
            emit checksShown();
        });
    });
}
