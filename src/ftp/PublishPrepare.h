// The steps before a publish moves anything, shared by tagloom2-ftp publish
// and the FTP page's "サイトへ公開": enter (or, unless a dry run, make) the
// remote folder, read the local folder meanwhile, load the record of that
// server, login and folder, work out the plan and check the files about to
// be overwritten or deleted on the server. Runs on the session's thread.
#pragma once
#include "ftp/PublishPlan.h"
#include "ftp/PublishRecord.h"
#include "ftp/RemoteSession.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

// The local folder as ScanLocal read it.
struct LocalScan {
    bool ok = false; // false: the folder could not be read
    std::vector<LocalFile> files;
    std::vector<std::string> notes;
};

// Reads the local folder on a thread of its own. tagloom2-ftp starts it
// before it connects, so that the walk overlaps the login.
std::shared_future<LocalScan> StartLocalScan(const std::string& localRoot, const std::string& previewName,
                                             const std::string& patterns);

// A record read ahead on a thread of its own, for the absolute remote folder
// the command names, so that reading it (and the digest that names its file)
// overlaps the login too. PreparePublish takes it only when the server calls
// the folder by that same name; otherwise it reads the record it needs.
struct EarlyRecord {
    std::string target; // the server and remote folder it was read for
    PublishRecord record;
    std::string error;  // from PublishRecord::Load
};

// Starts reading the record of `server` and `remoteDir`; an invalid future
// when `remoteDir` is not absolute (the server's answer decides it then).
std::shared_future<std::shared_ptr<EarlyRecord>> StartRecordLoad(const std::string& server,
                                                                 const std::string& remoteDir);

struct PublishRequest {
    std::string localRoot;
    std::string remoteDir;
    // "scheme://user@host:port": with the remote folder it names the record.
    std::string server;
    std::string previewName = "Tagview"; // the program's preview files stay local
    std::string patterns;                // exclude globs, one per line
    bool deleteRemoved = false;
    bool force = false;
    bool dryRun = false;
    // The walk of localRoot, started early with the same root, preview name
    // and patterns; PreparePublish starts it when there is none.
    std::shared_future<LocalScan> scan;
    // The record read ahead by StartRecordLoad, if any.
    std::shared_future<std::shared_ptr<EarlyRecord>> record;
};

struct PreparedPublish {
    bool ok = false;
    std::string error;          // when not ok and the session has not said why
    std::string remoteRoot;     // absolute, as the server names it
    PublishRecord record;
    PublishPlan plan;
    std::vector<std::string> notes; // files left out and why
};

// "scheme://user@host:port" of a login, for PublishRequest::server.
std::string PublishServerName(const std::string& scheme, const std::string& user, const std::string& host, int port);

// Fills `out` (the record holds an open file, so it is filled in place);
// false when a step failed (out.error, or the session's report, says why).
bool PreparePublish(RemoteSession& session, const PublishRequest& request, PreparedPublish& out);
