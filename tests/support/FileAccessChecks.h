// Makes the calling thread meet file permission bits even when the tests run
// as root (CI does), so a folder without write permission really refuses new
// files: CAP_DAC_OVERRIDE leaves the thread's effective set while the object
// lives. Threads other than the caller keep their rights.
#pragma once

class FileAccessChecks {
public:
    FileAccessChecks();
    ~FileAccessChecks();
    FileAccessChecks(const FileAccessChecks&) = delete;
    FileAccessChecks& operator=(const FileAccessChecks&) = delete;

    // True when permission bits now apply to this thread; false when the
    // override was in force and could not be dropped.
    bool Active() const { return active_; }

private:
    bool dropped_ = false;
    bool active_ = true;
};
