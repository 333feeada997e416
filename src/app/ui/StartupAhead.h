// Start-up work done ahead on a second processor while the interface thread
// builds the application and the window, so that the first paint waits for
// less: reading the desktop's font configuration alone costs about 5 ms, the
// settings, Qt's font database and the toolbar's pictures a few more. Each
// piece is work the interface thread would otherwise do itself on its way to
// the first paint; where it gets there first it does the piece as before,
// or waits for the one under way.
#pragma once
#include "base/SettingsRecord.h"

#include <QString>
#include <memory>
#include <string>
#include <thread>

namespace startupahead {

// Before the QApplication, which it overlaps: the font configuration, the
// codes the text converter can use, and the settings file. No part of Qt.
// Make it after every change this program makes to its environment.
class BeforeApplication {
public:
    explicit BeforeApplication(std::string programPath);

    // The settings as read, for the application object; waits for them.
    // Call once.
    std::unique_ptr<SettingsRecord> TakeSettings();

private:
    void Read();

    const std::string programPath_;
    std::unique_ptr<SettingsRecord> settings_;
    std::jthread thread_; // last: joins before the settings go
};

// Once the QApplication exists: Qt's font database, the toolbar's own
// pictures and the code page 932 length table of the editor's offset index.
// Qt's font database may be used from any thread. Not the search for a face
// with Japanese characters: it holds the database's lock for milliseconds,
// while the interface thread needs the database for every text it measures.
// Destroy it before the event loop runs: the destructor waits for the thread.
class WithApplication {
public:
    WithApplication();

private:
    std::jthread thread_; // joins when this goes
};

} // namespace startupahead
