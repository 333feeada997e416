// Finds and loads one of the program's modules: a shared library holding a
// part the first paint does not need (the browser engine, the FTP page),
// loaded when first asked for and never unloaded. A module exports one entry
// function; the caller checks what it returns. Interface thread only.
#pragma once
#include <QString>

#include <cstdio>

namespace programmodule {

// A folder looked in before the program's own (tests and benchmarks, whose
// executables lie elsewhere than the modules).
void SetFolder(const QString& folder);

// Starts loading `fileName`'s libraries on a thread of its own, for a module
// the program is about to ask for: its loading (tens of milliseconds for the
// browser engine) then overlaps the interface thread's work, which must not
// load libraries meanwhile, or it waits for this one. LoadEntry and Load then
// take the loaded module, waiting for the loading if it is under way. The
// thread ends before the application object goes. No report: a module that
// cannot be loaded says why when it is asked for.
void LoadAhead(const QString& fileName);

// Loads `fileName` from the folder set above, the program's own folder (the
// build folder, a portable copy) or the installed library folder, and returns
// the address of `entrySymbol`. nullptr when it cannot; `error` says why.
void* LoadEntry(const QString& fileName, const char* entrySymbol, QString* error);

// A module's entry, loaded the first time: the module's entry function
// `entrySymbol` returns it, and `valid` checks that it comes from this build.
// nullptr when it cannot be loaded; `error` then says why, the same reason on
// every later call (said once on standard error, naming `what`).
template <class Entry>
const Entry* Load(const QString& fileName, const char* entrySymbol, bool (*valid)(const Entry&), const char* what,
                  QString* error)
{
    struct Loaded {
        const Entry* entry = nullptr;
        QString error;
    };
    static const Loaded loaded = [&] {
        Loaded l;
        using EntryFunction = const Entry* (*)();
        if (auto function = reinterpret_cast<EntryFunction>(LoadEntry(fileName, entrySymbol, &l.error))) {
            const Entry* entry = function();
            if (entry && valid(*entry)) l.entry = entry;
            else l.error = QStringLiteral("%1 は別の版のものです。").arg(fileName);
        }
        if (!l.entry) std::fprintf(stderr, "tagloom2: %s cannot be loaded: %s\n", what, qPrintable(l.error));
        return l;
    }();
    if (error) *error = loaded.error;
    return loaded.entry;
}

} // namespace programmodule
