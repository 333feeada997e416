/*
 * Reads a page file and decodes it, either at once through LoadPage or ahead of time through
 * PageReadAhead. Start launches LoadPage on a thread of its own with std::async, and Take hands
 * over that result when its path matches. The future and its path are the only state shared
 * between the calls. Each Start waits for an earlier read before it replaces it.
 */
#include "editor/PageLoad.h"

#include "base/RunBeside.h"
#include "editor/BinaryCheck.h"
#include "editor/PageText.h"

#include <system_error>
#include <utility>

LoadedPage LoadPage(const std::string& path, const PageFormat& fallback, int nkfState)
{
    LoadedPage loaded;
    loaded.stamp = FileStamp::Of(path);
    if (!pagetext::ReadFile(path, loaded.bytes, loaded.error)) return loaded;
    loaded.read = true;
    const std::string& bytes = loaded.bytes;
    runbeside::Run(
        bytes.size(), [&loaded, &bytes] { loaded.binary = binarycheck::LooksBinary(bytes); },
        [&] { loaded.page = DecodePage(bytes, fallback, nkfState); });
    return loaded;
}

PageReadAhead::~PageReadAhead()
{
    if (result_.valid()) result_.wait();
}

void PageReadAhead::Start(const std::string& path, const PageFormat& fallback, int nkfState)
{
    if (result_.valid()) result_.wait();
    result_ = {};
    path_ = path;
    try {
        result_ = std::async(std::launch::async, [path, fallback, nkfState] { return LoadPage(path, fallback, nkfState); });
    } catch (const std::system_error&) {
        path_.clear(); // Take reads it then
    }
}

LoadedPage PageReadAhead::Take(const std::string& path, const PageFormat& fallback, int nkfState)
{
    // A different path, or a read that was never started, gives a fresh read on this thread, and
    // the started read stays pending.
    if (!result_.valid() || path != path_) return LoadPage(path, fallback, nkfState);
    path_.clear();
    return result_.get();
}
