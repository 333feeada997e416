// The commands of tagloom2-ftp over one logged-in session.
#include "cli/CliClient.h"

#include "base/IniFile.h"
#include "base/Paths.h"
#include "base/SettingFiles.h"
#include "ftp/FtpMirror.h"
#include "ftp/FtpTexts.h"
#include "ftp/FtpTransferRules.h"
#include "ftp/PublishPlan.h"
#include "ftp/PublishPrepare.h"
#include "ftp/Publisher.h"
#include "ftp/SftpParallel.h"
#include "ftp/SftpSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

// Reads in 4096-byte chunks until fread returns 0; nullopt only when the file cannot be opened, so
// an empty file gives an empty string.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// The prefix of the preview files the program writes beside pages.
std::string PreviewName()
{
    // The settings file is read on every call; when it cannot be loaded, or has no such key, the
    // prefix is "Tagview".
    const settingfiles::Location where = settingfiles::Locate(paths::ExecutableFolder(), settingfiles::kDataName);
    const std::optional<IniFile> ini = IniFile::Load(where.iniPath);
    return ini ? ini->GetString("FILE", "PREVIEW_NAME", "Tagview") : std::string("Tagview");
}

// The record names the server, the login and the remote folder, so each
// account and target keeps its own.
std::string PublishServerOf(const Options& o)
{
    // SFTP is checked first, so the label is "sftp" even if tls were also set.
    return PublishServerName(o.sftp ? "sftp" : o.tls ? "ftps" : "ftp", o.user, o.host, o.port);
}

// publish's options, folders and server into `request`; throws UsageError;
// false (`error` says why) when --exclude-from cannot be read.
bool PublishArguments(const Options& o, PublishRequest& request, std::string& error)
{
    // Options are taken only while the first remaining word starts with "--", so they must come
    // before the folders. For example, ["--delete", "--exclude-from", "x.txt", "site", "/www"]
    // sets deleteRemoved, reads x.txt and leaves "site" and "/www" as the two folders.
    std::vector<std::string> args = o.args;
    std::string excludeFile;
    while (!args.empty() && args[0].rfind("--", 0) == 0) {
        if (args[0] == "--dry-run") request.dryRun = true;
        else if (args[0] == "--delete") request.deleteRemoved = true;
        else if (args[0] == "--force") request.force = true;
        else if (args[0] == "--exclude-from" && args.size() > 1) {
            // The extra erase drops the option word; the common erase below then drops its value.
            excludeFile = args[1];
            args.erase(args.begin());
        } else throw UsageError{"unknown publish option: " + args[0]};
        args.erase(args.begin());
    }
    if (args.size() != 2) throw UsageError{"publish [--dry-run] [--delete] [--force] [--exclude-from FILE] LOCAL_DIR REMOTE_DIR"};
    request.localRoot = args[0];
    request.remoteDir = args[1];
    request.server = PublishServerOf(o);
    request.previewName = PreviewName();
    if (!excludeFile.empty()) {
        std::optional<std::string> text = ReadWholeFile(excludeFile);
        if (!text) {
            error = ftptext::kCannotOpen + excludeFile;
            return false;
        }
        request.patterns = std::move(*text);
    }
    // The account's own patterns come with those of --exclude-from.
    if (!o.excludes.empty()) request.patterns = o.excludes + "\n" + request.patterns;
    return true;
}

// Carries out one command over the session; Run dispatches on the command name and the folder
// commands hand files to an SftpParallel pool when the session is SFTP.
class Client {
public:
    Client(RemoteSession& session, CliListener& listener, const Options& options, const std::atomic<bool>& cancel,
           std::optional<PublishRequest> publish)
        : session_(session), listener_(listener), o_(options), sftp_(dynamic_cast<SftpSession*>(&session)),
          cancel_(cancel), publish_(std::move(publish))
    {
        // A progress function makes a transfer cancellable (Ctrl+C).
        progress_ = [](std::uint64_t) {};
    }

    // Set by publish when files changed on the server were left out.
    bool skippedServerChanges = false;

    // Arguments are indexed without checks, so their counts must already hold (CheckArity); an
    // unknown command returns false.
    bool Run()
    {
        const std::string& c = o_.command;
        if (c == "pwd") return Pwd();
        if (c == "ls") return Ls(o_.args.empty() ? std::string() : o_.args[0]);
        if (c == "get") return session_.Download(o_.args[0], LocalTarget(o_.args[1], o_.args[0]), false,
                                                 Binary(o_.args[0]), progress_);
        if (c == "put") return Put();
        if (c == "getdir") return GetDir(o_.args[0], o_.args[1]);
        if (c == "putdir") return PutDir(o_.args[0], o_.args[1]);
        if (c == "mkdir") return session_.MakeDir(o_.args[0]);
        if (c == "rename") return session_.Rename(o_.args[0], o_.args[1]);
        if (c == "rm") return session_.DeleteFile(o_.args[0]);
        if (c == "rmdir") {
            // "rmdir -r DIR" has two arguments and means recursive; the folder is always the last
            // one.
            const bool recursive = o_.args.size() == 2;
            return session_.RemoveDir(o_.args.back(), recursive);
        }
        if (c == "mirror") return Mirror();
        if (c == "publish") return Publish();
        // The mode is read as octal: "644" gives 0644, that is 420.
        if (c == "chmod") return session_.Chmod(o_.args[1], static_cast<unsigned>(std::stoul(o_.args[0], nullptr, 8)));
        return false;
    }

private:
    bool Binary(const std::string& name) const
    {
        switch (o_.type) {
        case TypeMode::Binary: return true;
        case TypeMode::Ascii: return false;
        case TypeMode::Auto: break;
        }
        // In Auto mode the file's extension decides, by the rules found in the settings folder;
        // the folder is located again for each file.
        return IsBinaryByExtension(settingfiles::Locate(paths::ExecutableFolder(), settingfiles::kDataName).settingFolder, name);
    }

    // "get a/b.txt folder/" puts the file into the existing folder.
    std::string LocalTarget(const std::string& local, const std::string& remote) const
    {
        if (!paths::IsExistingFolder(local)) return local;
        return paths::Join(local, paths::FileNameOf(remote));
    }

    bool Pwd()
    {
        std::string dir;
        if (!session_.GetCurrentDir(dir)) return false;
        std::cout << dir << '\n';
        return true;
    }

    // The folder is entered and listed there: a name with blanks given to
    // LIST is split by some servers, and a missing folder then shows as an
    // empty one.
    bool Ls(const std::string& dir)
    {
        if (!dir.empty() && !session_.ChangeDir(dir)) return false;
        // Cleared first so the raw listing lines looked up below belong to this listing only.
        listener_.attributes.Clear();
        // A failed listing still counts as success when it was only empty.
        if (!session_.List()) return session_.LastListWasEmpty();
        for (const FtpDirEntry& entry : session_.Entries()) {
            if (entry.name == "." || entry.name == "..") continue;
            std::string permissions;
            std::string owner;
            // Falls back to the parsed entry when the raw line gives no permissions; folders get
            // an empty size column.
            if (!listener_.attributes.Lookup(entry, permissions, owner) || permissions.empty()) {
                permissions = entry.permissions;
                owner = entry.owner;
            }
            std::cout << permissions << '\t' << owner << '\t'
                      << (entry.IsDirectory() ? std::string() : std::to_string(entry.size)) << '\t'
                      << FormatEntryDate(entry.modificationTime) << '\t' << entry.name << '\n';
        }
        return true;
    }

    bool Put()
    {
        std::vector<std::string> args = o_.args;
        bool resume = false;
        // --resume is recognised only as the first argument.
        if (!args.empty() && args[0] == "--resume") {
            resume = true;
            args.erase(args.begin());
        }
        if (args.empty() || args.size() > 2) throw UsageError{"put needs LOCAL [REMOTE]"};
        const std::string& local = args[0];
        // Without REMOTE the local file name is used: "put dir/a.txt" uploads to "a.txt".
        const std::string remote = args.size() == 2 ? args[1] : paths::FileNameOf(local);
        std::uint64_t offset = 0;
        if (resume && sftp_) {
            // A missing remote file gives offset 0; the connection is checked next because a
            // failed size query may mean it dropped.
            offset = sftp_->Size(remote).value_or(0);
            if (!sftp_->IsConnected()) return false;
            struct stat st;
            // A remote file larger than the local one cannot be resumed; when stat fails the check
            // is skipped and the offset kept.
            if (::stat(local.c_str(), &st) == 0 && offset > static_cast<std::uint64_t>(st.st_size)) {
                CliListener::Print(FtpLogKind::Error, ftptext::kResumeLarger);
                return false;
            }
        } else if (resume) {
            // Any session that is not SFTP is taken to be an FtpSession here.
            FtpSession& ftp = static_cast<FtpSession&>(session_);
            // SIZE counts bytes only in image type.
            if (ftp.SetType('I') && ftp.SendRaw("SIZE " + remote) == 213) {
                const std::string& text = ftp.ReplyText();
                // The size follows the "213 " code: reply "213 1024" gives offset 1024; min keeps
                // a short reply from reading past its end. When SIZE fails, offset stays 0 and the
                // whole file is sent.
                offset = std::strtoull(text.c_str() + std::min<std::size_t>(4, text.size()), nullptr, 10);
            }
            struct stat st;
            if (::stat(local.c_str(), &st) == 0 && offset > static_cast<std::uint64_t>(st.st_size)) {
                CliListener::Print(FtpLogKind::Error, ftptext::kResumeLarger);
                return false;
            }
        }
        return session_.Upload(local, remote, Binary(local), offset, progress_);
    }

    bool GetDir(const std::string& remoteDir, const std::string& localDir)
    {
        // The local folder is made only after the remote one was entered and listed, so a bad
        // remote folder leaves nothing behind locally.
        if (!session_.ChangeDir(remoteDir)) return false;
        listener_.attributes.Clear();
        if (!session_.List()) return session_.LastListWasEmpty();
        if (!paths::MakeFolderChain(localDir)) {
            CliListener::Print(FtpLogKind::Error, "cannot create " + localDir);
            return false;
        }
        const std::vector<FtpDirEntry> entries = session_.Entries();
        bool ok = true;
        std::unique_ptr<SftpParallel> pool = Pool();
        for (const FtpDirEntry& entry : entries) {
            std::string permissions;
            std::string owner;
            listener_.attributes.Lookup(entry, permissions, owner);
            if (entry.name == "." || entry.name == "..") continue;
            // Only the top level is copied; subfolders are reported and skipped.
            if (entry.IsDirectory()) {
                Note(ftptext::kSkippedFolder + entry.name);
                continue;
            }
            // Entries whose raw listing marks them as something other than a file ('-') or a link
            // ('l') are skipped silently; entries without raw permissions are kept.
            if (!permissions.empty() && permissions[0] != '-' && permissions[0] != 'l') continue;
            // A listed name is the server's word: it must name a file inside
            // the target folder and nothing else.
            if (!paths::IsSafeComponent(entry.name)) {
                CliListener::Print(FtpLogKind::Error, "不正なファイル名です： " + entry.name);
                ok = false;
                continue;
            }
            if (pool) {
                // Queued with the name made absolute through sftp_, so the pool's transfers do not
                // rest on a current folder.
                pool->Add({false, paths::Join(localDir, entry.name), sftp_->Absolute(entry.name)});
                continue;
            }
            if (!session_.Download(entry.name, paths::Join(localDir, entry.name), false, Binary(entry.name),
                                   progress_))
                ok = false;
            // One failed file only clears ok; a cancel or a lost connection stops the whole
            // folder.
            if (session_.IsCancelled() || !session_.IsConnected()) return false;
        }
        // Finish is evaluated before ok so that it runs even after an earlier failure.
        if (pool) ok = pool->Finish() && ok;
        return ok;
    }

    bool PutDir(const std::string& localDir, const std::string& remoteDir)
    {
        DIR* dir = ::opendir(localDir.c_str());
        if (!dir) {
            CliListener::Print(FtpLogKind::Error, "cannot read " + localDir);
            return false;
        }
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            // Names that are not one safe component are left out without a note.
            if (!paths::IsSafeComponent(name)) continue;
            const std::string path = paths::Join(localDir, name);
            if (paths::IsExistingFile(path))
                names.push_back(name);
            else if (paths::IsExistingFolder(path))
                Note(ftptext::kSkippedFolder + name);
        }
        ::closedir(dir);
        // Sorted so files go up in name order whatever order readdir gave.
        std::sort(names.begin(), names.end());
        // The remote folder must already exist; it is entered, not created.
        if (!session_.ChangeDir(remoteDir)) return false;
        bool ok = true;
        if (std::unique_ptr<SftpParallel> pool = Pool()) {
            for (const std::string& name : names) pool->Add({true, paths::Join(localDir, name), sftp_->Absolute(name)});
            // With a pool its Finish result is the whole answer; ok stays unused.
            return pool->Finish();
        }
        for (const std::string& name : names) {
            if (!session_.Upload(paths::Join(localDir, name), name, Binary(name), 0, progress_)) ok = false;
            if (session_.IsCancelled() || !session_.IsConnected()) return false;
        }
        return ok;
    }

    bool Mirror()
    {
        std::vector<std::string> args = o_.args;
        MirrorOptions m;
        while (!args.empty() && args[0].rfind("--", 0) == 0) {
            if (args[0] == "--delete") m.deleteExtra = true;
            else if (args[0] == "--dry-run") m.dryRun = true;
            else throw UsageError{"unknown mirror option: " + args[0]};
            args.erase(args.begin());
        }
        // Mirror takes only --delete and --dry-run before its two folders.
        if (args.size() != 2) throw UsageError{"mirror [--delete] [--dry-run] LOCAL_DIR REMOTE_DIR"};
        m.binary = [this](const std::string& name) { return Binary(name); };
        m.action = [](const std::string& line) { std::cout << line << std::endl; };
        m.note = [this](const std::string& text) { Note(text); };
        m.progress = progress_;
        std::unique_ptr<SftpParallel> pool;
        // A dry run gets no pool, so nothing can be queued.
        if (!m.dryRun) pool = Pool();
        if (pool) {
            // upload and finish are set only when a pool exists; the lambdas hold the pool by
            // reference, and it lives until FtpMirror::Run returns.
            m.upload = [&pool](const std::string& local, const std::string& remote, std::int64_t time) {
                pool->Add({true, local, remote, time});
            };
            m.finish = [&pool] { return pool->Finish(); };
        }
        return FtpMirror(session_, m).Run(args[0], args[1]);
    }

    bool Publish()
    {
        PublishRequest request;
        // A request from StartPublish already has its local scan and record load under way;
        // otherwise the arguments are parsed now and any failure is reported here.
        if (publish_) {
            request = std::move(*publish_);
        } else if (std::string error; !PublishArguments(o_, request, error)) {
            CliListener::Print(FtpLogKind::Error, error);
            return false;
        }
        const std::string& localRoot = request.localRoot;
        const bool dryRun = request.dryRun;
        const bool force = request.force;
        PreparedPublish prepared;
        PreparePublish(session_, request, prepared);
        for (const std::string& note : prepared.notes) Note(note);
        // An error text is printed even when ok is still true; only ok decides whether to stop.
        if (!prepared.error.empty()) CliListener::Print(FtpLogKind::Error, prepared.error);
        if (!prepared.ok) return false;
        const std::string& remoteRoot = prepared.remoteRoot;
        PublishRecord& record = prepared.record;
        PublishPlan& plan = prepared.plan;
        for (const std::string& note : plan.notes) Note(note);

        // The root "/" is used as it is so paths do not start with "//": remoteRoot "/www" and
        // path "a/b.html" print "/www/a/b.html".
        const std::string base = remoteRoot == "/" ? "/" : remoteRoot + "/";
        for (const PublishItem& item : plan.items) {
            // A Deleted item unticked prints "kept … (deleted locally)"; an unticked
            // server-changed item becomes "skipped … (changed on the server)", a ticked one keeps
            // its verb with that suffix.
            std::string verb = item.action == PublishAction::New ? "new" : item.action == PublishAction::Changed ? "changed" : "delete";
            if (item.action == PublishAction::Deleted && !item.ticked) verb = "kept";
            std::string line = verb + " " + base + item.path;
            if (item.action == PublishAction::Deleted && !item.ticked && !item.serverChanged) line += " (deleted locally)";
            if (item.serverChanged) line = (item.ticked ? line : "skipped " + base + item.path) + " (changed on the server)";
            std::cout << line << '\n';
        }
        const int serverChanged = plan.ServerChanged();
        std::cout << "plan: " << plan.Count(PublishAction::New) << " new, " << plan.Count(PublishAction::Changed)
                  << " changed, " << plan.Count(PublishAction::Deleted) << " deleted locally, " << serverChanged
                  << " changed on the server" << std::endl;
        // Set before the dry-run return, so a dry run also reports the skipped server changes.
        skippedServerChanges = serverChanged > 0 && !force;
        if (skippedServerChanges) Note("files changed on the server since the last publish were skipped; --force uploads them");
        if (dryRun) return true;

        PublishOptions p;
        p.binary = [this](const std::string& name) { return Binary(name); };
        p.progress = progress_;
        p.done = [](const std::string& line) { std::cout << line << std::endl; };
        const PublishResult result = Publisher(session_, record, p).Run(localRoot, remoteRoot, plan);
        std::cout << "published: " << result.uploaded << " uploaded, " << result.deleted << " deleted, "
                  << result.failed << " failed" << std::endl;
        // Success needs no failed file and a run that was not stopped.
        return result.failed == 0 && !result.stopped;
    }


    // The extra SFTP connections of a folder command; none for FTP or
    // when one connection was asked for.
    std::unique_ptr<SftpParallel> Pool()
    {
        // parallel 1 means one connection, so no pool.
        if (!sftp_ || o_.parallel < 2) return nullptr;
        return std::make_unique<SftpParallel>(*sftp_, o_.parallel, &listener_, cancel_);
    }

    // Notes go to standard error with the program's prefix, keeping standard output for results.
    static void Note(const std::string& text) { std::cerr << "tagloom2-ftp: " << text << '\n'; }

    RemoteSession& session_;
    CliListener& listener_;
    const Options& o_;
    SftpSession* sftp_;
    const std::atomic<bool>& cancel_;
    std::optional<PublishRequest> publish_;
    FtpProgressFn progress_;
};

} // namespace

ClientResult RunClientCommand(RemoteSession& session, CliListener& listener, const Options& options,
                              const std::atomic<bool>& cancel, std::optional<PublishRequest> publish)
{
    Client client(session, listener, options, cancel, std::move(publish));
    ClientResult result;
    result.ok = client.Run();
    result.skippedServerChanges = client.skippedServerChanges;
    return result;
}

std::optional<PublishRequest> StartPublish(const Options& options)
{
    // Commands other than publish get no early request.
    if (options.command != "publish") return std::nullopt;
    PublishRequest request;
    std::string error;
    // Errors are swallowed here; Publish parses the same arguments again and reports them itself.
    try {
        if (!PublishArguments(options, request, error)) return std::nullopt;
    } catch (const UsageError&) {
        return std::nullopt;
    }
    // Both the local walk and the record load are started here, before the login.
    request.scan = StartLocalScan(request.localRoot, request.previewName, request.patterns);
    request.record = StartRecordLoad(request.server, request.remoteDir);
    return request;
}
