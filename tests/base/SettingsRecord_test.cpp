/*
 * Tests that SettingsRecord gives the defaults on first start, reads and rewrites the Windows
 * program's ini file, and keeps every field through Save and Load. The Settings fixture gives each
 * test a fresh temporary folder with a program path inside it. The record's ini file sits next to
 * that path. The fixture's helpers write or read that file, converting between the UTF-8 literals
 * in the tests and the code page 932 bytes on disk. Each check of a saved value reloads it into a
 * newly built record, so nothing kept in memory can hide a lost field.
 */
#include "base/SettingsRecord.h"

#include "base/TextCodec.h"
#include "support/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Every integer key outside the records, in the order the file holds them.
struct IntKey {
    const char* key;
    // A pointer to member lets one loop read or assign the same field on any record through
    // r.*member.
    int SettingsRecord::*member;
    // The value a first start, with no ini file, must give for this key.
    int def;
};
// Each test loops over every entry. EveryFieldSurvivesSaveAndLoad assigns 100, 101, ... in this
// order, so each key gets its own value.
const IntKey kIntKeys[] = {
    {"WIN_MODE", &SettingsRecord::WIN_MODE, 0},
    {"NEW_MODE", &SettingsRecord::NEW_MODE, 1},
    {"LIST_MODE", &SettingsRecord::LIST_MODE, 0},
    {"LIST1_SORT_COLUMN", &SettingsRecord::LIST1_SORT_COLUMN, 0},
    {"LIST1_SORT_MODE", &SettingsRecord::LIST1_SORT_MODE, 0},
    {"LIST2_SORT_COLUMN", &SettingsRecord::LIST2_SORT_COLUMN, 0},
    {"LIST2_SORT_MODE", &SettingsRecord::LIST2_SORT_MODE, 0},
    {"DOT_VIEW", &SettingsRecord::DOT_VIEW, 0},
    {"ACCOUNT_NUM", &SettingsRecord::ACCOUNT_NUM, 0},
    {"SEL_POS", &SettingsRecord::SEL_POS, 0},
    {"ISCHKOVER", &SettingsRecord::ISCHKOVER, 1},
    {"TRANS_MODE", &SettingsRecord::TRANS_MODE, 0},
    {"CHARA_CODE", &SettingsRecord::CHARA_CODE, 0},
    {"BR_MODE", &SettingsRecord::BR_MODE, 0},
    {"IS_SMALL", &SettingsRecord::IS_SMALL, 0},
    {"GECKO", &SettingsRecord::GECKO, 0},
    {"TOPMOST", &SettingsRecord::TOPMOST, 0},
    {"REALTIME", &SettingsRecord::REALTIME, 1},
    {"MENUSTYLE", &SettingsRecord::MENUSTYLE, 2},
    {"TABSTYLE", &SettingsRecord::TABSTYLE, 0},
    {"TABCOLOR", &SettingsRecord::TABCOLOR, 1},
    {"TABICONS", &SettingsRecord::TABICONS, 1},
    {"AUTINDENT", &SettingsRecord::AUTINDENT, 1},
    {"WINDOW_SIZE_X", &SettingsRecord::WINDOW_SIZE_X, 1000},
    {"WINDOW_SIZE_Y", &SettingsRecord::WINDOW_SIZE_Y, 750},
    {"PREVIEW_WIDTH", &SettingsRecord::PREVIEW_WIDTH, 0},
    {"PREVIEW_CARET", &SettingsRecord::PREVIEW_CARET, 1},
};

class Settings : public testing::Test {
protected:
    // Builds a record for the fixture's program path and reads the ini. nkfState goes straight to
    // the constructor; SaveCodeNeedsTheConverter shows that 0 makes a stored CHARA_CODE load as 0.
    SettingsRecord Loaded(int nkfState = 1) const
    {
        SettingsRecord r(program, nkfState);
        r.Load();
        return r;
    }
    // EXPECT rather than ASSERT, so a failed save is reported and the reload still runs. Reloading
    // with the same NkfState keeps the CHARA_CODE rule from changing the compared value.
    SettingsRecord SavedAndLoaded(const SettingsRecord& r) const
    {
        EXPECT_TRUE(r.Save());
        return Loaded(r.NkfState);
    }
    // The ini name is fixed beside the program path. FirstStartGivesTheDefaults checks that
    // GetIniPath agrees with it.
    std::string IniPath() const { return dir.File("tagloom2.ini"); }
    // The test's text is UTF-8, while the file is written in code page 932 like the Windows
    // program's own.
    void WriteIni(const std::string& utf8) const { WriteFileBytes(IniPath(), textcodec::Utf8ToCp932(utf8)); }
    std::string IniText() const { return textcodec::Cp932ToUtf8(ReadFileBytes(IniPath())); }

    // Declared before program so that it is constructed first, because program's initializer calls
    // dir.File.
    TempFolder dir;
    std::string program = dir.File("tagloom2");
};

// Compares every value Save writes, and nothing it does not write, such as the editor state flags.
void ExpectSameStoredValues(const SettingsRecord& a, const SettingsRecord& b)
{
    for (const IntKey& k : kIntKeys) EXPECT_EQ(a.*k.member, b.*k.member) << k.key;
    EXPECT_EQ(a.PREVIEW_NAME, b.PREVIEW_NAME);
    EXPECT_EQ(a.LAST_RWDIR, b.LAST_RWDIR);
    EXPECT_EQ(a.LINK_INIT_DIR, b.LINK_INIT_DIR);
    EXPECT_EQ(a.IMG_INIT_DIR, b.IMG_INIT_DIR);
    EXPECT_EQ(a.RecentFiles, b.RecentFiles);
    // Only the first ACCOUNT_NUM slots are compared, because slots past the count are neither
    // saved nor read.
    for (int i = 0; i < a.ACCOUNT_NUM; ++i) EXPECT_EQ(a.Accounts[i], b.Accounts[i]) << "account " << i;
    EXPECT_EQ(a.Tools, b.Tools);
    EXPECT_EQ(a.UserTags, b.UserTags);
    EXPECT_EQ(a.Editor, b.Editor);
}

TEST_F(Settings, FirstStartGivesTheDefaults)
{
    const SettingsRecord r = Loaded();
    EXPECT_EQ(r.GetProgramFolder(), dir.Path());
    EXPECT_EQ(r.GetProgramBaseName(), "tagloom2");
    EXPECT_EQ(r.GetIniPath(), IniPath());
    EXPECT_EQ(r.GetSettingFolder(), dir.File("Setting/"));
    struct stat st;
    // Load creates the Setting folder on first start, not just a path to it.
    EXPECT_TRUE(::stat(dir.File("Setting").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    EXPECT_EQ(r.GetVersionText(), "13.0");

    for (const IntKey& k : kIntKeys) EXPECT_EQ(r.*k.member, k.def) << k.key;
    // With no stored folder, the last read/write folder and both init folders fall back to the
    // program folder.
    EXPECT_EQ(r.GetLastRwDir(), dir.Path());
    EXPECT_EQ(r.LINK_INIT_DIR, dir.Path());
    EXPECT_EQ(r.IMG_INIT_DIR, dir.Path());
    EXPECT_EQ(r.GetPreviewName(), "Tagview");
    EXPECT_EQ(r.Editor.FONT, "ＭＳ ゴシック");
    EXPECT_EQ(r.Editor.SIZE, 11);
    // Compared as text because the stored value puts the first pair of hex digits in the low byte.
    EXPECT_EQ(SettingsRecord::ColourToText(r.Editor.COLOTHER), "00cc99");
    EXPECT_EQ(r.Tools[4], (ToolEntry{0, "登録名", "パス", 0}));
    EXPECT_EQ(r.UserTags[19], (UserTag{0, "登録名", "開始", "終了"}));
    EXPECT_EQ(r.EditorIdCounter, -1);
    EXPECT_FALSE(r.EditorStarted);
    EXPECT_FALSE(r.GeckoAvailable);
}

TEST(SettingsVersion, FileVersionGivesTwoParts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"13, 0, 0, 0", "13.0"}, {"2,10,3,4", "2.10"}, {" 1 , 5 ", "1.5"}, {"7", "7"}};
    // Only the first two comma-separated numbers are kept, with spaces trimmed; for example
    // "2,10,3,4" gives "2.10". A single number stays alone.
    for (const auto& [version, text] : cases) EXPECT_EQ(SettingsRecord::VersionTextFrom(version), text) << version;
}

TEST_F(Settings, WindowsFileLoadsIdentically)
{
    // The Windows fixture is copied as raw bytes so the test sees exactly what that program wrote.
    WriteFileBytes(IniPath(), ReadFileBytes(TestDataPath("ini/windows.ini")));
    const SettingsRecord r = Loaded();

    EXPECT_EQ(r.WIN_MODE, 2);
    EXPECT_EQ(r.NEW_MODE, 0);
    EXPECT_EQ(r.LIST1_SORT_COLUMN, 3);
    EXPECT_EQ(r.LIST2_SORT_MODE, 1);
    EXPECT_EQ(r.REALTIME, 0);
    EXPECT_EQ(r.WINDOW_SIZE_X, 1280);
    EXPECT_EQ(r.TABCOLOR, 1); // missing: default
    EXPECT_EQ(r.PREVIEW_NAME, "プレビュー");
    EXPECT_EQ(r.LAST_RWDIR, dir.Path()); // a Windows folder does not exist here
    EXPECT_EQ(r.CHARA_CODE, 2);
    EXPECT_EQ(r.BR_MODE, 1);
    EXPECT_EQ(r.RecentFiles[0], "C:\\ホームページ\\表示.html");
    EXPECT_EQ(r.RecentFiles[1], "C:\\ソフト\\能力.htm");
    EXPECT_EQ(r.RecentFiles[2], "");

    EXPECT_EQ(r.ACCOUNT_NUM, 2);
    EXPECT_EQ(r.SEL_POS, 1);
    EXPECT_EQ(r.ISCHKOVER, 0);
    EXPECT_EQ(r.TRANS_MODE, 2);
    EXPECT_EQ(r.Accounts[0], (FtpAccount{1, 1, "私のサーバ", "ftp.example.jp", "yamada", "abc~xyz", "C:\\ホームページ\\",
                                         "/public_html/", "C:\\ホームページ\\表示\\", "/public_html/ソフト/"}));
    EXPECT_EQ(r.Accounts[1].SettingName, "予備");
    EXPECT_EQ(r.Accounts[1].Password, "abc");

    EXPECT_EQ(r.Tools[0], (ToolEntry{1, "ブラウザ", "C:\\Program Files\\ブラウザ\\browser.exe", 1}));
    EXPECT_EQ(r.Tools[1].Name, "登録名");
    EXPECT_EQ(r.UserTags[0], (UserTag{1, "見出し", "<h1>\r\n　", "</h1>"}));
    EXPECT_EQ(r.UserTags[1], (UserTag{0, "登録名", "開始", "終了"}));
    EXPECT_EQ(r.UserTags[2], (UserTag{1, "署名", "山田太郎\r\nyamada@example.jp", ""}));
    EXPECT_EQ(r.IS_SMALL, 1);
    EXPECT_EQ(r.LINK_INIT_DIR, "C:\\リンク\\");
    EXPECT_EQ(r.IMG_INIT_DIR, dir.Path());
    EXPECT_EQ(r.AUTINDENT, 0);

    EXPECT_EQ(r.Editor.FONT, "ＭＳ 明朝");
    EXPECT_EQ(r.Editor.SIZE, 14);
    EXPECT_EQ(r.Editor.GYONO, 0);
    // The colour text's first pair lands in the low byte: 255 + 102*256 + 51*65536.
    EXPECT_EQ(r.Editor.COLSPECIAL, 255u + 102u * 256 + 51u * 65536);
    EXPECT_EQ(r.Editor.COLBACK, 0xFFu + 0xFFu * 256 + 0xF0u * 65536);
    EXPECT_EQ(r.Editor.COLTAG, 0x1Au + 0x2Bu * 256 + 0x3Cu * 65536);
    EXPECT_EQ(SettingsRecord::ColourToText(r.Editor.COLCARET), "ff0000");
}

// The Windows program's file keeps every line a save has no reason to change:
// values we write again come out byte for byte as they were, the unknown
// section and key stay; only the folder that does not exist here and the
// upper-case colour text (written in lower case) change.
TEST_F(Settings, WindowsFileKeepsItsLinesThroughASave)
{
    const std::string original = ReadFileBytes(TestDataPath("ini/windows.ini"));
    WriteFileBytes(IniPath(), original);
    ASSERT_TRUE(Loaded().Save());
    const std::string saved = ReadFileBytes(IniPath());

    std::size_t kept = 0;
    for (std::size_t pos = 0; pos < original.size();) {
        // Each line in the fixture ends in CRLF. end takes in both terminator bytes, so each line
        // is matched together with its line ending.
        const std::size_t end = original.find("\r\n", pos) + 2;
        const std::string line = original.substr(pos, end - pos);
        pos = end;
        // rfind at position 0 is a prefix test. It skips the only two lines the save is expected
        // to change.
        if (line.rfind("LAST_RWDIR=", 0) == 0 || line.rfind("COLBACK", 0) == 0) continue;
        EXPECT_NE(saved.find(line), std::string::npos) << textcodec::Cp932ToUtf8(line);
        ++kept;
    }
    // A fixed count of unchanged lines catches a loop that matches nothing or stops early.
    EXPECT_EQ(kept, 43u);
    // The colour is written again in lower case.
    EXPECT_NE(IniText().find("\r\nCOLBACK=fffff0\r\n"), std::string::npos);
    // The unknown section keeps its key and its place, ahead of the [editor] section.
    EXPECT_NE(IniText().find("[OTHER_PROGRAM]\r\nKey=値\r\n[editor]\r\n"), std::string::npos);
    EXPECT_NE(IniText().find("LAST_RWDIR=" + dir.Path() + "\r\n"), std::string::npos);
    // None of the fixture's values needs the encoded-word form.
    EXPECT_EQ(IniText().find("=?UTF-8?B?"), std::string::npos);
}

TEST_F(Settings, EveryFieldSurvivesSaveAndLoad)
{
    SettingsRecord r = Loaded();
    // Distinct values from 100 upward make a swap between two keys show up.
    int n = 100;
    for (const IntKey& k : kIntKeys) r.*k.member = n++;
    // These three replace what the loop assigned with values inside the ranges Load enforces.
    // AccountCountAndSelectionStayInsideTheRecord shows the count capped at 50 and the selection
    // kept below it.
    r.ACCOUNT_NUM = 50;
    r.SEL_POS = 49;
    r.CHARA_CODE = 3;
    // The last folder must exist, or Load falls back to the program folder (see
    // LastFolderMustExist).
    ASSERT_EQ(::mkdir(dir.File("作業").c_str(), 0755), 0);
    r.SetLastRwDir(dir.File("作業/"));
    r.PREVIEW_NAME = "プレ";
    r.LINK_INIT_DIR = "/リンク/";
    r.IMG_INIT_DIR = "/画像/";
    for (std::size_t i = 0; i < r.RecentFiles.size(); ++i) r.RecentFiles[i] = "/文書/" + std::to_string(i) + ".html";
    for (int i = 0; i < 50; ++i) {
        const std::string s = std::to_string(i);
        // i % 2 and (i + 1) % 2 alternate the two leading flags, so each account differs from its
        // neighbours.
        r.Accounts[i] = FtpAccount{i % 2, (i + 1) % 2, "設定" + s, "host" + s, "ユーザ" + s, "パス" + s,
                                   "/local/" + s + "/", "/remote/" + s + "/", "/最後/" + s + "/", "/last/" + s + "/"};
    }
    for (std::size_t i = 0; i < r.Tools.size(); ++i)
        r.Tools[i] = ToolEntry{1, "ツール" + std::to_string(i), "/usr/bin/t" + std::to_string(i), static_cast<int>(i % 3)};
    for (std::size_t i = 0; i < r.UserTags.size(); ++i)
        r.UserTags[i] = UserTag{static_cast<int>(i % 2), "タグ" + std::to_string(i), "<p>\r\n  行" + std::to_string(i), "</p>"};
    r.Editor = EditorSettings{"Noto Sans Mono CJK JP", 9, 0, 0, 0, 0, 1, 0, 0,
                              0x010203, 0x040506, 0x070809, 0x0a0b0c, 0x0d0e0f, 0x101112, 0x131415, 0x161718, 0x191a1b, 0xfffefd};

    const SettingsRecord back = SavedAndLoaded(r);
    ExpectSameStoredValues(back, r);
}

TEST_F(Settings, FreshFileHoldsEveryKeyInOrderAsTheWindowsProgramWritesIt)
{
    SettingsRecord r = Loaded();
    r.ACCOUNT_NUM = 1;
    // The two trailing fields are the protocol and port, with 0 and 21 for a plain account, so the
    // record is written in its ten-field form.
    r.Accounts[0] = FtpAccount{1, 0, "私のサーバ", "ftp.example.jp", "yamada", "abc", "/home/u/", "/", "/home/u/", "/", 0, 21};
    r.UserTags[0] = UserTag{1, "見出し", "<h1>\r\n", "</h1>"};
    ASSERT_TRUE(r.Save());
    const std::string text = IniText();

    // The order of the writes; each key lands at the end of its section.
    std::vector<std::pair<std::string, std::string>> writes = {
        {"WINDOW", "WIN_MODE"}, {"WINDOW", "NEW_MODE"}, {"FILE", "PREVIEW_NAME"}, {"FILE", "LAST_RWDIR"},
        {"FTP", "LIST_MODE"}, {"WINDOW", "LIST1_SORT_COLUMN"}, {"WINDOW", "LIST1_SORT_MODE"},
        {"WINDOW", "LIST2_SORT_COLUMN"}, {"WINDOW", "LIST2_SORT_MODE"}, {"FTP", "DOT_VIEW"}, {"FTP", "ACCOUNT_NUM"},
        {"FTP", "ACCOUNT_INFO_01"}, {"FTP", "SEL_POS"}, {"FTP", "ISCHKOVER"}, {"FTP", "TRANS_MODE"},
        {"FILE", "CHARA_CODE"}, {"FILE", "BR_MODE"}};
    // Tool keys are numbered TOOL_INFO_01 to TOOL_INFO_05.
    for (int i = 1; i <= 5; ++i) writes.push_back({"TOOL", "TOOL_INFO_0" + std::to_string(i)});
    for (int i = 1; i <= 5; ++i) writes.push_back({"FILE", "RECENT_FILE_0" + std::to_string(i)});
    writes.insert(writes.end(), {{"TAG", "LINK_INIT_DIR"}, {"TAG", "IMG_INIT_DIR"}, {"TAG", "IS_SMALL"}});
    // Two-digit numbering: USERTAG_01 to USERTAG_09, then USERTAG_10 to USERTAG_20.
    for (int i = 1; i <= 20; ++i) writes.push_back({"TAG", (i < 10 ? "USERTAG_0" : "USERTAG_") + std::to_string(i)});
    writes.insert(writes.end(), {{"WINDOW", "GECKO"}, {"WINDOW", "TOPMOST"}, {"WINDOW", "REALTIME"}});
    for (const char* key : {"FONT", "SIZE", "HTTP", "HTTPS", "FTP", "MAIL", "RIGHTTURN", "RULER", "GYONO", "COLBACK",
                            "COLSTR", "COLTAG", "COLZOKUSEI", "COLCOMMENT", "COLSPECIAL", "COLCARET",
                            "COLYOYAKUZOKUSEI", "COLYOYAKUTAG", "COLOTHER"})
        writes.push_back({"EDITOR", key});
    writes.insert(writes.end(), {{"WINDOW", "MENUSTYLE"}, {"WINDOW", "TABSTYLE"}, {"WINDOW", "TABCOLOR"},
                                 {"WINDOW", "TABICONS"}, {"TAG", "AUTINDENT"}, {"WINDOW", "WINDOW_SIZE_X"},
                                 {"WINDOW", "WINDOW_SIZE_Y"}, {"WINDOW", "PREVIEW_WIDTH"},
                                 {"WINDOW", "PREVIEW_CARET"}});
    std::vector<std::string> expected;
    // The sections come in the order of their first write, WINDOW through EDITOR. Each section's
    // keys are listed in write order beneath its header.
    for (const char* section : {"WINDOW", "FILE", "FTP", "TOOL", "TAG", "EDITOR"}) {
        expected.push_back(std::string("[") + section + "]");
        for (const auto& [s, key] : writes)
            if (s == section) expected.push_back(key);
    }
    std::vector<std::string> actual;
    // Splits on CRLF. The ASSERT fails the test if the last line has no terminator instead of
    // running past the end.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        // Section headers are kept whole; every other line is cut down to its key.
        actual.push_back(line[0] == '[' ? line : line.substr(0, line.find('=')));
        pos = end + 2;
    }
    EXPECT_EQ(actual, expected);

    // Spot checks of each record's format. The password "abc" is written as "ijk", shifted by
    // eight, and the tag's CRLF as ////kaigyou////. Every field, the last included, is followed by
    // #KUGIRI#.
    for (const char* line : {
             "ACCOUNT_INFO_01=1#KUGIRI#0#KUGIRI#私のサーバ#KUGIRI#ftp.example.jp#KUGIRI#yamada#KUGIRI#ijk#KUGIRI#"
             "/home/u/#KUGIRI#/#KUGIRI#/home/u/#KUGIRI#/#KUGIRI#\r\n",
             "USERTAG_01=1#KUGIRI#見出し#KUGIRI#<h1>////kaigyou////#KUGIRI#</h1>#KUGIRI#\r\n",
             "USERTAG_02=0#KUGIRI#登録名#KUGIRI#開始#KUGIRI#終了#KUGIRI#\r\n",
             "TOOL_INFO_01=0#KUGIRI#登録名#KUGIRI#パス#KUGIRI#0#KUGIRI#\r\n", "FONT=ＭＳ ゴシック\r\n",
             "COLSPECIAL=ff6633\r\n", "COLTAG=0000ff\r\n", "WINDOW_SIZE_X=1000\r\n", "PREVIEW_NAME=Tagview\r\n",
             "RECENT_FILE_01=\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // None of the default or set values needs the encoded-word form.
    EXPECT_EQ(text.find("=?UTF-8?B?"), std::string::npos);
}

// The record keeps ten fields for a plain account on port 21, as the
// Windows program writes it; the protocol and another port add two fields
// where the FTPS flag used to be, a key file or a trusted certificate two more.
TEST_F(Settings, ProtocolPortKeyFileAndCertificateTravelAsTrailingFieldsOfTheAccountRecord)
{
    SettingsRecord r = Loaded();
    r.ACCOUNT_NUM = 4;
    r.Accounts[0].SettingName = "plain";
    r.Accounts[1].SettingName = "secure";
    r.Accounts[1].Protocol = static_cast<int>(FtpProtocol::Ftps);
    r.Accounts[1].Port = 2121;
    r.Accounts[2].SettingName = "ssh";
    r.Accounts[2].Protocol = static_cast<int>(FtpProtocol::Sftp);
    r.Accounts[2].Port = 22;
    r.Accounts[2].KeyFile = "/home/u/.ssh/id_ed25519";
    r.Accounts[3].SettingName = "pinned";
    r.Accounts[3].Protocol = static_cast<int>(FtpProtocol::Ftps);
    r.Accounts[3].TrustedCert = "AB:CD:EF";
    r.Accounts[3].Excludes = "*.psd\ndrafts/*";
    const SettingsRecord loaded = SavedAndLoaded(r);
    const std::string text = IniText();
    // A plain account keeps exactly ten fields, with no protocol or port at the end.
    EXPECT_NE(text.find("ACCOUNT_INFO_01=0#KUGIRI#0#KUGIRI#plain#KUGIRI##KUGIRI##KUGIRI##KUGIRI##KUGIRI##KUGIRI##KUGIRI##KUGIRI#\r\n"),
              std::string::npos);
    // FTPS on port 2121 appends protocol 1 and the port.
    EXPECT_NE(text.find("#KUGIRI#1#KUGIRI#2121#KUGIRI#\r\n"), std::string::npos);
    // SFTP with a key file appends protocol 2, port 22, the key file and an empty certificate
    // field.
    EXPECT_NE(text.find("#KUGIRI#2#KUGIRI#22#KUGIRI#/home/u/.ssh/id_ed25519#KUGIRI##KUGIRI#\r\n"), std::string::npos);
    // The certificate and the exclude list need the trailing fields, so port 21 is written too.
    // The newline in Excludes becomes ////kaigyou////.
    EXPECT_NE(text.find("#KUGIRI#1#KUGIRI#21#KUGIRI##KUGIRI#AB:CD:EF#KUGIRI#*.psd////kaigyou////drafts/*#KUGIRI#\r\n"),
              std::string::npos);
    // An account left with its defaults loads as protocol 0, port 21.
    EXPECT_EQ(loaded.Accounts[0].Protocol, 0);
    EXPECT_EQ(loaded.Accounts[0].Port, 21);
    // Account 0 is checked above through its defaults; the others must match field for field.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(loaded.Accounts[i], r.Accounts[i]) << i;

    // An older record (the FTPS flag in the protocol's place) and odd values.
    struct Case {
        const char* tail;
        int protocol;
        int port;
    } const cases[] = {
        {"", 0, 21},                               // the Windows program's ten fields
        {"1#KUGIRI#990#KUGIRI#", 1, 990},          // the FTPS flag reads as FTPS
        {"7#KUGIRI#70000#KUGIRI#", 0, 21},         // unknown protocol, port out of range
        {"2#KUGIRI#0#KUGIRI#", 2, 22},             // SFTP without a usable port
    };
    // Each case appends its tail after the same ten fields. With no tail the record is the Windows
    // program's form.
    for (const Case& c : cases) {
        WriteIni(std::string("[FTP]\r\nACCOUNT_NUM=1\r\nACCOUNT_INFO_01=1#KUGIRI#0#KUGIRI#x#KUGIRI#h#KUGIRI#u#KUGIRI#p#KUGIRI#"
                             "/#KUGIRI#/#KUGIRI#/#KUGIRI#/#KUGIRI#")
                 + c.tail + "\r\n");
        const SettingsRecord odd = Loaded();
        EXPECT_EQ(odd.Accounts[0].Protocol, c.protocol) << c.tail;
        EXPECT_EQ(odd.Accounts[0].Port, c.port) << c.tail;
        // A record that ends after the protocol and port leaves the key file empty.
        EXPECT_EQ(odd.Accounts[0].KeyFile, "") << c.tail;
    }
}

// The stored count and selection, and the values Load must turn them into.
struct AccountCountCase {
    int accountNum;
    int selPos;
    int loadedNum;
    int loadedSel;
};

TEST_F(Settings, AccountCountAndSelectionStayInsideTheRecord)
{
    // The count is clamped to 0..50 and the selection to 0..count-1. {3, 7} gives selection 2,
    // {-5, 0} gives count 0, {60, 55} gives 50 and 49, and with count 0 the selection is 0.
    const AccountCountCase cases[] = {
        {2, 1, 2, 1}, {3, 7, 3, 2}, {3, -2, 3, 0}, {0, 4, 0, 0}, {-5, 0, 0, 0}, {60, 55, 50, 49},
    };
    for (const AccountCountCase& c : cases) {
        std::string text = "[FTP]\r\nACCOUNT_NUM=" + std::to_string(c.accountNum) + "\r\nSEL_POS=" + std::to_string(c.selPos) + "\r\n";
        // Sixty records are always present, so the cap is tested against data that exists in the
        // file.
        for (int i = 1; i <= 60; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "ACCOUNT_INFO_%02d", i);
            text += std::string(key) + "=1#KUGIRI#0#KUGIRI#名前" + std::to_string(i) + "#KUGIRI#\r\n";
        }
        WriteIni(text);
        const SettingsRecord r = Loaded();
        EXPECT_EQ(r.ACCOUNT_NUM, c.loadedNum) << c.accountNum;
        EXPECT_EQ(r.SEL_POS, c.loadedSel) << c.accountNum << " " << c.selPos;
        // The last slot inside the count holds its own record.
        if (c.loadedNum > 0) {
            EXPECT_EQ(r.Accounts[c.loadedNum - 1].SettingName, "名前" + std::to_string(c.loadedNum));
        }
        // The slot just past the count is not read even though its key is in the file.
        if (c.loadedNum < 50) {
            EXPECT_EQ(r.Accounts[c.loadedNum].SettingName, ""); // not read
        }
    }
}

TEST_F(Settings, AccountsBeyondFiftyKeepTheirKeysInTheFile)
{
    std::string text = "[FTP]\r\nACCOUNT_NUM=52\r\n";
    for (int i = 1; i <= 52; ++i)
        text += "ACCOUNT_INFO_" + std::to_string(i) + "=1#KUGIRI#0#KUGIRI#名前" + std::to_string(i) + "#KUGIRI#\r\n";
    WriteIni(text);
    SettingsRecord r = Loaded();
    r.Accounts[49].SettingName = "変更";
    ASSERT_TRUE(r.Save());
    const std::string saved = IniText();
    // The count read as 52 is capped at 50 and written back that way.
    EXPECT_NE(saved.find("ACCOUNT_NUM=50\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ACCOUNT_INFO_50=1#KUGIRI#0#KUGIRI#変更#KUGIRI#"), std::string::npos);
    // Records past slot 50 are left in the file as they were.
    EXPECT_NE(saved.find("ACCOUNT_INFO_51=1#KUGIRI#0#KUGIRI#名前51#KUGIRI#\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ACCOUNT_INFO_52=1#KUGIRI#0#KUGIRI#名前52#KUGIRI#\r\n"), std::string::npos);

    // A count set too high in memory never writes past the 50 slots.
    r.ACCOUNT_NUM = 80;
    const SettingsRecord back = SavedAndLoaded(r);
    // The count is also capped on the way out, so the reload sees 50.
    EXPECT_EQ(back.ACCOUNT_NUM, 50);
}

TEST_F(Settings, PasswordsOfAnyLengthSurvive)
{
    SettingsRecord r = Loaded();
    r.ACCOUNT_NUM = 4;
    r.Accounts[0].Password = std::string(300, 'p') + "!";
    r.Accounts[1].Password = std::string(127, 'a');
    r.Accounts[2].Password = std::string(128, 'b');
    std::string japanese;
    for (int i = 0; i < 100; ++i) japanese += "秘密";
    r.Accounts[3].Password = japanese; // 400 bytes in code page 932
    // Lengths chosen on both sides of 128, plus a multibyte text, all compared after a full save
    // and reload.
    const SettingsRecord back = SavedAndLoaded(r);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.Accounts[i].Password, r.Accounts[i].Password) << i;
    // Each 'b' shifted by eight becomes 'j', so 128 'b' is stored as 128 'j'.
    EXPECT_NE(IniText().find("#KUGIRI#" + std::string(128, 'j') + "#KUGIRI#"), std::string::npos);
}

TEST(SettingsPassword, ShiftAddsEightToEveryByte)
{
    EXPECT_EQ(SettingsRecord::ShiftPassword("abc"), "ijk");
    EXPECT_EQ(SettingsRecord::UnshiftPassword("ijk"), "abc");
    // 0xf8 + 8 is 0x100, which wraps to 0x00; 0xff + 8 gives 0x07.
    EXPECT_EQ(SettingsRecord::ShiftPassword("\xf8\xff"), std::string("\x00\x07", 2)); // wraps at 256
    EXPECT_EQ(SettingsRecord::UnshiftPassword(std::string("\x00\x07", 2)), "\xf8\xff");
}

TEST(SettingsColour, TextAndValue)
{
    // The text is three hex pairs; the first pair goes to the low byte and the last to the third
    // byte.
    EXPECT_EQ(SettingsRecord::TextToColour("ff6633"), 255u + 102u * 256 + 51u * 65536);
    EXPECT_EQ(SettingsRecord::ColourToText(255u + 102u * 256 + 51u * 65536), "ff6633");
    const std::pair<const char*, unsigned> cases[] = {
        {"000000", 0u}, {"ffffff", 0xffffffu}, {"0000ff", 0xff0000u}, {"FF0000", 0xffu}, {"00cc99", 0x99cc00u},
        {"1g2h3i", 0x030201u}, {"zz", 0u}, {"", 0u}, {"ab", 0xabu},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(SettingsRecord::TextToColour(text), value) << text;
    EXPECT_EQ(SettingsRecord::ColourToText(0xff123456u), "563412"); // the byte above blue is not a colour
}

// Values the Windows format has no room for must come back unchanged from any
// text field of the record.
class AwkwardValue : public Settings, public testing::WithParamInterface<std::string> {};

TEST_P(AwkwardValue, SurvivesEveryTextField)
{
    const std::string& v = GetParam();
    SettingsRecord r = Loaded();
    r.PREVIEW_NAME = v;
    r.RecentFiles[0] = v;
    r.LINK_INIT_DIR = v;
    r.Editor.FONT = v;
    r.ACCOUNT_NUM = 1;
    // All ten text fields of the account take the awkward value.
    r.Accounts[0] = FtpAccount{1, 1, v, v, v, v, v, v, v, v};
    r.Tools[0] = ToolEntry{1, v, v, 2};
    r.UserTags[0] = UserTag{1, v, v, v};
    // A CRLF between two copies of the value checks that the line-break marking and the value's
    // own content do not mix.
    r.UserTags[1] = UserTag{1, "x", v + "\r\n" + v, v};
    const SettingsRecord back = SavedAndLoaded(r);
    ExpectSameStoredValues(back, r);

    // Still one line per key and one record per line.
    const std::string text = IniText();
    std::size_t lines = 0;
    // Counts CRLFs. A raw CR or LF from any value would add to the count, so each must be encoded
    // inside its field.
    for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
    EXPECT_EQ(lines, 6u + 81u); // six sections, 81 keys
}

// Covers field-delimiter text, bare and paired line breaks, characters code page 932 cannot hold,
// invalid UTF-8 bytes, text that looks like an encoded word, padding, quotes, the line-break
// marker itself, an embedded NUL, and empty and ordinary text.
INSTANTIATE_TEST_SUITE_P(
    Values, AwkwardValue,
    testing::Values("a#KUGIRI#b", "ends in #KUGIRI", "#KUGIRI#", "line1\nline2", "cr\rhere", "crlf\r\nhere",
                    "/tmp/café-🌸/", std::string("/tmp/\xff\xfe-bytes/"), "=?UTF-8?B?Zm9vYmFy?=",
                    "=?utf-8?b?Zm9v?=", "  padded  ", "\"quoted\"", "'single'", "with ////kaigyou//// mark",
                    "\xef\x9d\x81 private use", std::string("nul\0inside", 10), "", "普通の値"));

TEST_F(Settings, ValuesWithoutRoomAreEncodedOrQuoted)
{
    SettingsRecord r = Loaded();
    r.RecentFiles[0] = " /tmp/a.html ";
    r.RecentFiles[1] = "'x'";
    r.Editor.FONT = "=?UTF-8?B?Zm9vYmFy?=";
    r.PREVIEW_NAME = "café";
    r.Tools[0].Name = "a#KUGIRI#b";
    ASSERT_TRUE(r.Save());
    const std::string text = IniText();
    // A value that already looks like an encoded word is itself encoded, so it cannot be decoded
    // by mistake on load.
    EXPECT_NE(text.find("FONT==?UTF-8?B?PT9VVEYtOD9CP1ptOXZZbUZ5Pz0=?=\r\n"), std::string::npos);
    // A character outside code page 932 makes the whole value encoded.
    EXPECT_NE(text.find("PREVIEW_NAME==?UTF-8?B?Y2Fmw6k=?=\r\n"), std::string::npos);
    // Leading and trailing spaces are kept by quoting instead of encoding.
    EXPECT_NE(text.find("RECENT_FILE_01=\" /tmp/a.html \"\r\n"), std::string::npos); // read the same by Windows
    // A value wrapped in single quotes is quoted again with double quotes.
    EXPECT_NE(text.find("RECENT_FILE_02=\"'x'\"\r\n"), std::string::npos);
    // Encoding applies to one field of a record; the other fields stay plain.
    EXPECT_NE(text.find("TOOL_INFO_01=0#KUGIRI#=?UTF-8?B?YSNLVUdJUkkjYg==?=#KUGIRI#パス#KUGIRI#0#KUGIRI#"),
              std::string::npos);

    // Only a whole, well-formed word is decoded.
    WriteIni("[FILE]\r\nPREVIEW_NAME=x=?UTF-8?B?Y2Fmw6k=?=\r\nRECENT_FILE_01==?UTF-8?B?Y2Fmw6k?=\r\n"
             "RECENT_FILE_02==?UTF-8?B?Y2Fmw6k=?=\r\n");
    const SettingsRecord back = Loaded();
    // Text before the word stops it from being decoded.
    EXPECT_EQ(back.PREVIEW_NAME, "x=?UTF-8?B?Y2Fmw6k=?=");
    // Without its trailing '=' the word is not well formed and stays as written.
    EXPECT_EQ(back.RecentFiles[0], "=?UTF-8?B?Y2Fmw6k?=");
    EXPECT_EQ(back.RecentFiles[1], "café");
}

TEST_F(Settings, FoldersCodePage932CannotNameSurvive)
{
    // Names a code page 932 text cannot hold, raw invalid bytes, and plain Japanese.
    for (const std::string name : {"café-🌸", "\xff\xfe-raw", "普通"}) {
        // The trailing slash matches the form GetLastRwDir returns.
        const std::string folder = dir.File(name + "/");
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0) << name;
        SettingsRecord r = Loaded();
        r.SetLastRwDir(folder);
        EXPECT_EQ(SavedAndLoaded(r).GetLastRwDir(), folder) << name;
    }
}

TEST_F(Settings, LastFolderMustExist)
{
    ASSERT_EQ(::mkdir(dir.File("site").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("gone").c_str(), 0755), 0);
    WriteFileBytes(dir.File("file.html"), "x");
    // An existing folder is kept, and a slash is added if it is missing. A removed folder, a file,
    // a relative path and an empty value all fall back to the program folder.
    const std::pair<std::string, std::string> cases[] = {
        {dir.File("site/"), dir.File("site/")}, {dir.File("site"), dir.File("site/")},
        {dir.File("gone/"), dir.Path()},        {dir.File("file.html"), dir.Path()},
        {"site/", dir.Path()},                  {"", dir.Path()},
    };
    ::rmdir(dir.File("gone").c_str());
    for (const auto& [stored, loaded] : cases) {
        WriteIni("[FILE]\r\nLAST_RWDIR=" + stored + "\r\n");
        EXPECT_EQ(Loaded().GetLastRwDir(), loaded) << stored;
    }
}

TEST_F(Settings, SaveCodeNeedsTheConverter)
{
    WriteIni("[FILE]\r\nCHARA_CODE=2\r\n");
    // With nkfState 0 the stored code is replaced by 0; 1 and 2 keep it.
    EXPECT_EQ(Loaded(0).CHARA_CODE, 0);
    EXPECT_EQ(Loaded(1).CHARA_CODE, 2);
    EXPECT_EQ(Loaded(2).CHARA_CODE, 2);
}

TEST_F(Settings, HandEditedUtf8FileLoads)
{
    // LF line endings and UTF-8 bytes, as a text editor would save them.
    WriteFileBytes(IniPath(), "[EDITOR]\nFONT=ＭＳ 明朝\n[TAG]\nUSERTAG_01=1#KUGIRI#見出し#KUGIRI#<h1>#KUGIRI##KUGIRI#\n");
    const SettingsRecord r = Loaded();
    EXPECT_EQ(r.Editor.FONT, "ＭＳ 明朝");
    EXPECT_EQ(r.UserTags[0].Name, "見出し");
    // Saved back in code page 932.
    const SettingsRecord back = SavedAndLoaded(r);
    EXPECT_EQ(back.Editor.FONT, "ＭＳ 明朝");
    // The rewrite uses CRLF and code page 932.
    EXPECT_NE(ReadFileBytes(IniPath()).find(textcodec::Utf8ToCp932("FONT=ＭＳ 明朝\r\n")), std::string::npos);
}

TEST_F(Settings, RecentFiles)
{
    SettingsRecord r = Loaded();
    for (const char* p : {"/a", "/b", "/c", "/d", "/e"}) r.AddRecentFile(p);
    using List = std::array<std::string, 5>;
    // Each new path goes to the front.
    EXPECT_EQ(r.RecentFiles, (List{"/e", "/d", "/c", "/b", "/a"}));
    r.AddRecentFile("/c"); // already listed: keeps its place
    EXPECT_EQ(r.RecentFiles, (List{"/e", "/d", "/c", "/b", "/a"}));
    r.AddRecentFile("");
    // An empty path is ignored.
    EXPECT_EQ(r.RecentFiles, (List{"/e", "/d", "/c", "/b", "/a"}));
    r.AddRecentFile("/f"); // the fifth falls off
    EXPECT_EQ(r.RecentFiles, (List{"/f", "/e", "/d", "/c", "/b"}));
    r.RemoveRecentFile(1);
    // Removing shifts the later entries up and blanks the last slot.
    EXPECT_EQ(r.RecentFiles, (List{"/f", "/d", "/c", "/b", ""}));
    r.RemoveRecentFile(4);
    // Index 4 holds an empty entry, so nothing changes; 5 and -1 are out of range and ignored.
    r.RemoveRecentFile(5);
    r.RemoveRecentFile(-1);
    EXPECT_EQ(r.RecentFiles, (List{"/f", "/d", "/c", "/b", ""}));
    r.RemoveRecentFile(0);
    EXPECT_EQ(r.RecentFiles, (List{"/d", "/c", "/b", "", ""}));
}

TEST_F(Settings, SaveReplacesTheFileForItsOwnerOnly)
{
    WriteFileBytes(IniPath(), "[WINDOW]\r\nWIN_MODE=1\r\n");
    ::chmod(IniPath().c_str(), 0644);
    struct stat before, after;
    ASSERT_EQ(::stat(IniPath().c_str(), &before), 0);
    SettingsRecord r = Loaded();
    EXPECT_EQ(r.WIN_MODE, 1);
    ASSERT_TRUE(r.Save());
    ASSERT_EQ(::stat(IniPath().c_str(), &after), 0);
    // The new file is readable and writable by its owner alone.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file renamed over the old one
}

TEST_F(Settings, FailedSaveKeepsTheOldFile)
{
    const std::string old = "[WINDOW]\r\nWIN_MODE=1\r\n";
    WriteFileBytes(IniPath(), old);
    SettingsRecord r = Loaded();
    r.WIN_MODE = 2;
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write over the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 512; // the full file is larger: the write stops short
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = r.Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    // The write that stopped short did not touch the old file.
    EXPECT_EQ(ReadFileBytes(IniPath()), old);

    // A settings path that is a folder is neither read nor replaced.
    ::unlink(IniPath().c_str());
    ASSERT_EQ(::mkdir(IniPath().c_str(), 0755), 0);
    EXPECT_FALSE(r.Save());
}

} // namespace
