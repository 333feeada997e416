// The FTP page of a view: hosts the FTP page that the FTP module makes
// (loaded here the first time), passes it the FTP commands and answers the
// page commands that mean nothing here the way the editing page's menus
// expect (the engine entries show the settings' engine, disabled). When the
// module cannot be loaded the page says why and handles no FTP command.
// Interface thread only.
#pragma once
#include "page/ui/PageContent.h"

class FileOpPrompt;
class FtpPageControl;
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

    // Null when the module could not be loaded.
    FtpPageControl* Page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FileOpPrompt& prompt_;
    FtpPageControl* page_ = nullptr;
    QWidget* pageWidget_ = nullptr; // the page's widget, or the text saying why there is none
    bool useGecko_;
};
