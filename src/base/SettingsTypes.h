// The records held in arrays by the settings record, and the editor look.
// Plain values owned by SettingsRecord; text is UTF-8, folders end in "/".
#pragma once
#include "base/Ascii.h"
#include <string>
#include <string_view>

// The colour text of the settings file: six hex digits, red, green, blue; the
// value is red + green * 256 + blue * 65536. A pair is read from its leading
// hex digits ("1g" is 1, "zz" is 0), as the base-16 conversion of the Windows
// program does.
constexpr unsigned ColourFromText(std::string_view text)
{
    auto pair = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = at; i < at + 2 && i < text.size(); ++i) {
            const char c = text[i];
            const int d = ascii::HexDigitValue(c);
            if (d < 0) break;
            v = v * 16 + static_cast<unsigned>(d);
        }
        return v;
    };
    return pair(0) + pair(2) * 256u + pair(4) * 65536u;
}

enum class FtpProtocol { Ftp = 0, Ftps = 1, Sftp = 2 };

// The port a protocol uses unless the account names another.
constexpr int DefaultPort(int protocol) { return protocol == static_cast<int>(FtpProtocol::Sftp) ? 22 : 21; }

// One FTP server account (key ACCOUNT_INFO_%02d), fields in stored order.
struct FtpAccount {
    int StartAtInitialFolders = 0; // 1: the first listing opens the initial folders
    int Passive = 0;               // 1: data connections use PASV
    std::string SettingName;
    std::string Server;
    std::string UserName;
    // Kept in the desktop keyring; here only a password read from an older
    // settings file that has not been moved there yet (shifted in the file).
    std::string Password;
    std::string LocalInitialFolder;
    std::string RemoteInitialFolder;
    std::string LastLocalFolder;
    std::string LastRemoteFolder;
    // Trailing fields of newer records; a record without them is plain FTP
    // on port 21, and such an account is written without them.
    int Protocol = 0; // FtpProtocol: 0 FTP, 1 FTPS (explicit TLS), 2 SFTP
    int Port = 21;
    std::string KeyFile = {};     // SFTP: the private key; empty: the agent and ssh's own keys
    std::string TrustedCert = {}; // FTPS: SHA-256 of a certificate the user trusts always, "AB:CD:..."
    std::string Excludes = {};    // publish: glob patterns kept local, one per line (LF)

    bool operator==(const FtpAccount&) const = default;
};

// One external tool slot (key TOOL_INFO_%02d).
struct ToolEntry {
    int Registered = 0;
    std::string Name;
    std::string Path;
    int Mode = 0; // 0 no argument, 1 browser path, 2 normal path

    bool operator==(const ToolEntry&) const = default;
};
using ToolInfo = ToolEntry;

// One user-defined tag slot (key USERTAG_%02d). Start may hold CR LF.
struct UserTag {
    int Registered = 0;
    std::string Name;
    std::string Start;
    std::string End;

    bool operator==(const UserTag&) const = default;
};

// The editor look, section EDITOR; members are named by their keys. Colours
// are colour values (red in the low byte).
struct EditorSettings {
    std::string FONT = "ＭＳ ゴシック";
    int SIZE = 11;
    int HTTP = 1;
    int HTTPS = 1;
    int FTP = 1;
    int MAIL = 1;
    int RIGHTTURN = 0;
    int RULER = 1;
    int GYONO = 1;
    unsigned COLBACK = ColourFromText("ffffff");
    unsigned COLSTR = ColourFromText("000000");
    unsigned COLTAG = ColourFromText("0000ff");
    unsigned COLZOKUSEI = ColourFromText("e800e8");
    unsigned COLCOMMENT = ColourFromText("009700");
    unsigned COLSPECIAL = ColourFromText("ff6633");
    unsigned COLCARET = ColourFromText("ff0000");
    unsigned COLYOYAKUZOKUSEI = ColourFromText("800080");
    unsigned COLYOYAKUTAG = ColourFromText("0000ff");
    unsigned COLOTHER = ColourFromText("00cc99");
    // A light box around each full-width space (U+3000), easily taken for
    // a half-width one.
    int ZENKAKUSPACE = 1;

    bool operator==(const EditorSettings&) const = default;
};
