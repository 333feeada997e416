/*
 * Keeps what each published file looked like for one server and remote folder, in a base file plus
 * an append-only journal beside it. Load reads the base, checks its header and replays its lines,
 * then replays the journal over them, with later lines winning. Put and Remove change the map in
 * memory and append one line each, and Settle rewrites the base through Compact once the journal
 * grows. Both files hold the same line kinds: "F" with a whole entry and "D" with a path, so
 * replaying a line twice leaves the same map.
 */
#include "ftp/PublishRecord.h"

#include "base/Paths.h"
#include "base/SafeFile.h"
#include "base/SettingFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <openssl/evp.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kHeader = "tagloom2-publish 1\n";

std::string Hex(const unsigned char* bytes, unsigned size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

bool ParseInt(std::string_view text, std::int64_t& out)
{
    // At most 19 characters, minus sign included; only an optional leading "-" followed by decimal
    // digits passes.
    if (text.empty() || text.size() > 19) return false;
    const bool negative = text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    out = std::strtoll(std::string(text).c_str(), nullptr, 10);
    if (negative) out = -out;
    return true;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> out;
    // The path comes last and may hold tabs: at most 7 fields.
    while (out.size() < 6) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    out.push_back(line);
    return out;
}

// One record line into `files`; false when it is not a whole, valid line.
bool Apply(std::string_view line, std::map<std::string, PublishedFile>& files)
{
    // A "D" line erases its path, and an unknown path is no error; size > 2 requires a path after
    // the tab.
    if (line.size() > 2 && line.compare(0, 2, "D\t") == 0) {
        files.erase(std::string(line.substr(2)));
        return true;
    }
    const std::vector<std::string_view> f = Fields(line);
    PublishedFile file;
    // Field indices follow Line's order: size, mtime, sha256, remoteSize, remoteTime, path. The
    // digest is checked by length only.
    if (f.size() != 7 || f[0] != "F" || f[6].empty() || f[3].size() != 64 || !ParseInt(f[1], file.size)
        || !ParseInt(f[2], file.mtime) || !ParseInt(f[4], file.remoteSize) || !ParseInt(f[5], file.remoteTime))
        return false;
    file.sha256 = std::string(f[3]);
    // A later F line for the same path replaces the earlier entry whole.
    files[std::string(f[6])] = std::move(file);
    return true;
}

std::string Line(const std::string& path, const PublishedFile& f)
{
    return "F\t" + std::to_string(f.size) + "\t" + std::to_string(f.mtime) + "\t" + f.sha256 + "\t"
           + std::to_string(f.remoteSize) + "\t" + std::to_string(f.remoteTime) + "\t" + path + "\n";
}

// Hands the file's bytes to `sink` block by block. False when it cannot
// be read; `missing` tells a file that is not there.
bool ReadBlocks(const std::string& path, const std::function<void(const char*, std::size_t)>& sink, bool& missing)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT counts as missing; any other open failure is a plain read failure.
    missing = fd < 0 && errno == ENOENT;
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        sink(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

// False when the file exists but cannot be read; a missing file is empty.
bool ReadAll(const std::string& path, std::string& out)
{
    out.clear();
    bool missing = false;
    // A missing file reads as empty and succeeds, so a record never written, or a journal never
    // opened, loads as nothing.
    return ReadBlocks(path, [&](const char* bytes, std::size_t size) { out.append(bytes, size); }, missing) || missing;
}

// Applies every complete line; a last line without its newline was cut
// off by a kill and is left out. Returns how many lines there were.
std::size_t Replay(std::string_view text, std::map<std::string, PublishedFile>& files)
{
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;
        // Lines Apply rejects are still counted, so they push Settle toward compaction too.
        Apply(text.substr(0, end), files);
        text.remove_prefix(end + 1);
        ++lines;
    }
    return lines;
}

} // namespace

std::string Sha256Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(digest, size);
}

std::string FileSha256(const std::string& path)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    bool missing = false;
    const bool ok = ReadBlocks(
        path, [&](const char* bytes, std::size_t size) { EVP_DigestUpdate(context, bytes, size); }, missing);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_MD_CTX_free(context);
    // The context is finalized and freed even after a failed read; the result is then empty, which
    // no successful hash can be.
    return ok ? Hex(digest, size) : std::string();
}

std::string PublishRecord::PathFor(const std::string& target)
{
    // The first 32 hex characters, half of the digest, name the file, plus ".txt" under the data
    // folder.
    return paths::Join(settingfiles::DataHome() + "tagloom2/publish", Sha256Hex(target).substr(0, 32) + ".txt");
}

PublishRecord::~PublishRecord()
{
    if (journal_ >= 0) ::close(journal_);
}

PublishRecord::PublishRecord(PublishRecord&& other) noexcept
{
    *this = std::move(other);
}

PublishRecord& PublishRecord::operator=(PublishRecord&& other) noexcept
{
    if (this == &other) return *this;
    if (journal_ >= 0) ::close(journal_);
    path_ = std::move(other.path_);
    files_ = std::move(other.files_);
    // The descriptor moves to this record and other keeps -1 and an empty map, so only one
    // destructor closes it.
    journal_ = std::exchange(other.journal_, -1);
    journalLines_ = std::exchange(other.journalLines_, 0);
    other.path_.clear();
    other.files_.clear();
    return *this;
}

const PublishedFile* PublishRecord::Find(const std::string& relPath) const
{
    const auto found = files_.find(relPath);
    // The pointer stays valid until that entry is erased, the record reloaded or moved from.
    return found == files_.end() ? nullptr : &found->second;
}

std::string PublishRecord::Load(const std::string& path)
{
    path_ = path;
    files_.clear();
    // State is reset before reading, so no entries or journal handle from an earlier record
    // survive a Load.
    if (journal_ >= 0) ::close(journal_);
    journal_ = -1;
    std::string text;
    if (!ReadAll(path, text)) return "cannot read " + path;
    if (!text.empty()) {
        if (text.compare(0, std::strlen(kHeader), kHeader) != 0) return "not a publish record: " + path;
        Replay(std::string_view(text).substr(std::strlen(kHeader)), files_);
    }
    // The journal is replayed after the base, so its changes since the last compaction override
    // it.
    if (!ReadAll(path + ".journal", text)) return "cannot read " + path + ".journal";
    journalLines_ = Replay(text, files_);
    return {};
}

std::string PublishRecord::Compact()
{
    if (!paths::MakeFolderChain(paths::FolderOf(path_))) return "cannot create " + paths::FolderOf(path_);
    std::string text = kHeader;
    for (const auto& [name, file] : files_) text += Line(name, file);
    // The base is replaced first and the journal emptied only after. A kill in between leaves
    // journal lines that restate what the base already holds, and replaying them changes nothing.
    std::string error = safefile::WriteAtomically(path_, text, 0600);
    if (!error.empty()) return error;
    // Everything is in the base file now; the journal starts again.
    if (journal_ >= 0) ::close(journal_);
    journal_ = -1;
    journalLines_ = 0;
    if (::truncate((path_ + ".journal").c_str(), 0) != 0 && errno != ENOENT) return std::strerror(errno);
    return {};
}

std::string PublishRecord::Append(const std::string& line)
{
    if (journal_ < 0) {
        if (!paths::MakeFolderChain(paths::FolderOf(path_))) return "cannot create " + paths::FolderOf(path_);
        // Opened on the first change and kept open; O_APPEND puts every write at the end.
        journal_ = ::open((path_ + ".journal").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (journal_ < 0) return path_ + ".journal: " + std::strerror(errno);
    }
    // One write per line: a kill leaves whole lines and at most one torn
    // last line, which Load leaves out.
    if (::write(journal_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return path_ + ".journal: " + std::strerror(errno);
    ++journalLines_;
    return {};
}

std::string PublishRecord::Settle()
{
    // Example: with 1000 files the journal is compacted once it passes 250 lines; with 100 files,
    // once it passes 64.
    if (journalLines_ <= std::max<std::size_t>(64, files_.size() / 4)) return {};
    return Compact();
}

std::string PublishRecord::Put(const std::string& relPath, const PublishedFile& file)
{
    // The map changes even when the append fails; the caller sees the error, but memory already
    // holds the new entry.
    files_[relPath] = file;
    return Append(Line(relPath, file));
}

std::string PublishRecord::Remove(const std::string& relPath)
{
    files_.erase(relPath);
    return Append("D\t" + relPath + "\n");
}
