// Local files of a download: the temporary file beside the target that
// replaces it only once the whole file has arrived, and the helpers around
// it. Used by the FTP and the SFTP sessions on their transfer threads.
#pragma once
#include <string>
#include <string_view>

// The temporary file a download goes into: beside the target (so the final
// rename stays on one file system) and removed unless it was kept.
class PartFile {
public:
    explicit PartFile(const std::string& target);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    int Fd() const { return fd_; }

    // Gives the file the target's permission bits (a new file keeps the
    // umask's) and renames it over the target.
    bool Commit();

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

// Makes the folder chain of a download's target; false when `failIfExists`
// and something is there already.
bool PrepareDownloadTarget(const std::string& localPath, bool failIfExists);

// Writes every byte; false on a full disk or another error.
bool WriteFully(int fd, std::string_view bytes);

// A link is written through: its final target gets the new content and the
// link stays a link.
std::string ResolveTarget(const std::string& path);
