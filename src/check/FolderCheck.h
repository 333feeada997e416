// The HTML checks over every page in a folder and its subfolders, each page
// read in its own code as the editor would open it, so that the places are
// those the editor shows once the page is open. Pure; any thread (the check
// command runs it on a worker).
#pragma once
#include "check/HtmlCheck.h"

#include <atomic>
#include <string>
#include <vector>

namespace htmlcheck {

struct FileMessage {
    std::string path; // the page file
    Message message;
};

// Pages are the ".html", ".htm", ".shtml" and ".xhtml" files, in name
// order. A page that cannot be read gives one error at 1:1. Stops early when
// `cancel` becomes true.
std::vector<FileMessage> CheckFolder(const std::string& folder, int nkfState, const std::atomic<bool>* cancel = nullptr);

// "path:line:column" of a message.
std::string Place(const FileMessage& m);

} // namespace htmlcheck
