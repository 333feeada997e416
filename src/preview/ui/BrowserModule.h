// Loads the browser module (the part of the program that links Qt WebEngine)
// once per run. The program asks for it only after the first page has been
// painted, so that its start-up does not wait for the engine's libraries.
// Interface thread only.
#pragma once
#include "preview/ui/PageBrowser.h"

#include <QString>

namespace browsermodule {

// A folder looked in before the program's own (tests and benchmarks, whose
// executables lie elsewhere than the module).
void SetFolder(const QString& folder);

// The module's entry, loading it the first time. nullptr when it cannot be
// loaded; `error` then says why (the same reason on every later call).
const BrowserModuleEntry* Load(QString* error = nullptr);

} // namespace browsermodule
