#include "base/SettingsRecord.h"

#include "base/Ascii.h"
#include "base/IniFile.h"
#include "base/Kugiri.h"
#include "base/Paths.h"
#include "base/SafeFile.h"
#include "base/SettingFiles.h"
#include "base/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef TAGLOOM2_FILE_VERSION
#error "TAGLOOM2_FILE_VERSION must be defined by the build"
#endif

namespace {

constexpr std::string_view kLineBreakMark = "////kaigyou////";
constexpr mode_t kIniMode = 0600; // the file holds account passwords
constexpr int kDefaultFtpPort = 21;

constexpr std::string_view kAccountDefault =
    "1#KUGIRI#0#KUGIRI#登録名#KUGIRI#サーバ名#KUGIRI#アカウント名#KUGIRI#カクシモジ#KUGIRI#"
    "ローカル初期#KUGIRI#リモート初期#KUGIRI#ローカル最後#KUGIRI#リモート最後#KUGIRI#";
constexpr std::string_view kToolDefault = "0#KUGIRI#登録名#KUGIRI#パス#KUGIRI#0#KUGIRI#";
constexpr std::string_view kUserTagDefault = "0#KUGIRI#登録名#KUGIRI#開始#KUGIRI#終了#KUGIRI#";

std::string Key(const char* format, int number)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, number);
    return buf;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    for (std::size_t pos = 0;;) {
        const std::size_t hit = text.find(from, pos);
        out += text.substr(pos, hit - pos);
        if (hit == std::string_view::npos) return out;
        out += to;
        pos = hit + from.size();
    }
}

// ---- Values the Windows format has no room for ---------------------------
//
// A value that code page 932 cannot hold, that holds a line end, or a record
// field that holds the field separator, is stored as one RFC 2047 encoded
// word of its UTF-8 bytes. The word contains no '#' and no line end, and a
// plain value that would read as such a word is stored encoded as well, so
// every value reads back as it was written.

constexpr std::string_view kWordPrefix = "=?UTF-8?B?";
constexpr std::string_view kWordSuffix = "?=";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeWord(std::string_view bytes)
{
    std::string out(kWordPrefix);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
    }
    out += kWordSuffix;
    return out;
}

// The bytes of `value` when it is exactly one encoded word with well-formed base64.
std::optional<std::string> DecodeWord(std::string_view value)
{
    if (value.size() < kWordPrefix.size() + kWordSuffix.size()
        || !ascii::EqualNoCase(value.substr(0, kWordPrefix.size()), kWordPrefix)
        || value.substr(value.size() - kWordSuffix.size()) != kWordSuffix)
        return std::nullopt;
    std::string_view body = value.substr(kWordPrefix.size(), value.size() - kWordPrefix.size() - kWordSuffix.size());
    if (body.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && !body.empty() && body[body.size() - 1 - padding] == '=') ++padding;
    std::string out;
    unsigned v = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        unsigned d = 0;
        if (i >= body.size() - padding) {
            d = 0;
        } else {
            const char* at = std::find(kBase64, kBase64 + 64, body[i]);
            if (at == kBase64 + 64) return std::nullopt;
            d = static_cast<unsigned>(at - kBase64);
        }
        v = v << 6 | d;
        if (i % 4 == 3) {
            const std::size_t keep = i + 1 == body.size() ? 3 - padding : 3;
            for (std::size_t k = 0; k < keep; ++k) out += static_cast<char>((v >> (16 - 8 * k)) & 0xFF);
            v = 0;
        }
    }
    return out;
}

bool RoundTripsThroughCp932(const std::string& utf8, std::string& cp932)
{
    std::optional<std::string> bytes = textcodec::Utf8ToCp932Strict(utf8);
    if (!bytes || textcodec::Cp932ToUtf8(*bytes) != utf8) return false;
    cp932 = std::move(*bytes);
    return true;
}

enum class Field { Text, Password, Lines };

// A stored record field as the Windows program writes it, or the encoded word
// when that form would not read back as `utf8`.
std::string FieldForFile(const std::string& utf8, Field kind)
{
    std::string cp932;
    if (RoundTripsThroughCp932(utf8, cp932)) {
        std::string stored = cp932;
        if (kind == Field::Lines) stored = ReplaceAll(stored, "\r\n", kLineBreakMark);
        if (kind == Field::Password) stored = SettingsRecord::ShiftPassword(stored);
        const std::string withSeparator = stored + std::string(kugiri::kSeparator);
        const bool readsBack = stored.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos
            && withSeparator.find(kugiri::kSeparator) == stored.size() && !DecodeWord(stored)
            && (kind != Field::Lines || ReplaceAll(stored, kLineBreakMark, "\r\n") == cp932);
        if (readsBack) return stored;
    }
    // A password keeps its shift inside the word too, so it never stands readable in the file.
    return EncodeWord(kind == Field::Password ? SettingsRecord::ShiftPassword(utf8) : utf8);
}

// A value of its own key. Blanks at its ends or enclosing quotes would be
// taken off by the reader, so such a value goes in quotes, which the Windows
// program reads the same way.
std::string PlainForFile(const std::string& utf8)
{
    std::string cp932;
    if (!RoundTripsThroughCp932(utf8, cp932) || cp932.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos
        || DecodeWord(cp932))
        return EncodeWord(utf8);
    return IniFile::ReadsBackChanged(cp932) ? "\"" + cp932 + "\"" : cp932;
}

// File bytes to UTF-8: a file hand-edited as UTF-8 is taken as it is.
std::string TextFromFile(std::string_view bytes, bool utf8File)
{
    if (utf8File && textcodec::IsValidUtf8(bytes)) return std::string(bytes);
    return textcodec::Cp932ToUtf8(bytes);
}

std::string FieldFromFile(std::string_view stored, Field kind, bool utf8File)
{
    if (std::optional<std::string> word = DecodeWord(stored))
        return kind == Field::Password ? SettingsRecord::UnshiftPassword(*word) : *word;
    std::string bytes(stored);
    if (kind == Field::Password) bytes = SettingsRecord::UnshiftPassword(bytes);
    if (kind == Field::Lines) bytes = ReplaceAll(bytes, kLineBreakMark, "\r\n");
    return TextFromFile(bytes, utf8File);
}

// ---- Reading and writing every key in one order ---------------------------

class Loader {
public:
    static constexpr bool kLoading = true;

    explicit Loader(const IniFile& ini) : ini(ini), utf8File_(ini.IsUtf8()) {}

    void Int(std::string_view section, std::string_view key, int& value, int def)
    {
        value = ini.GetInt(section, key, def);
    }
    void Text(std::string_view section, std::string_view key, std::string& value, const std::string& def)
    {
        const std::optional<std::string> stored = ini.Find(section, key);
        value = stored ? FieldFromFile(*stored, Field::Text, utf8File_) : def;
    }
    void Account(std::string_view key, FtpAccount& a)
    {
        Fields fields(Record("FTP", key, kAccountDefault), utf8File_);
        fields.Number(0, a.StartAtInitialFolders);
        fields.Number(1, a.Passive);
        fields.Text(2, a.SettingName);
        fields.Text(3, a.Server);
        fields.Text(4, a.UserName);
        fields.Text(5, a.Password, Field::Password);
        fields.Text(6, a.LocalInitialFolder);
        fields.Text(7, a.RemoteInitialFolder);
        fields.Text(8, a.LastLocalFolder);
        fields.Text(9, a.LastRemoteFolder);
        a.Protocol = 0;
        a.Port = kDefaultFtpPort;
        a.KeyFile.clear();
        a.TrustedCert.clear();
        a.Excludes.clear();
        fields.Number(10, a.Protocol);
        fields.Number(11, a.Port);
        fields.Text(12, a.KeyFile);
        fields.Text(13, a.TrustedCert);
        fields.Text(14, a.Excludes, Field::Lines);
        a.Excludes = ReplaceAll(a.Excludes, "\r\n", "\n");
        if (a.Protocol < 0 || a.Protocol > 2) a.Protocol = 0;
        if (a.Port < 1 || a.Port > 65535) a.Port = DefaultPort(a.Protocol);
    }
    void Tool(std::string_view key, ToolEntry& t)
    {
        Fields fields(Record("TOOL", key, kToolDefault), utf8File_);
        fields.Number(0, t.Registered);
        fields.Text(1, t.Name);
        fields.Text(2, t.Path);
        fields.Number(3, t.Mode);
    }
    void Tag(std::string_view key, UserTag& t)
    {
        Fields fields(Record("TAG", key, kUserTagDefault), utf8File_);
        fields.Number(0, t.Registered);
        fields.Text(1, t.Name);
        fields.Text(2, t.Start, Field::Lines);
        fields.Text(3, t.End, Field::Lines);
    }

    const IniFile& ini;

private:
    // A record's fields; a field the value does not reach keeps its old content.
    class Fields {
    public:
        Fields(const std::string& value, bool utf8File) : pieces_(kugiri::Split(value)), utf8File_(utf8File) {}
        void Number(std::size_t i, int& field) const
        {
            if (i < pieces_.size()) field = IniFile::ParseInt(pieces_[i]);
        }
        void Text(std::size_t i, std::string& field, Field kind = Field::Text) const
        {
            if (i < pieces_.size()) field = FieldFromFile(pieces_[i], kind, utf8File_);
        }

    private:
        std::vector<std::string> pieces_;
        bool utf8File_;
    };

    std::string Record(std::string_view section, std::string_view key, std::string_view def) const
    {
        std::optional<std::string> stored = ini.Find(section, key);
        return stored ? std::move(*stored) : textcodec::Utf8ToCp932(def);
    }

    bool utf8File_;
};

class Saver {
public:
    static constexpr bool kLoading = false;

    explicit Saver(IniFile& ini) : ini(ini) {}

    void Int(std::string_view section, std::string_view key, int value, int) { ini.SetInt(section, key, value); }
    void Text(std::string_view section, std::string_view key, const std::string& value, const std::string&)
    {
        ini.SetString(section, key, PlainForFile(value));
    }
    void Account(std::string_view key, const FtpAccount& a)
    {
        std::vector<std::string> fields = {std::to_string(a.StartAtInitialFolders), std::to_string(a.Passive),
                                           FieldForFile(a.SettingName, Field::Text), FieldForFile(a.Server, Field::Text),
                                           FieldForFile(a.UserName, Field::Text), FieldForFile(a.Password, Field::Password),
                                           FieldForFile(a.LocalInitialFolder, Field::Text),
                                           FieldForFile(a.RemoteInitialFolder, Field::Text),
                                           FieldForFile(a.LastLocalFolder, Field::Text),
                                           FieldForFile(a.LastRemoteFolder, Field::Text)};
        // A plain account on port 21 keeps the ten fields the Windows program writes.
        const bool tail = !a.KeyFile.empty() || !a.TrustedCert.empty() || !a.Excludes.empty();
        if (a.Protocol != 0 || a.Port != kDefaultFtpPort || tail) {
            fields.push_back(std::to_string(a.Protocol));
            fields.push_back(std::to_string(a.Port));
        }
        if (tail) {
            fields.push_back(FieldForFile(a.KeyFile, Field::Text));
            fields.push_back(FieldForFile(a.TrustedCert, Field::Text));
        }
        if (!a.Excludes.empty()) fields.push_back(FieldForFile(ReplaceAll(a.Excludes, "\n", "\r\n"), Field::Lines));
        ini.SetString("FTP", key, kugiri::Join(fields));
    }
    void Tool(std::string_view key, const ToolEntry& t)
    {
        ini.SetString("TOOL", key,
                      kugiri::Join({std::to_string(t.Registered), FieldForFile(t.Name, Field::Text),
                                    FieldForFile(t.Path, Field::Text), std::to_string(t.Mode)}));
    }
    void Tag(std::string_view key, const UserTag& t)
    {
        ini.SetString("TAG", key,
                      kugiri::Join({std::to_string(t.Registered), FieldForFile(t.Name, Field::Text),
                                    FieldForFile(t.Start, Field::Lines), FieldForFile(t.End, Field::Lines)}));
    }

    IniFile& ini;
};

bool IsUsableFolder(const std::string& path)
{
    return !path.empty() && path.front() == '/' && paths::IsExistingFolder(path);
}

} // namespace

// Every stored key, in the order the Windows program reads and writes them.
template <class Record, class Io>
void SettingsRecord::Transfer(Record& r, Io& io)
{
    io.Int("WINDOW", "WIN_MODE", r.WIN_MODE, 0);
    io.Int("WINDOW", "NEW_MODE", r.NEW_MODE, 1);
    io.Text("FILE", "PREVIEW_NAME", r.PREVIEW_NAME, "Tagview");
    io.Text("FILE", "LAST_RWDIR", r.LAST_RWDIR, r.DefaultFolder);
    if constexpr (Io::kLoading)
        r.LAST_RWDIR = IsUsableFolder(r.LAST_RWDIR) ? paths::WithTrailingSeparator(r.LAST_RWDIR) : r.DefaultFolder;
    io.Int("FTP", "LIST_MODE", r.LIST_MODE, 0);
    io.Int("WINDOW", "LIST1_SORT_COLUMN", r.LIST1_SORT_COLUMN, 0);
    io.Int("WINDOW", "LIST1_SORT_MODE", r.LIST1_SORT_MODE, 0);
    io.Int("WINDOW", "LIST2_SORT_COLUMN", r.LIST2_SORT_COLUMN, 0);
    io.Int("WINDOW", "LIST2_SORT_MODE", r.LIST2_SORT_MODE, 0);
    io.Int("FTP", "DOT_VIEW", r.DOT_VIEW, 0);
    // The FTP page's division and its lists' column widths: keys of this
    // program only, written once they were changed, so an untouched file
    // keeps the Windows program's keys.
    if constexpr (Io::kLoading) {
        r.LIST_SPLIT_PERMILLE = io.ini.GetInt("FTP", "LIST_SPLIT_PERMILLE", 0);
        r.LOG_PANE_HEIGHT = io.ini.GetInt("FTP", "LOG_PANE_HEIGHT", 0);
        r.LIST1_COLUMN_WIDTHS = io.ini.GetString("FTP", "LIST1_COLUMN_WIDTHS", "");
        r.LIST2_COLUMN_WIDTHS = io.ini.GetString("FTP", "LIST2_COLUMN_WIDTHS", "");
    } else {
        const auto keep = [&io](std::string_view key, const std::string& text, bool changed) {
            if (changed || io.ini.Find("FTP", key)) io.ini.SetString("FTP", key, text);
        };
        keep("LIST_SPLIT_PERMILLE", std::to_string(r.LIST_SPLIT_PERMILLE), r.LIST_SPLIT_PERMILLE != 0);
        keep("LOG_PANE_HEIGHT", std::to_string(r.LOG_PANE_HEIGHT), r.LOG_PANE_HEIGHT != 0);
        keep("LIST1_COLUMN_WIDTHS", r.LIST1_COLUMN_WIDTHS, !r.LIST1_COLUMN_WIDTHS.empty());
        keep("LIST2_COLUMN_WIDTHS", r.LIST2_COLUMN_WIDTHS, !r.LIST2_COLUMN_WIDTHS.empty());
    }

    // The record has 50 account slots: a hand-edited larger count keeps the
    // first 50 (the keys of the others stay in the file, unread).
    int accounts = std::clamp(r.ACCOUNT_NUM, 0, kAccountCapacity);
    if constexpr (Io::kLoading) {
        io.Int("FTP", "ACCOUNT_NUM", r.ACCOUNT_NUM, 0);
        accounts = r.ACCOUNT_NUM = std::clamp(r.ACCOUNT_NUM, 0, kAccountCapacity);
    } else {
        io.Int("FTP", "ACCOUNT_NUM", accounts, 0);
    }
    for (int i = 0; i < accounts; ++i) io.Account(Key("ACCOUNT_INFO_%02d", i + 1), r.Accounts[static_cast<std::size_t>(i)]);
    io.Int("FTP", "SEL_POS", r.SEL_POS, 0);
    if constexpr (Io::kLoading) r.SEL_POS = std::clamp(r.SEL_POS, 0, std::max(accounts - 1, 0));
    io.Int("FTP", "ISCHKOVER", r.ISCHKOVER, 1);
    io.Int("FTP", "TRANS_MODE", r.TRANS_MODE, 0);
    io.Int("FILE", "CHARA_CODE", r.CHARA_CODE, 0);
    if constexpr (Io::kLoading)
        if (r.NkfState == 0) r.CHARA_CODE = 0; // without the converter only Shift_JIS can be saved
    io.Int("FILE", "BR_MODE", r.BR_MODE, 0);
    for (int i = 0; i < kToolCount; ++i) io.Tool(Key("TOOL_INFO_%02d", i + 1), r.Tools[static_cast<std::size_t>(i)]);
    for (int i = 0; i < kRecentFileCount; ++i)
        io.Text("FILE", Key("RECENT_FILE_%02d", i + 1), r.RecentFiles[static_cast<std::size_t>(i)], "");
    io.Text("TAG", "LINK_INIT_DIR", r.LINK_INIT_DIR, r.DefaultFolder);
    io.Text("TAG", "IMG_INIT_DIR", r.IMG_INIT_DIR, r.DefaultFolder);
    io.Int("TAG", "IS_SMALL", r.IS_SMALL, 0);
    for (int i = 0; i < kUserTagCount; ++i) io.Tag(Key("USERTAG_%02d", i + 1), r.UserTags[static_cast<std::size_t>(i)]);
    io.Int("WINDOW", "GECKO", r.GECKO, 0);
    io.Int("WINDOW", "TOPMOST", r.TOPMOST, 0);
    io.Int("WINDOW", "REALTIME", r.REALTIME, 1);
    if constexpr (Io::kLoading) r.LoadEditorKeys(io.ini);
    else r.SaveEditorKeys(io.ini);
    io.Int("WINDOW", "MENUSTYLE", r.MENUSTYLE, 2);
    io.Int("WINDOW", "TABSTYLE", r.TABSTYLE, 0);
    io.Int("WINDOW", "TABCOLOR", r.TABCOLOR, 1);
    io.Int("WINDOW", "TABICONS", r.TABICONS, 1);
    io.Int("TAG", "AUTINDENT", r.AUTINDENT, 1);
    io.Int("WINDOW", "WINDOW_SIZE_X", r.WINDOW_SIZE_X, 1000);
    io.Int("WINDOW", "WINDOW_SIZE_Y", r.WINDOW_SIZE_Y, 750);
    io.Int("WINDOW", "PREVIEW_WIDTH", r.PREVIEW_WIDTH, 0);
    io.Int("WINDOW", "PREVIEW_CARET", r.PREVIEW_CARET, 1);
}

namespace {

template <class Settings, class Io>
void TransferEditorKeys(Settings& e, Io& io)
{
    const EditorSettings def;
    io.Text("EDITOR", "FONT", e.FONT, def.FONT);
    io.Int("EDITOR", "SIZE", e.SIZE, def.SIZE);
    io.Int("EDITOR", "HTTP", e.HTTP, def.HTTP);
    io.Int("EDITOR", "HTTPS", e.HTTPS, def.HTTPS);
    io.Int("EDITOR", "FTP", e.FTP, def.FTP);
    io.Int("EDITOR", "MAIL", e.MAIL, def.MAIL);
    io.Int("EDITOR", "RIGHTTURN", e.RIGHTTURN, def.RIGHTTURN);
    io.Int("EDITOR", "RULER", e.RULER, def.RULER);
    io.Int("EDITOR", "GYONO", e.GYONO, def.GYONO);
    auto colour = [&](const char* key, auto& value, unsigned defValue) {
        if constexpr (Io::kLoading) {
            value = SettingsRecord::TextToColour(io.ini.GetString("EDITOR", key, SettingsRecord::ColourToText(defValue)));
        } else {
            io.ini.SetString("EDITOR", key, SettingsRecord::ColourToText(value));
        }
    };
    // No key of the Windows program: it stands in the file only once the
    // user turned the marks off, so a file written with the default keeps
    // the Windows program's layout.
    if constexpr (Io::kLoading) {
        e.ZENKAKUSPACE = io.ini.GetInt("EDITOR", "ZENKAKUSPACE", def.ZENKAKUSPACE);
    } else if (e.ZENKAKUSPACE != def.ZENKAKUSPACE || !io.ini.GetString("EDITOR", "ZENKAKUSPACE", "").empty()) {
        io.ini.SetInt("EDITOR", "ZENKAKUSPACE", e.ZENKAKUSPACE);
    }
    colour("COLBACK", e.COLBACK, def.COLBACK);
    colour("COLSTR", e.COLSTR, def.COLSTR);
    colour("COLTAG", e.COLTAG, def.COLTAG);
    colour("COLZOKUSEI", e.COLZOKUSEI, def.COLZOKUSEI);
    colour("COLCOMMENT", e.COLCOMMENT, def.COLCOMMENT);
    colour("COLSPECIAL", e.COLSPECIAL, def.COLSPECIAL);
    colour("COLCARET", e.COLCARET, def.COLCARET);
    colour("COLYOYAKUZOKUSEI", e.COLYOYAKUZOKUSEI, def.COLYOYAKUZOKUSEI);
    colour("COLYOYAKUTAG", e.COLYOYAKUTAG, def.COLYOYAKUTAG);
    colour("COLOTHER", e.COLOTHER, def.COLOTHER);
}

} // namespace

SettingsRecord::SettingsRecord(const std::string& programPath, int nkfState) : NkfState(nkfState)
{
    ProgramFolder = paths::FolderOf(programPath);
    if (ProgramFolder.empty()) {
        char cwd[4096];
        ProgramFolder = ::getcwd(cwd, sizeof cwd) ? paths::WithTrailingSeparator(cwd) : "./";
    }
    ProgramBaseName = paths::BaseNameWithoutExtension(programPath);
    const settingfiles::Location where = settingfiles::Locate(ProgramFolder, ProgramBaseName);
    Installed = where.installed;
    IniPath = where.iniPath;
    VersionText = VersionTextFrom(TAGLOOM2_FILE_VERSION);
    // New pages and their preview files go to the starting folder: an
    // installed program's folder is no place for them, the user's home is.
    DefaultFolder = ProgramFolder;
    if (Installed && IsUsableFolder(settingfiles::HomeFolder())) DefaultFolder = settingfiles::HomeFolder();
    SettingFolder = where.settingFolder;
    if (!paths::IsExistingFolder(SettingFolder)) {
        // The user's configuration folder holds account passwords: the
        // folders made for it are the user's alone.
        if (Installed) {
            const mode_t old = ::umask(077);
            paths::MakeFolderChain(SettingFolder);
            ::umask(old);
        } else {
            ::mkdir(SettingFolder.c_str(), 0777);
        }
    }

    // The values of a first start, records included, until Load() reads the file.
    const IniFile empty;
    Loader loader(empty);
    Transfer(*this, loader);
}

void SettingsRecord::Load()
{
    const IniFile ini = IniFile::Load(IniPath).value_or(IniFile());
    Loader loader(ini);
    Transfer(*this, loader);
}

bool SettingsRecord::Save() const
{
    std::string error;
    return Save(error);
}

bool SettingsRecord::Save(std::string& error) const
{
    // Start from the file as it is now, so keys this program does not know
    // (and stale keys of removed accounts) keep their lines. A file that exists
    // but cannot be read is not replaced: that would drop those lines.
    std::optional<IniFile> ini = IniFile::Load(IniPath);
    if (!ini) {
        error = "cannot read " + IniPath;
        return false;
    }
    Saver saver(*ini);
    Transfer(*this, saver);
    error = ini->Save(IniPath, kIniMode);
    return error.empty();
}

void SettingsRecord::LoadEditorKeys(const IniFile& ini)
{
    Loader loader(ini);
    TransferEditorKeys(Editor, loader);
}

void SettingsRecord::SaveEditorKeys(IniFile& ini) const
{
    Saver saver(ini);
    TransferEditorKeys(Editor, saver);
}

void SettingsRecord::AddRecentFile(const std::string& path)
{
    if (path.empty()) return;
    if (std::find(RecentFiles.begin(), RecentFiles.end(), path) != RecentFiles.end()) return;
    std::move_backward(RecentFiles.begin(), RecentFiles.end() - 1, RecentFiles.end());
    RecentFiles.front() = path;
}

void SettingsRecord::RemoveRecentFile(int index)
{
    if (index < 0 || index >= kRecentFileCount) return;
    std::move(RecentFiles.begin() + index + 1, RecentFiles.end(), RecentFiles.begin() + index);
    RecentFiles.back().clear();
}

std::string SettingsRecord::ColourToText(unsigned colour)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%.2x%.2x%.2x", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return buf;
}

unsigned SettingsRecord::TextToColour(std::string_view text)
{
    return ColourFromText(text);
}

std::string SettingsRecord::ShiftPassword(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) + 8);
    return out;
}

std::string SettingsRecord::UnshiftPassword(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) - 8);
    return out;
}

std::string SettingsRecord::VersionTextFrom(std::string_view fileVersion)
{
    std::string compact;
    for (const char c : fileVersion)
        if (c != ' ' && c != '\t') compact += c;
    const std::vector<std::string> parts = paths::SplitTrimmed(compact, ',');
    if (parts.size() < 2) return compact;
    return parts[0] + "." + parts[1];
}
