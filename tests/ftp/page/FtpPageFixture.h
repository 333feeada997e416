// The FTP page's test fixture against the real server the test command
// started: a fresh remote folder with two files and a sub folder, a local
// folder with two files and a folder, an account for them, and a private
// server for the tests that stop or throttle it.
#pragma once
#include "base/CommandIds.h"
#include "base/SettingsRecord.h"
#include "controls/ui/IconButton.h"
#include "ftp/TransferBatch.h"
#include "ftp/ui/FileListModel.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/GradientProgressCtrl.h"

#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/FtpServerState.h"
#include "support/ui/WaitUntil.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTreeView>
#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace ftppagetest {

inline std::vector<std::string> Names(const std::vector<FileRow>& rows)
{
    std::vector<std::string> names;
    for (const FileRow& row : rows) names.push_back(row.name);
    return names;
}

inline void Select(FtpFileSide& side, const std::vector<std::string>& names)
{
    QTreeView* view = side.List()->Details();
    view->clearSelection();
    for (int i = 0; i < side.Model()->rowCount(); ++i)
        for (const std::string& name : names)
            if (side.Model()->Row(i).name == name)
                view->selectionModel()->select(side.Model()->index(i, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

inline int RowOf(const FtpFileSide& side, const std::string& name)
{
    for (int i = 0; i < side.Model()->rowCount(); ++i)
        if (side.Model()->Row(i).name == name) return i;
    return -1;
}

inline std::vector<std::string> LogLines(const FtpPanel& panel)
{
    std::vector<std::string> lines;
    for (int i = 0; i < panel.Log->count(); ++i) lines.push_back(panel.Log->item(i)->text().toStdString());
    return lines;
}

class FtpPanelServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        server = FtpServerState::Load(why);
        ASSERT_NE(server.port, 0) << why;
        folder = FtpServerState::TestFolderName("page_");
        remoteFolder = (server.remote == "/" ? std::string() : server.remote) + "/" + folder + "/";
        // The server's side of the test: a fresh folder with two files and a sub folder.
        const std::string serverFolder = server.home + folder;
        std::filesystem::remove_all(serverFolder);
        FtpSession setup;
        ASSERT_TRUE(setup.Login(server.Options(true)));
        ASSERT_TRUE(setup.ChangeDir(server.remote));
        ASSERT_TRUE(setup.MakeDir(folder));
        ASSERT_TRUE(setup.ChangeDir(folder));
        ASSERT_TRUE(setup.MakeDir("sub"));
        WriteFileBytes(local.File("r1.txt"), RandomBytes(1000, 11));
        WriteFileBytes(local.File("r2.bin"), RandomBytes(70000, 12));
        ASSERT_TRUE(setup.Upload(local.File("r1.txt"), "r1.txt", true, 0, {}));
        ASSERT_TRUE(setup.Upload(local.File("r2.bin"), "r2.bin", true, 0, {}));
        setup.Logout();
        std::filesystem::remove(local.File("r1.txt"));
        std::filesystem::remove(local.File("r2.bin"));
        WriteFileBytes(local.File("a.html"), RandomBytes(3000, 1));
        WriteFileBytes(local.File("b.bin"), RandomBytes(300000, 2));
        std::filesystem::create_directory(local.File("folder"));

        settings = std::make_unique<SettingsRecord>(program.File("tagloom2"), 1);
        FtpAccount& a = settings->Accounts[0];
        a.SettingName = "test";
        a.Server = server.host;
        a.Port = server.port;
        a.UserName = server.user;
        // The account dialog wants a password; an anonymous server takes any.
        a.Password = server.password.empty() ? "guest@" : server.password;
        a.Passive = 1;
        a.StartAtInitialFolders = 1;
        a.LocalInitialFolder = local.Path();
        a.RemoteInitialFolder = remoteFolder;
        // The TLS servers: the account asks for FTPS, and the server's own
        // certificate is the one trusted authority (OpenSSL's default paths
        // read SSL_CERT_FILE), so the system-store check passes.
        a.Protocol = static_cast<int>(server.tls ? FtpProtocol::Ftps : FtpProtocol::Ftp);
        if (server.tls) ::setenv("SSL_CERT_FILE", server.caFile.c_str(), 1);
        settings->ACCOUNT_NUM = 1;
        settings->SEL_POS = 0;
        settings->TRANS_MODE = 2;
    }

    std::unique_ptr<FtpPanel> MakePanel()
    {
        auto panel = std::make_unique<FtpPanel>(*settings, prompt);
        panel->resize(900, 600);
        panel->show();
        return panel;
    }

    // Connects and waits until both lists are filled and nothing runs.
    void Connect(FtpPanel& panel)
    {
        ASSERT_TRUE(panel.ConnectCurrent());
        ASSERT_TRUE(WaitUntil([&] { return !panel.Busy() && !panel.RemoteFolder().empty(); }, 30000));
        ASSERT_TRUE(panel.Connected());
    }

    static bool Idle(FtpPanel& panel, int ms = 60000)
    {
        return WaitUntil([&] { return !panel.Busy(); }, ms);
    }

    FtpServerState server;
    std::string folder;
    std::string remoteFolder;
    TempFolder local;
    TempFolder program;
    ScriptedPrompt prompt;
    std::unique_ptr<SettingsRecord> settings;
};

inline std::string FirstLine(const std::string& path)
{
    std::string text = ReadFileBytes(path);
    return text.substr(0, text.find('\n'));
}

// True when a cancelled upload left no file or only part of one.
inline bool AbsentOrShorterThan(const std::string& path, std::uintmax_t size)
{
    std::error_code error;
    const std::uintmax_t actual = std::filesystem::file_size(path, error);
    return error || actual < size;
}

// A server of the test's own, so that stopping it touches no other test.
class PrivateServer {
public:
    // `readLimit`: bytes a second it takes uploads at, 0 for no limit.
    explicit PrivateServer(int readLimit = 0)
    {
        started_ = Run("env PYFTPDLIB_READ_LIMIT=" + std::to_string(readLimit) + " bash " TAGLOOM2_FTP_TOOLS
                       "/start-pyftpdlib.sh " + state_.Path() + "s");
    }
    ~PrivateServer() { Stop(); }
    bool Started() const { return started_; }
    void Stop() { Run("bash " TAGLOOM2_FTP_TOOLS "/stop.sh " + state_.Path() + "s"); }
    // Points the page's account at this server.
    void Use(FtpAccount& a) const
    {
        a.Port = std::atoi(Value("port").c_str());
        a.UserName = Value("user");
        a.Password = Value("password");
        a.RemoteInitialFolder = "/";
    }
    std::string Home() const { return Value("home"); }
    std::string Value(const std::string& name) const { return FirstLine(state_.Path() + "s/" + name); }

private:
    static bool Run(const std::string& script)
    {
        return std::system((script + " >/dev/null 2>&1").c_str()) == 0;
    }
    TempFolder state_;
    bool started_ = false;
};


} // namespace ftppagetest
