#include "app/ui/StartupAhead.h"

#include "app/ui/ToolbarIcons.h"
#include "base/RunBeside.h"
#include "editor/KanjiConverter.h"
#include "editor/OffsetIndex.h"

#include <QFontDatabase>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <utility>

namespace startupahead {
namespace {

// The QApplication's start removes the desktop's launch notice,
// DESKTOP_STARTUP_ID, from the environment, while the thread started before
// it reads the environment (the font configuration and the settings folder
// are found through HOME and the XDG variables). A removal moves every later
// entry one place down, and a reading at that moment could step over one;
// the removal of the last entry moves none. So the notice becomes the last.
void MoveLaunchNoticeLast()
{
    const char* notice = std::getenv("DESKTOP_STARTUP_ID");
    if (!notice) return;
    const std::string value = notice;
    ::unsetenv("DESKTOP_STARTUP_ID");
    ::setenv("DESKTOP_STARTUP_ID", value.c_str(), 1);
}

} // namespace

BeforeApplication::BeforeApplication(std::string programPath) : programPath_(std::move(programPath))
{
    MoveLaunchNoticeLast();
    thread_ = runbeside::Started([this] {
        FcInit();
        Read();
    });
}

void BeforeApplication::Read()
{
    settings_ = std::make_unique<SettingsRecord>(programPath_, ProbeNkfState());
    settings_->Load();
}

std::unique_ptr<SettingsRecord> BeforeApplication::TakeSettings()
{
    if (thread_.joinable()) thread_.join();
    else if (!settings_) Read();
    return std::move(settings_);
}

WithApplication::WithApplication()
    : thread_(runbeside::Started([] {
          QFontDatabase::families();
          toolbaricons::DrawOwnPictures();
          OffsetIndex::Cp932Length("\xE3\x81\x82"); // builds its table
      }))
{
}

} // namespace startupahead
