// The FTP page of a view: hosts the FTP panel, passes it the FTP commands and
// answers the page commands that mean nothing here the way the editing page's
// menus expect (the engine entries show the settings' engine, disabled).
// Interface thread only.
#pragma once
#include "page/ui/PageContent.h"

class FileOpPrompt;
class FtpPanel;
class QDialog;
class SettingsRecord;

class FtpContent : public PageContent {
    Q_OBJECT
public:
    using DialogRunner = std::function<int(QDialog&)>;
    FtpContent(SettingsRecord& settings, FileOpPrompt& prompt, DialogRunner execDialog, bool useGecko,
               QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    QString Caption() const override { return QStringLiteral("FTP"); }
    // Asks first while transfers are unfinished.
    bool CanClosePage() override;

    FtpPanel* Panel() const { return panel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FileOpPrompt& prompt_;
    FtpPanel* panel_;
    bool useGecko_;
};
