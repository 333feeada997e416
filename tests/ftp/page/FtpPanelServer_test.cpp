// The FTP page as a user drives it, against a real server on loopback:
// connecting, both lists, navigation, uploads and downloads of a selection
// with every byte compared, the overwrite question, the busy state, a
// disconnect and a close in the middle of a batch, and the last folders
// after a restart.
#include "ftp/page/FtpPageFixture.h"

#include "base/MenuResources.h"
#include "ftp/ui/PublishDialog.h"

#include <QTreeWidget>

namespace {
using namespace ftppagetest;


TEST_F(FtpPanelServer, ConnectFillsBothListsAndLogsTheLoginMasked)
{
    auto panel = MakePanel();
    Connect(*panel);

    EXPECT_EQ(panel->LocalFolder(), local.Path());
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder);
    EXPECT_EQ(panel->Remote().Path->text().toStdString(), remoteFolder);
    EXPECT_EQ(panel->Local().Path->text().toStdString(), local.Path());
    EXPECT_THAT(Names(panel->Local().Rows()), UnorderedElementsAre("a.html", "b.bin", "folder"));
    EXPECT_THAT(Names(panel->Remote().Rows()), UnorderedElementsAre("r1.txt", "r2.bin", "sub"));
    // Folders first, and the columns as the page shows them.
    EXPECT_EQ(panel->Remote().Rows()[0].name, "sub");
    const FileRow& r2 = panel->Remote().Rows()[static_cast<std::size_t>(RowOf(panel->Remote(), "r2.bin"))];
    EXPECT_EQ(r2.Text(kColSize), "70000 Byte");
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}/\d{2}/\d{2}  \d{2}:\d{2}$)").match(QString::fromStdString(r2.date)).hasMatch())
        << r2.date;
    EXPECT_EQ(panel->Remote().Model()->columnCount(), kRemoteColumnCount);
    EXPECT_EQ(panel->Local().Model()->columnCount(), kLocalColumnCount);

    // The password never reaches the log in the clear.
    const std::vector<std::string> log = LogLines(*panel);
    for (const std::string& line : log) EXPECT_THAT(line, ::testing::Not(HasSubstr(settings->Accounts[0].Password)));
    if (!server.password.empty()) {
        EXPECT_THAT(log, Contains("<- PASS *****"));
    }

    // Connected and idle with a file chosen on each side: the session commands
    // and every entry of both lists' right-click menus are on.
    Select(panel->Local(), {"a.html"});
    Select(panel->Remote(), {"r1.txt"});
    std::vector<int> ids = {ID_FTP_REFRESH, ID_FTP_DISCONNECT, ID_FTP_PUBLISH};
    for (const auto* menu : {&menus::FtpLocalContextMenu154(), &menus::FtpRemoteContextMenu155()})
        for (const menus::MenuEntry& entry : *menu)
            if (entry.id != 0) ids.push_back(entry.id);
    for (int id : ids) {
        CommandState state;
        ASSERT_TRUE(panel->OnUpdateCommand(id, state)) << id;
        EXPECT_TRUE(state.enabled) << id << " " << menus::MenuTextFor(id);
    }

    // Header click and DOT: a hidden file appears only with DOT on.
    std::filesystem::path hidden = server.home + folder + "/.hidden";
    WriteFileBytes(hidden.string(), "x");
    std::filesystem::permissions(hidden, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    settings->DOT_VIEW = 0;
    panel->OnCommand(ID_FTP_DOT_VIEW);
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(settings->DOT_VIEW, 1);
    EXPECT_NE(RowOf(panel->Remote(), ".hidden"), -1);
    panel->OnCommand(ID_FTP_DOT_VIEW);
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(RowOf(panel->Remote(), ".hidden"), -1);

    for (int id = ID_FTP_LIST_DETAILS; id <= ID_FTP_LIST_LARGE_ICONS; ++id) {
        panel->OnCommand(id);
        EXPECT_EQ(settings->LIST_MODE, id - ID_FTP_LIST_DETAILS);
        EXPECT_EQ(static_cast<int>(panel->Remote().List()->Style()), id - ID_FTP_LIST_DETAILS);
        EXPECT_EQ(panel->Remote().Model()->rowCount(), 3);
    }
}

// The account's protocol decides: on a TLS server the page secures the
// control channel before it sends the user name and protects the data
// channel; on a plain server it asks for no TLS. A certificate that nothing
// vouches for stops the login before the user name goes out.
TEST_F(FtpPanelServer, TheFtpsProtocolSecuresTheLoginAndARefusedCertificateStopsIt)
{
    {
        auto panel = MakePanel();
        Connect(*panel);
        const std::vector<std::string> log = LogLines(*panel);
        const auto at = [&](const std::string& text) {
            return std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; })
                   - log.begin();
        };
        const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(log.size());
        ASSERT_LT(at("USER "), end);
        if (server.tls) {
            EXPECT_LT(at("AUTH TLS"), at("USER "));
            EXPECT_LT(at("PROT P"), end);
        } else {
            EXPECT_EQ(at("AUTH TLS"), end);
        }
    }
    if (!server.tls) return;

    ::unsetenv("SSL_CERT_FILE");
    prompt.trustAnswers.push_back(TrustAnswer::Cancel);
    auto panel = MakePanel();
    ASSERT_TRUE(panel->ConnectCurrent());
    ASSERT_TRUE(Idle(*panel, 30000));
    EXPECT_FALSE(panel->Connected());
    EXPECT_EQ(prompt.trustAsked.size(), 1u);
    const std::vector<std::string> log = LogLines(*panel);
    EXPECT_THAT(log, Contains(HasSubstr("SHA-256")));
    EXPECT_THAT(log, ::testing::Not(Contains(HasSubstr("USER "))));
}

TEST_F(FtpPanelServer, NavigationUpTypedPathsAndTheServersRealFolder)
{
    auto panel = MakePanel();
    Connect(*panel);

    // Into the sub folder by a double click, and up again.
    panel->ActivateRemoteRow(RowOf(panel->Remote(), "sub"));
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder + "sub/");
    EXPECT_EQ(settings->Accounts[0].LastRemoteFolder, remoteFolder + "sub/");
    panel->RemoteUp();
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder);

    // A typed folder that does not exist: the list and the field stay where
    // the server is, and that is what the account keeps.
    panel->Remote().Path->setText(QString::fromStdString(remoteFolder + "missing/"));
    panel->OpenTypedRemoteFolder();
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder);
    EXPECT_EQ(panel->Remote().Path->text().toStdString(), remoteFolder);
    EXPECT_EQ(settings->Accounts[0].LastRemoteFolder, remoteFolder);
    EXPECT_THAT(Names(panel->Remote().Rows()), UnorderedElementsAre("r1.txt", "r2.bin", "sub"));
    // ... and the user hears of it, on either side.
    EXPECT_THAT(prompt.Messages(), ::testing::ElementsAre("フォルダが見つかりません\n" + remoteFolder + "missing/"));
    panel->Local().Path->setText(QString::fromStdString(local.Path() + "missing"));
    panel->OpenTypedLocalFolder();
    EXPECT_EQ(panel->LocalFolder(), local.Path());
    EXPECT_EQ(prompt.Messages().size(), 2u);

    // Typed "/" and up from there stays at "/".
    panel->Remote().Path->setText("/");
    panel->OpenTypedRemoteFolder();
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(panel->RemoteFolder(), "/");
    panel->RemoteUp();
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(panel->RemoteFolder(), "/");

    // The local side: a folder by double click, up, and a typed path.
    panel->ActivateLocalRow(RowOf(panel->Local(), "folder"));
    EXPECT_EQ(panel->LocalFolder(), local.Path() + "folder/");
    panel->LocalUp();
    EXPECT_EQ(panel->LocalFolder(), local.Path());
    panel->Local().Path->setText(QString::fromStdString(local.Path() + "folder"));
    panel->OpenTypedLocalFolder();
    EXPECT_EQ(panel->LocalFolder(), local.Path() + "folder/");
    EXPECT_EQ(settings->Accounts[0].LastLocalFolder, local.Path() + "folder/");
    prompt.folderChoices.push_back(local.Path());
    panel->LocalBrowse();
    EXPECT_EQ(panel->LocalFolder(), local.Path());

    // A local file goes to the desktop's URL opener as a file URL, nothing else.
    std::vector<QUrl> opened;
    panel->OpenUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return false;
    };
    panel->ActivateLocalRow(RowOf(panel->Local(), "a.html"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), local.File("a.html"));
    EXPECT_THAT(prompt.Messages(), Contains("オープン失敗"));
}

TEST_F(FtpPanelServer, UploadAndDownloadOfASelectionKeepEveryByteAndAskBeforeOverwriting)
{
    auto panel = MakePanel();
    Connect(*panel);
    Select(panel->Local(), {"a.html", "b.bin", "folder"});
    panel->OnCommand(ID_FTP_LOCAL_UPLOAD);
    ASSERT_TRUE(Idle(*panel));
    // The folder goes too, as a folder.
    EXPECT_THAT(Names(panel->Remote().Rows()), UnorderedElementsAre("a.html", "b.bin", "folder", "r1.txt", "r2.bin", "sub"));
    EXPECT_TRUE(std::filesystem::is_directory(server.home + folder + "/folder"));
    EXPECT_EQ(ReadFileBytes(server.home + folder + "/a.html"), ReadFileBytes(local.File("a.html")));
    EXPECT_EQ(ReadFileBytes(server.home + folder + "/b.bin"), ReadFileBytes(local.File("b.bin")));
    EXPECT_TRUE(prompt.asked.empty());

    // Down into another local folder.
    panel->Local().Path->setText(QString::fromStdString(local.Path() + "folder/"));
    panel->OpenTypedLocalFolder();
    Select(panel->Remote(), {"r1.txt", "r2.bin", "sub"});
    panel->OnCommand(ID_FTP_REMOTE_DOWNLOAD);
    ASSERT_TRUE(Idle(*panel));
    EXPECT_THAT(Names(panel->Local().Rows()), UnorderedElementsAre("r1.txt", "r2.bin", "sub"));
    EXPECT_EQ(ReadFileBytes(local.File("folder/r1.txt")), RandomBytes(1000, 11));
    EXPECT_EQ(ReadFileBytes(local.File("folder/r2.bin")), RandomBytes(70000, 12));

    // Again: the question for each existing file; "いいえ" keeps the old
    // file, "はい" replaces it.
    WriteFileBytes(local.File("folder/r1.txt"), "old one");
    WriteFileBytes(local.File("folder/r2.bin"), "old two");
    prompt.answers = {PromptAnswer::No, PromptAnswer::Yes};
    Select(panel->Remote(), {"r1.txt", "r2.bin"});
    panel->DownloadSelection();
    ASSERT_TRUE(Idle(*panel));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_THAT(prompt.asked[0].text, ::testing::StartsWith(batchtext::Overwrite("r1.txt") + "\n転送元: 1000 Byte"));
    EXPECT_EQ(ReadFileBytes(local.File("folder/r1.txt")), "old one");
    EXPECT_EQ(ReadFileBytes(local.File("folder/r2.bin")), RandomBytes(70000, 12));

    // A remote double click on a file saves it under the chosen name.
    prompt.saveChoices.push_back(local.File("chosen.dat"));
    panel->ActivateRemoteRow(RowOf(panel->Remote(), "r2.bin"));
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(ReadFileBytes(local.File("chosen.dat")), RandomBytes(70000, 12));
    EXPECT_EQ(panel->LocalFolder(), local.Path());
    EXPECT_EQ(panel->Progress->Pos(), 0);
}

// Automatic mode (the default) asks FTPTransBinary.txt per file, ASCII mode
// sends every file as text. A text upload goes with CR LF on the wire: a
// server that converts (pyftpdlib) stores LF, one that stores the wire's
// bytes (vsftpd) stores CR LF; a binary upload stores the file as it is.
TEST_F(FtpPanelServer, TransferModesConvertTheLineEndsOfTextAndLeaveAnImageAloneUnlessAsked)
{
    const std::string text = "a\r\nb\n";
    const std::string textOnServer = server.name.rfind("vsftpd", 0) == 0 ? "a\r\nb\r\n" : "a\nb\n";
    const std::string image = std::string("\x89PNG\r\n\x1a\n\0\x01\n\x02", 12);
    WriteFileBytes(local.File("t.html"), text);
    WriteFileBytes(local.File("i.png"), image);
    std::filesystem::create_directories(settings->GetSettingFolder());
    WriteFileBytes(settings->GetSettingFolder() + "FTPTransBinary.txt", ".gif\r\n.png\r\n.jpg");

    struct Case { int mode; bool imageUnchanged; };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.mode);
        settings->TRANS_MODE = c.mode;
        std::filesystem::remove(server.home + folder + "/t.html");
        std::filesystem::remove(server.home + folder + "/i.png");
        auto panel = MakePanel();
        Connect(*panel);
        Select(panel->Local(), {"t.html", "i.png"});
        panel->UploadSelection();
        ASSERT_TRUE(Idle(*panel));
        EXPECT_EQ(ReadFileBytes(server.home + folder + "/t.html"), textOnServer);
        EXPECT_EQ(ReadFileBytes(server.home + folder + "/i.png") == image, c.imageUnchanged);
        const std::vector<std::string> log = LogLines(*panel);
        EXPECT_THAT(log, Contains(HasSubstr("TYPE A")));
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("TYPE I") != std::string::npos; }) > 0,
                  c.imageUnchanged);
    }
}


TEST_F(FtpPanelServer, WhileABatchRunsOnlyDisconnectWorksAndItCancelsFirst)
{
    // At 2 MB a second the 48 MB upload is still running when the test cancels it.
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    constexpr std::uintmax_t kSize = 48 << 20;
    WriteFileBytes(local.File("big.bin"), RandomBytes(kSize, 5));
    WriteFileBytes(own.Home() + "there.txt", "x");
    auto panel = MakePanel();
    Connect(*panel);
    int deliveries = 0;
    QObject::connect(&panel->Controller(), &FtpSessionController::Progress, [&] { ++deliveries; });
    Select(panel->Local(), {"big.bin"});
    const auto start = std::chrono::steady_clock::now();
    panel->UploadSelection();
    // The end of a batch reaches the page through its event loop, so it is
    // busy here whatever the worker has done meanwhile.
    ASSERT_TRUE(panel->Busy());
    CommandState state;
    for (int id : {ID_FTP_REFRESH, ID_FTP_REMOTE_MKDIR, ID_FTP_REMOTE_DELETE, ID_FTP_REMOTE_CHMOD}) {
        state = {};
        panel->OnUpdateCommand(id, state);
        EXPECT_FALSE(state.enabled) << id;
    }
    // A selection joins the queue instead.
    Select(panel->Remote(), {"there.txt"});
    for (int id : {ID_FTP_LOCAL_UPLOAD, ID_FTP_REMOTE_DOWNLOAD}) {
        state = {};
        panel->OnUpdateCommand(id, state);
        EXPECT_TRUE(state.enabled) << id;
    }
    state = {};
    panel->OnUpdateCommand(ID_FTP_DISCONNECT, state);
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(panel->Remote().Up->isEnabled());
    bool ran = false;
    EXPECT_FALSE(panel->RunSessionJob([&](RemoteSession&) { ran = true; }, {}));
    const std::string before = panel->RemoteFolder();
    panel->RemoteUp();
    panel->Refresh();
    EXPECT_EQ(panel->RemoteFolder(), before);
    // The bar moves while the bytes go.
    ASSERT_TRUE(WaitUntil([&] { return panel->Progress->Pos() > 0; }, 20000));
    // However fast the blocks go, the bar hears of them about 30 times a second at most.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(deliveries, 2 + static_cast<int>(seconds * 31));

    panel->Disconnect();
    ASSERT_TRUE(Idle(*panel, 20000));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(panel->Connected());
    EXPECT_EQ(panel->Remote().Model()->rowCount(), 0);
    EXPECT_EQ(panel->Local().Model()->rowCount(), 0);
    EXPECT_FALSE(panel->Controller().Session().IsConnected());
    // Cancelled, not finished: what the server got of the file is removed
    // again, the log says so, and QUIT went out.
    EXPECT_FALSE(std::filesystem::exists(own.Home() + "big.bin"));
    const std::vector<std::string> log = LogLines(*panel);
    EXPECT_THAT(log, Contains(HasSubstr(batchtext::kCancelled)));
    EXPECT_THAT(log, Contains(HasSubstr("QUIT")));
    EXPECT_THAT(log, ::testing::Not(Contains(HasSubstr("タイムアウト"))));

    // The page connects again afterwards.
    Connect(*panel);
    EXPECT_EQ(RowOf(panel->Remote(), "big.bin"), -1);
}

// 接続 while a batch runs asks first; "いいえ" leaves the transfer running,
// "はい" cancels it, joins its thread and logs in again.
TEST_F(FtpPanelServer, WhileABatchRunsConnectAsksThenCancelsJoinsAndConnects)
{
    PrivateServer own(2 << 20);
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    constexpr std::uintmax_t kSize = 48 << 20;
    WriteFileBytes(local.File("big.bin"), RandomBytes(kSize, 6));
    auto panel = MakePanel();
    Connect(*panel);
    Select(panel->Local(), {"big.bin"});
    panel->UploadSelection();
    ASSERT_TRUE(panel->Controller().BatchRunning());
    ASSERT_TRUE(WaitUntil([&] { return panel->Progress->Pos() > 0; }, 20000));

    prompt.answers.push_back(PromptAnswer::No);
    EXPECT_FALSE(panel->ConnectCurrent());
    EXPECT_TRUE(panel->Controller().BatchRunning());

    prompt.answers.push_back(PromptAnswer::Yes);
    const std::size_t before = LogLines(*panel).size();
    ASSERT_TRUE(panel->ConnectCurrent());
    // The batch was joined before the new login started.
    EXPECT_FALSE(panel->Controller().BatchRunning());
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && panel->Connected() && !panel->RemoteFolder().empty(); }, 30000));
    int asked = 0;
    for (const ScriptedPrompt::Asked& a : prompt.asked) asked += a.text == "転送を中止して接続しますか？";
    EXPECT_EQ(asked, 2);
    const std::vector<std::string> log = LogLines(*panel);
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<std::ptrdiff_t>(before), log.end(),
                            [](const std::string& l) { return l.rfind("<- USER ", 0) == 0; }));
    EXPECT_TRUE(AbsentOrShorterThan(own.Home() + "big.bin", kSize));
}

// サイトへ公開: the plan of the local folder against the remote one comes
// first; only the ticked files go, and the next plan has only what changed.
TEST_F(FtpPanelServer, PublishShowsThePlanAndSendsOnlyTheTickedFiles)
{
    TempFolder data;
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1); // the publish record of this test only
    auto panel = MakePanel();
    Connect(*panel);
    std::vector<std::pair<std::string, std::string>> shown; // path, action
    int plans = 0;
    bool accept = true;
    panel->ExecDialog = [&](QDialog& dialog) {
        auto* publish = dynamic_cast<PublishDialog*>(&dialog);
        if (!publish) return static_cast<int>(QDialog::Rejected);
        ++plans;
        shown.clear();
        for (int i = 0; i < publish->Items->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = publish->Items->topLevelItem(i);
            shown.emplace_back(row->text(0).toStdString(), row->text(1).toStdString());
            if (row->text(0) == QStringLiteral("b.bin")) row->setCheckState(0, Qt::Unchecked);
        }
        return static_cast<int>(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    panel->OnCommand(ID_FTP_PUBLISH);
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && !prompt.Messages().empty(); }, 60000));
    ASSERT_TRUE(Idle(*panel));
    EXPECT_EQ(plans, 1);
    EXPECT_THAT(shown, UnorderedElementsAre(std::pair<std::string, std::string>{"a.html", "新規"},
                                            std::pair<std::string, std::string>{"b.bin", "新規"}));
    EXPECT_EQ(prompt.Messages().back(), "公開しました: アップロード 1 件、削除 0 件、失敗 0 件");
    EXPECT_EQ(ReadFileBytes(server.home + folder + "/a.html"), ReadFileBytes(local.File("a.html")));
    EXPECT_FALSE(std::filesystem::exists(server.home + folder + "/b.bin"));
    EXPECT_NE(RowOf(panel->Remote(), "a.html"), -1);

    // One page edited: the plan names it (and b.bin, still new); cancelled, nothing moves.
    WriteFileBytes(local.File("a.html"), RandomBytes(3100, 9));
    accept = false;
    panel->OnCommand(ID_FTP_PUBLISH);
    ASSERT_TRUE(WaitUntil([&] { return plans == 2; }, 60000));
    ASSERT_TRUE(Idle(*panel));
    EXPECT_THAT(shown, UnorderedElementsAre(std::pair<std::string, std::string>{"a.html", "変更"},
                                            std::pair<std::string, std::string>{"b.bin", "新規"}));
    EXPECT_NE(ReadFileBytes(server.home + folder + "/a.html"), ReadFileBytes(local.File("a.html")));
}

TEST_F(FtpPanelServer, FileOperationsOnBothListsWorkThroughThePageAndRefillIt)
{
    auto panel = MakePanel();
    Connect(*panel);

    // Local: make a folder, rename a file, and open the selected files as pages.
    prompt.folderNames.push_back(std::string("made here"));
    ASSERT_TRUE(panel->OnCommand(ID_FTP_LOCAL_MKDIR));
    EXPECT_TRUE(std::filesystem::is_directory(local.File("made here")));
    EXPECT_NE(RowOf(panel->Local(), "made here"), -1);
    Select(panel->Local(), {"a.html"});
    prompt.itemChoices.push_back({ItemAnswer::Ok, "renamed a.html", 0});
    panel->OnCommand(ID_FTP_LOCAL_RENAME);
    EXPECT_TRUE(std::filesystem::exists(local.File("renamed a.html")));
    EXPECT_NE(RowOf(panel->Local(), "renamed a.html"), -1);
    QStringList opened;
    QObject::connect(panel.get(), &FtpPanel::OpenPagesRequested, [&](const QStringList& paths) { opened = paths; });
    Select(panel->Local(), {"renamed a.html", "b.bin", "folder"});
    panel->OnCommand(ID_FTP_LOCAL_EDIT);
    EXPECT_THAT(opened, UnorderedElementsAre(QString::fromStdString(local.File("renamed a.html")),
                                             QString::fromStdString(local.File("b.bin"))));

    // Remote: the questions come from the worker and are answered here.
    prompt.folderNames.push_back(std::string("newdir"));
    ASSERT_TRUE(panel->OnCommand(ID_FTP_REMOTE_MKDIR));
    ASSERT_TRUE(Idle(*panel));
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && RowOf(panel->Remote(), "newdir") != -1; }, 30000));
    EXPECT_TRUE(std::filesystem::is_directory(server.home + folder + "/newdir"));

    Select(panel->Remote(), {"r1.txt"});
    prompt.itemChoices.push_back({ItemAnswer::Ok, "r1 renamed.txt", 0});
    panel->OnCommand(ID_FTP_REMOTE_RENAME);
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && RowOf(panel->Remote(), "r1 renamed.txt") != -1; }, 30000));
    EXPECT_TRUE(std::filesystem::exists(server.home + folder + "/r1 renamed.txt"));

    // Several items, "delete all without asking" on the first: asked once.
    Select(panel->Remote(), {"r1 renamed.txt", "r2.bin", "newdir"});
    prompt.deleteAnswers.push_back(ItemAnswer::AllWithoutAsking);
    panel->OnCommand(ID_FTP_REMOTE_DELETE);
    ASSERT_TRUE(WaitUntil([&] { return !panel->Busy() && RowOf(panel->Remote(), "r2.bin") == -1; }, 30000));
    EXPECT_TRUE(prompt.deleteAnswers.empty());
    EXPECT_THAT(Names(panel->Remote().Rows()), UnorderedElementsAre("sub"));
    EXPECT_FALSE(std::filesystem::exists(server.home + folder + "/r2.bin"));
    EXPECT_FALSE(std::filesystem::exists(server.home + folder + "/newdir"));
}

TEST_F(FtpPanelServer, ClosingThePageDuringATransferCancelsAndJoins)
{
    PrivateServer own(2 << 20); // the upload cannot end before the page closes
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    constexpr std::uintmax_t kSize = 48 << 20;
    WriteFileBytes(local.File("big.bin"), RandomBytes(kSize, 6));
    auto panel = MakePanel();
    Connect(*panel);
    quint64 moved = 0;
    QObject::connect(&panel->Controller(), &FtpSessionController::Progress,
                     [&](quint64, quint64 bytes) { moved = bytes; });
    Select(panel->Local(), {"big.bin"});
    panel->UploadSelection();
    ASSERT_TRUE(WaitUntil([&] { return moved > 0; }, 20000));
    ASSERT_TRUE(panel->Busy());
    panel.reset(); // the page goes while its worker still sends

    // Nothing of the page asked anything, the upload stopped short, and the
    // server still serves.
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_TRUE(AbsentOrShorterThan(own.Home() + "big.bin", kSize));
    FtpConnectOptions options = server.Options(true);
    options.port = std::atoi(own.Value("port").c_str());
    options.user = own.Value("user");
    options.password = own.Value("password");
    FtpSession after;
    EXPECT_TRUE(after.Login(options));
}

TEST_F(FtpPanelServer, TheLastFoldersComeBackAfterARestart)
{
    {
        auto panel = MakePanel();
        Connect(*panel);
        panel->ActivateRemoteRow(RowOf(panel->Remote(), "sub"));
        ASSERT_TRUE(Idle(*panel));
        panel->ActivateLocalRow(RowOf(panel->Local(), "folder"));
        ASSERT_EQ(panel->RemoteFolder(), remoteFolder + "sub/");
    }
    settings->Accounts[0].StartAtInitialFolders = 0; // "最後にアクセスしたディレクトリを使用"
    ASSERT_TRUE(settings->Save());
    settings = std::make_unique<SettingsRecord>(program.File("tagloom2"), 1);
    settings->Load();
    ASSERT_EQ(settings->ACCOUNT_NUM, 1);

    auto panel = MakePanel();
    Connect(*panel);
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder + "sub/");
    EXPECT_EQ(panel->LocalFolder(), local.Path() + "folder/");

    // With the initial folders wanted, the first fill opens those instead.
    panel->Disconnect();
    ASSERT_TRUE(Idle(*panel));
    settings->Accounts[0].StartAtInitialFolders = 1;
    Connect(*panel);
    EXPECT_EQ(panel->RemoteFolder(), remoteFolder);
    EXPECT_EQ(panel->LocalFolder(), local.Path());
}

} // namespace


TEST_F(FtpPanelServer, AServerThatStopsDuringABatchEndsItWithOneMessage)
{
    PrivateServer own;
    ASSERT_TRUE(own.Started());
    own.Use(settings->Accounts[0]);
    for (const char* name : {"s1.bin", "s2.bin", "s3.bin"}) WriteFileBytes(local.File(name), RandomBytes(24 << 20, 7));
    auto panel = MakePanel();
    Connect(*panel);

    Select(panel->Local(), {"s1.bin", "s2.bin", "s3.bin"});
    panel->UploadSelection();
    ASSERT_TRUE(panel->Busy());
    own.Stop();
    ASSERT_TRUE(Idle(*panel, 30000));
    EXPECT_EQ(prompt.Messages().size(), 1u);
    EXPECT_FALSE(panel->Connected());
    // The page stays usable: the lists keep what they showed, and nothing reaches the session.
    EXPECT_NE(RowOf(panel->Local(), "s1.bin"), -1);
    CommandState state;
    panel->OnUpdateCommand(ID_FTP_LOCAL_UPLOAD, state);
    EXPECT_FALSE(state.enabled);
}
