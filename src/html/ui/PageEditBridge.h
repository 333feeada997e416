// `PageEditBridge`: the page view's layer over the page-editing browser's
// editing engine. It switches design mode, runs editing commands only when the
// browser reports them available, pastes HTML over the selection, reads the
// edited document back as source, and copies or cuts with the program's own
// "HTML Format" writer when the browser refuses. Owned by the view, which also
// owns the browser; interface thread only.
//
// Every operation answers through an optional callback with true (done) or
// false (no browser, command unavailable, empty selection, ...), and also
// keeps that answer as LastResult(). Nothing is ever shown to the user.
// Edits in design mode are reported by documentEdited().
#pragma once
#include <QObject>
#include <QPointer>
#include "base/BrowserEditIds.h"

#include <QString>

#include <functional>
#include <string>

class BrowserPane;

// Status flags of a command.
constexpr int kCommandSupported = 1;
constexpr int kCommandEnabled = 2;

class PageEditBridge : public QObject {
    Q_OBJECT
public:
    using DoneCallback = std::function<void(bool ok)>;
    using StatusCallback = std::function<void(int flags)>;
    using SourceCallback = std::function<void(bool ok, const std::string& cp932Source)>;

    explicit PageEditBridge(BrowserPane* browser, QObject* parent = nullptr);

    // The document.execCommand name an IDM id stands for; nullptr for ids the
    // browser has no command for (IDM_FIND is the view's find bar, IDM_FONT
    // the old engine's own font dialog).
    static const char* CommandName(int idm);

    // True while the browser exists.
    bool EnsureDocument() const;

    void SetDesignMode(bool on, DoneCallback done = {});

    // Supported/enabled flags of a command; 0 when it has no name or there is
    // no browser.
    void QueryStatus(int idm, StatusCallback done);

    // Runs the command only when all bits of `required` are among its flags
    // (3: supported and enabled; 1: supported only). IDM_PASTE is the
    // browser's own paste, which page scripts may not run.
    void ExecCommand(int idm, int required, DoneCallback done = {});
    // The same with a text argument (a link address for IDM_HYPERLINK).
    void ExecCommand(int idm, const QString& text, int required, DoneCallback done = {});
    // The browser's createLink on the selection, when it is supported; the
    // links it made then get the target and the title (each only when not
    // empty), as a link written in the source has them.
    void CreateLink(const QString& href, const QString& target, const QString& title, DoneCallback done = {});

    // Replaces the selection by the HTML (UTF-8 / code page 932 forms).
    void PasteHtml(const QString& html, DoneCallback done = {});
    void PasteHtmlCp932(const std::string& cp932Html, DoneCallback done = {});

    // The whole document as source; see BrowserPane::GetDocumentSource.
    void GetDocumentSource(SourceCallback done);

    // Copy and cut through the browser; when it refuses, the selection's HTML
    // and text go to the clipboard by WriteHtmlClipboard (cut then deletes
    // the selection). An empty selection writes nothing and reports false.
    void Copy(DoneCallback done = {});
    void Cut(DoneCallback done = {});

    // Puts the "HTML Format" data built from `html` (as the MIME type
    // application/x-qt-windows-mime;value="HTML Format"), `html` itself as
    // text/html and `text` as text/plain on the clipboard. False, and nothing
    // written, when the data cannot be built or there is no clipboard.
    static bool WriteHtmlClipboard(const QString& html, const QString& text);

    bool LastResult() const { return lastResult_; }

signals:
    // The user changed the document in design mode (any edit, the editing
    // commands and pastes included). Comes after the change, asynchronously.
    void documentEdited();

private:
    void RunCommand(int idm, const QString& value, bool hasValue, int required, DoneCallback done);
    void CopyOrCut(bool cut, DoneCallback done);
    void CopyByHand(bool cut, DoneCallback done);
    void Finish(const DoneCallback& done, bool ok);

    QPointer<BrowserPane> browser_;
    bool lastResult_ = false;
};
