// A whole running program in a temp folder: the application object with its
// settings file beside a fake program path, the main frame on the offscreen
// platform, and a scripted prompt. The frame is destroyed (and the settings
// saved) by Shutdown or the fixture's end.
#pragma once
#include "app/ui/MainFrame.h"
#include "app/ui/Tagloom2App.h"
#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>

class AppFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Creates the application (reading any INI already written in the folder)
    // and runs start-up with these arguments.
    void Start(const std::vector<std::string>& arguments = {}, int nkfState = 1);
    // Writes INI lines before Start; `lines` are UTF-8, stored as code page 932.
    void WriteIni(const std::string& lines);
    void Shutdown();

    CMainFrame& Frame() { return *app->MainFrame(); }
    std::string IniPath() const { return dir.File("tagloom2.ini"); }

    TempFolder dir;
    ScriptedPrompt prompt;
    std::unique_ptr<CTagloom2App> app;
};
