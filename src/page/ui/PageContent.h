// What one page window shows: the editing page (EditingContent) or the FTP
// page (FtpContent). The view holds exactly one and hands it the page
// commands; each content answers the commands that mean something on it and
// leaves the rest to the main frame. It reports upward by its signals only,
// which the view passes on to the frame. Interface thread only.
#pragma once
#include "base/ui/CommandTarget.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

struct PageFormat;

class PageContent : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~PageContent() override;

    // The window caption: the page's title, with " *" while modified.
    virtual QString Caption() const = 0;
    virtual bool CanClosePage() { return true; }
    // True while an edit on the page-editing tab has not yet come back into
    // the source (see EditingContent::TakeEditedSource).
    virtual bool PageEditPending() const { return false; }
    // Runs `then` once the page's source is current.
    virtual void TakeEditedSource(std::function<void()> then)
    {
        if (then) then();
    }
    // "n 行, m 列" for the status bar; empty without an editor.
    virtual QString CaretPositionText() const { return {}; }
    // The page's own save code and line end; null without a text page.
    virtual const PageFormat* SaveFormat() const { return nullptr; }
    // The file an external tool gets for this page, written now; none on a
    // page without text.
    virtual std::optional<std::string> PageForTool() { return std::nullopt; }

signals:
    void captionChanged(const QString& caption);
    // Anything the menus or the status bar show may have changed.
    void stateChanged();
    // A command the page asks the main window to run (Ctrl+Enter's line break).
    void commandRequested(int id);
    void contextMenuRequested(const QString& name, const QPoint& globalPos);
    // Files to open as pages of their own, in this order.
    void pagesRequested(const QStringList& paths);
    // A page to open (or bring to the front) with its caret at `line`,
    // `column` (the editor's, from 1): a folder check's message.
    void placeRequested(const QString& path, int line, int column);
    // The preview browser's engine has arrived.
    void engineLoaded();
};
