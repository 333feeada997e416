// The program's start-up as main() runs it: checks for a display, builds the
// QApplication, the application object (which reads the settings) and the
// single-instance guard, hands file names to a program that already runs,
// and runs the event loop. Interface thread only.
#pragma once
#include <functional>

// `afterQApplication` runs once the QApplication exists, before any window
// (the start-up benchmark watches for the first paint from there).
int RunTagloom2(int argc, char** argv, const std::function<void()>& afterQApplication = {});
