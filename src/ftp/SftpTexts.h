// Every text the SFTP side of the engine reports, in one place, beside
// FtpTexts.h whose connection and file texts it shares.
#pragma once
#include <string>

namespace sftptext {

// "ED25519 SHA256:..." as ssh-keygen -l shows a key.
inline std::string UnknownHost(const std::string& host, const std::string& keyType, const std::string& fingerprint)
{
    // Shows the host, key type and fingerprint, and names the option that accepts a new host key.
    return "ホスト " + host + " は known_hosts に登録されていません。サーバの鍵: " + keyType + " " + fingerprint
         + " （信頼する場合は --accept-new-host-key を指定してください）";
}
inline std::string HostKeyChanged(const std::string& host, const std::string& keyType, const std::string& fingerprint,
                                  const std::string& file, int line)
{
    // The location is the file name, with the line number appended only when it is positive.
    std::string where = file;
    if (line > 0) where += " の " + std::to_string(line) + " 行目";
    return "警告: ホスト " + host + " の鍵が known_hosts の登録と異なります（" + where
         + "）。なりすましの恐れがあるため接続を中止しました。サーバの鍵: " + keyType + " " + fingerprint;
}
inline std::string AuthRefused(const std::string& user, const std::string& methods)
{
    // An empty method list is shown as "なし".
    return "ユーザ " + user + " の認証が拒否されました。サーバが受け付ける認証方式: "
         + (methods.empty() ? std::string("なし") : methods);
}
inline std::string ConnectRefused(const std::string& where) { return "接続を拒否されました： " + where; }
inline std::string NoAnswer(const std::string& where, int seconds)
{
    return where + " から" + std::to_string(seconds) + "秒以内に応答がありません";
}
inline std::string KeyFileMissing(const std::string& path) { return "鍵ファイルがありません： " + path; }
inline std::string KeyFileUnreadable(const std::string& path)
{
    return "鍵ファイルを読み込めません（形式かパスフレーズが違います）： " + path;
}
inline constexpr const char* kSshFailed = "SSHの接続に失敗しました： ";
inline constexpr const char* kKnownHostsWriteFailed = "known_hosts に書き込めません： ";
inline constexpr const char* kSftpRefused = "サーバがSFTPを受け付けません";
inline constexpr const char* kBadReply = "サーバの応答が不正です";
// Returns the local text alone when the server's message is empty; otherwise it joins them with a
// full-width colon, e.g. "x" and "denied" give "x： denied".
inline std::string ServerSaid(const std::string& what, const std::string& message)
{
    return message.empty() ? what : what + "： " + message;
}

} // namespace sftptext
