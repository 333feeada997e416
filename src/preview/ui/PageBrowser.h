// The page browser as the program sees it: what the preview and the
// page-editing tab ask of the browser engine. The engine (Qt WebEngine) lives
// in a module of its own that the program loads once the first page has been
// painted (BrowserModule.h); nothing outside that module links the engine, so
// that the program starts without loading it. Interface thread only.
#pragma once
#include "preview/SourceMap.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>

class QWidget;

class PageBrowser {
public:
    using SourceCallback = std::function<void(bool ok, const std::string& source)>;
    using ScriptCallback = std::function<void(const QVariant& result)>;
    using DoneCallback = std::function<void(bool ok)>;

    virtual ~PageBrowser() = default;

    // The browser's widget; its parent owns and deletes it.
    virtual QWidget* Widget() = 0;

    // A plain file path (not a URL).
    virtual void Navigate2(const QString& path) = 0;
    // True while the browser shows the file of `path` (in any form) that the
    // last Navigate2 loaded.
    virtual bool Shows(const std::string& path) const = 0;
    // Reloads keeping the reader's place; the refreshed handler follows.
    virtual void Refresh() = 0;
    virtual void SetRefreshedHandler(std::function<void(bool ok)> handler) = 0;

    // While offline, requests that are neither files nor data URLs are blocked.
    virtual void SetOffline(bool offline) = 0;

    // The document as UTF-8 source with CR LF line ends.
    virtual void GetDocumentSource(SourceCallback callback) = 0;
    // document.designMode, kept for pages loaded later.
    virtual void SetDesignMode(bool on, DoneCallback done) = 0;
    // Runs a script in the program's own isolated world.
    virtual void RunScript(const QString& script, ScriptCallback callback) = 0;

    // The browser's own find (highlights the next match of `text`).
    virtual void FindText(const QString& text) = 0;
    // The browser's own paste, which page scripts may not run.
    virtual void Paste() = 0;
    // Calls `edited` after every change the user makes in design mode.
    virtual void WatchEdits(std::function<void()> edited) = 0;

    // Live preview: the shown document follows the source without reloads.
    // Set up once, before the first Navigate2.
    struct SyncHandlers {
        // A click in the page outside design mode, with the source offset
        // of the clicked element's start tag.
        std::function<void(int offset)> clicked;
        // Each loaded document's viewport meta content (none: no meta).
        std::function<void(std::optional<QString> viewport)> viewport;
    };
    virtual void FollowSource(SyncHandlers handlers) = 0;
    // The page text with source ranges (preview::WithSourceRanges). Patch
    // applies it to the shown document in place, or reloads when it cannot;
    // SetSourceText only keeps it for the next load, which a Refresh or
    // Navigate2 then starts. Either way each loaded document is mapped to
    // the latest text once it is ready. `edit` is the change from the text
    // of the Patch before (in the source's offsets), when known.
    virtual void Patch(const QString& html, const preview::SourceEdit& edit) = 0;
    virtual void SetSourceText(const QString& html) = 0;
    // Outlines the element around the source offset (-1: none).
    virtual void Highlight(int offset) = 0;
    // A style sheet file was saved: the page swaps in the new sheet.
    virtual void StyleSheetSaved(const QString& path) = 0;
    // The page's zoom factor (1.0: one CSS pixel per pixel).
    virtual void SetZoom(double zoom) = 0;
};

// What the module hands the program. `abi` is kBrowserModuleAbi of the
// program the module was built with; a module from another build is refused.
constexpr int kBrowserModuleAbi = 3;

struct BrowserModuleEntry {
    int abi;
    // A new browser, a child of `parent`, with its engine started.
    PageBrowser* (*create)(QWidget* parent);
    // True when the system says there is no network connection at all (an
    // unknown state counts as connected). The module answers it because it
    // links Qt Network for the engine anyway; the program does not.
    bool (*systemOffline)();
};

// The module's one exported symbol.
#define TAGLOOM2_BROWSER_MODULE_ENTRY "tagloom2_browser_module"
extern "C" const BrowserModuleEntry* tagloom2_browser_module();
