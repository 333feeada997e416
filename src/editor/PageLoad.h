// Reading a page file from disk and decoding it for the editor: the stamp,
// the bytes, the look for binary content and the decoded text, all at once.
// A read can run ahead on a thread of its own while the interface builds
// the page's widgets, and be taken when the page needs its text.
#pragma once
#include "editor/FileStamp.h"
#include "editor/PageCodec.h"

#include <future>
#include <string>

struct LoadedPage {
    bool read = false;   // false: `error` says why the file could not be read
    std::string error;
    FileStamp stamp;     // taken before the read: a change made during it shows later
    std::string bytes;   // the file as it is on disk
    bool binary = false; // binarycheck::LooksBinary(bytes)
    DecodedPage page;
};

// The whole read on the calling thread (the binary look beside the decoding
// for a large file). `fallback` and `nkfState` as for DecodePage.
LoadedPage LoadPage(const std::string& path, const PageFormat& fallback, int nkfState);

// One read started ahead of its use. Any thread, but one at a time.
class PageReadAhead {
public:
    PageReadAhead() = default;
    PageReadAhead(const PageReadAhead&) = delete;
    PageReadAhead& operator=(const PageReadAhead&) = delete;
    ~PageReadAhead(); // waits for a read still running

    // Starts LoadPage for `path` on a thread of its own (on the calling
    // thread at Take when no thread can be started). A read started before
    // and not taken is dropped.
    void Start(const std::string& path, const PageFormat& fallback, int nkfState);
    // The page read for `path`, waiting for it; a fresh LoadPage when no read
    // of that path was started (or it was taken already).
    LoadedPage Take(const std::string& path, const PageFormat& fallback, int nkfState);

private:
    std::string path_;
    std::future<LoadedPage> result_;
};
