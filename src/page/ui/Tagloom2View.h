// One page window's content holder. While it initialises the view consumes
// the pending request and builds one content: the editing page, arranged by
// the window mode of the settings, or the FTP page. Commands go to that
// content; what the page reports (caption, state, commands and menus it asks
// for, files to open) leaves by the signals below, which the main frame
// connects when it creates the page. Interface thread only.
#pragma once
#include "base/ui/CommandTarget.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class EditingContent;
class FileOpPrompt;
class FtpPageControl;
class PageContent;
class QDialog;
class SettingsRecord;
struct PageFormat;

class CTagloom2View : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    using DialogRunner = std::function<int(QDialog&)>;
    CTagloom2View(SettingsRecord& settings, FileOpPrompt& prompt, DialogRunner execDialog, QWidget* parent = nullptr);

    // Builds the page for the request (a PendingOpenCode and its path). False
    // when it cannot be built (its file cannot be read); the caller then
    // drops the window.
    bool OnInitialUpdate(int openMode, const std::string& path);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    bool CanClosePage();
    bool PageEditPending() const;
    void TakeEditedSource(std::function<void()> then);
    QString Caption() const;
    QString CaretPositionText() const;
    const PageFormat* SaveFormat() const;
    std::optional<std::string> PageForTool();

    // The content itself, for the application object's FTP connect and for
    // tests; null when the page shows the other kind (or the FTP page could
    // not be loaded).
    EditingContent* Editing() const;
    FtpPageControl* Ftp() const;

signals:
    void captionChanged(const QString& caption);
    void stateChanged();
    void commandRequested(int id);
    void contextMenuRequested(const QString& name, const QPoint& globalPos);
    void pagesRequested(const QStringList& paths);
    void placeRequested(const QString& path, int line, int column);
    void engineLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SettingsRecord& settings_;
    FileOpPrompt& prompt_;
    DialogRunner execDialog_;
    PageContent* content_ = nullptr;
};
