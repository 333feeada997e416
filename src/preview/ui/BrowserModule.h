// Loads the browser module (the part of the program that links Qt WebEngine)
// once per run. The program asks for it only after the first page has been
// painted, so that its start-up does not wait for the engine's libraries.
// It is found as every module is (base/ui/ProgramModule.h). Interface
// thread only.
#pragma once
#include "preview/ui/PageBrowser.h"

#include <QString>

namespace browsermodule {

// The module's entry, loading it the first time. nullptr when it cannot be
// loaded; `error` then says why (the same reason on every later call).
const BrowserModuleEntry* Load(QString* error = nullptr);

// Starts loading the module's libraries on a thread of their own, for a
// window whose first page shows its preview at once: their loading then
// overlaps the building of the window instead of following its first
// paint. Load still makes the engine's shared OpenGL context first.
void LoadAhead();

} // namespace browsermodule
