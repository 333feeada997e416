// What the main frame asks of the object that owns it: the settings record,
// the user prompt, the page request a new child consumes, opening pages by
// name, and the commands the frame and its pages leave unhandled. The frame
// knows its owner only through this, so the application can include the
// frame without the frame including the application. Interface thread only.
#pragma once
#include "base/SettingsRecord.h"
#include "base/ui/CommandTarget.h"
#include "ftp/FileOpPrompt.h"

#include <string>
#include <vector>

class FrameOwner : public CommandTarget {
public:
    virtual SettingsRecord& Settings() = 0;
    virtual FileOpPrompt& UserPrompt() = 0;

    // The request (a PageRequest kind and a path) that the next page the
    // frame creates is built from.
    virtual int PendingPageKind() const = 0;
    virtual const std::string& PendingPagePath() const = 0;

    // One page per path, in order; a page already open comes to the front.
    virtual void OpenPages(const std::vector<std::string>& paths) = 0;
    virtual void OpenPath(const std::string& path) = 0;

    // The settings file could not be written as the frame went away (the
    // reason, or the file's path); the owner tells the user once.
    virtual void SettingsNotSaved(const std::string& reason) = 0;

protected:
    ~FrameOwner() = default;
};
