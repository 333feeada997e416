// The checks of one editing page: its editor above the 検証 pane, the HTML
// checks run on a worker about 500 ms after the typing pauses (the
// interface never waits for them), their marks on the editor, the folder
// check, and HTML completion in the editor. Owned by the editor (it goes
// when the editor goes); the widget it returns belongs to `parent`.
// Interface thread only. Reports a folder message the user chose with
// placeRequested (the page itself handles its own places) and every shown
// result with checksShown.
#pragma once
#include "check/CheckWorker.h"
#include "check/FolderCheck.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CheckPane;
class HandOver;
class EditorControl;
class HtmlCompleter;
class QSplitter;
class QTimer;
class QWidget;

class SourceChecks : public QObject {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 500;

    // `lowerCase` tells the lower-case insertion option; `nkfState` is the
    // converter state the folder check reads pages with.
    SourceChecks(EditorControl* editor, std::function<bool()> lowerCase, int nkfState, QWidget* parent);
    ~SourceChecks() override;

    // The editor above the pane: what the page lays out in the editor's place.
    QWidget* Widget() const;
    CheckPane* Pane() const { return pane_; }
    HtmlCompleter* Completer() const { return completer_; }

    // Starts a check of the editor's text now (on the worker).
    void CheckNow();
    // The first check of a page just opened: it starts once the editor has
    // been painted, so that the worker does not compete with the window's
    // first paint; a page that is not shown is checked after the pause.
    void CheckOnceShown();
    // Runs the checks over the pages in `folder` on a worker; the pane lists
    // them when done.
    void CheckFolder(const std::string& folder);
    // The messages of the last page check shown.
    const std::vector<htmlcheck::Message>& Messages() const { return messages_; }

signals:
    void placeRequested(const QString& path, int line, int column);
    void checksShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextChanged(int message);
    void OnChecked(quint64 generation, std::vector<htmlcheck::Message> messages);
    void OnPlaceChosen(const QString& path, int line, int column);
    void OnSwitched(bool on);

    EditorControl* editor_;
    QSplitter* splitter_ = nullptr;
    CheckPane* pane_ = nullptr;
    HtmlCompleter* completer_ = nullptr;
    QTimer* pause_ = nullptr;
    HandOver* handOver_ = nullptr; // the workers' results reach this object through it
    int nkfState_;
    quint64 generation_ = 0;     // of the newest page check posted
    quint64 folderAfter_ = 0;    // the newest page check posted before the newest folder check
    quint64 textVersion_ = 0;    // counts the editor's changes
    quint64 checkedVersion_ = 0; // the text version the newest check read
    std::vector<htmlcheck::Message> messages_;
    std::shared_ptr<std::atomic<bool>> folderCancel_;
    // Last: they join their threads before the rest goes.
    std::unique_ptr<htmlcheck::CheckWorker> folderWorker_;
    std::unique_ptr<htmlcheck::CheckWorker> worker_;
};
