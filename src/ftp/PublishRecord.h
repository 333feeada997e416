// What was last published to one account and remote folder: per file, the
// local size, time and SHA-256 as uploaded and the remote size and time seen
// right after the upload. Kept in the user's data folder as a base file
// rewritten atomically plus a journal with one line per file uploaded or
// deleted since, appended as each file is done, so a publish cut off midway
// loses nothing it finished. Pure logic and local files; one thread at a time.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// 64 lowercase hex digits; empty when the file cannot be read.
std::string FileSha256(const std::string& path);
std::string Sha256Hex(std::string_view bytes);

struct PublishedFile {
    std::int64_t size = 0;
    std::int64_t mtime = 0; // local, nanoseconds since 1970
    std::string sha256;     // 64 lowercase hex digits
    std::int64_t remoteSize = -1; // -1: the server did not tell
    std::int64_t remoteTime = -1;
};

class PublishRecord {
public:
    PublishRecord() = default;
    ~PublishRecord();
    PublishRecord(const PublishRecord&) = delete;
    PublishRecord& operator=(const PublishRecord&) = delete;
    // A record read on another thread is handed over whole, its journal
    // (when open) with it.
    PublishRecord(PublishRecord&& other) noexcept;
    PublishRecord& operator=(PublishRecord&& other) noexcept;

    // <data home>/tagloom2/publish/ (settingfiles::DataHome), then a
    // file named by a digest of `target` ("user@host:port/remote/dir"), so
    // any text names a valid file.
    static std::string PathFor(const std::string& target);

    // Reads the base file and replays its journal; a missing record is an
    // empty one. A torn last journal line (a killed process) is ignored.
    // Returns "" or an error text.
    std::string Load(const std::string& path);
    // Rewrites the base file atomically with everything and empties the
    // journal. "" or an error text.
    std::string Compact();
    // Compacts once the journal has grown past a quarter of the record (and
    // 64 lines), so that a publish of a few files writes a few lines, not
    // the whole record.
    std::string Settle();
    // Updates one file and appends it to the journal at once.
    std::string Put(const std::string& relPath, const PublishedFile& file);
    std::string Remove(const std::string& relPath);

    const std::map<std::string, PublishedFile>& Files() const { return files_; }
    const PublishedFile* Find(const std::string& relPath) const;

private:
    std::string Append(const std::string& line);

    std::string path_;
    std::map<std::string, PublishedFile> files_;
    int journal_ = -1;
    std::size_t journalLines_ = 0;
};
