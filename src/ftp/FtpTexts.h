// Every text the FTP engine reports, in one place, so the FTP page, the
// command-line client and the tests all meet the same words.
#pragma once
#include <string>

namespace ftptext {

// Each text is a plain C string. Those ending in a full-width colon and a space are prefixes to
// which the caller appends the subject, as in kCannotOpen + localPath, which builds a std::string.
inline constexpr const char* kNotConnected = "接続されていません";
// Upload reports this text, not kNotConnected, when it finds no connection.
inline constexpr const char* kUploadNotConnected = "Not connected";
inline constexpr const char* kCannotSend = "応答を送信出来ません";
inline constexpr const char* kBadUser = "ユーザ名が不正です";
inline constexpr const char* kCannotConnect = "接続出来ません";
inline constexpr const char* kLoginFailed = "ログインに失敗しました";
inline constexpr const char* kServerClosed = "サーバとの接続が切断されました";
inline constexpr const char* kBadType = "転送モードが不正です";
inline constexpr const char* kDataConnectFailed = "データ接続の確立に失敗しました";
inline constexpr const char* kDataListenFailed = "データ接続の待機に失敗しました";
inline constexpr const char* kBadPasv = "PASV応答が不正です";
inline constexpr const char* kBadEpsv = "EPSV応答が不正です";
inline constexpr const char* kNoFiles = "ファイルがありません";
// Upload reports this with the local path for a failed open, a failed seek to the resume offset
// and a failed read, so it covers more than opening.
inline constexpr const char* kCannotOpen = "ファイルを開けません： ";
// Download reports this whenever PrepareDownloadTarget refuses the target, before any part file is
// made.
inline constexpr const char* kFileExists = "既にファイルが存在しています";
inline constexpr const char* kReceiveError = "エラー";
inline constexpr const char* kUnexpected = "予期せぬエラー";

// The bounds and refusals of this engine.
inline constexpr const char* kLineBreakInCommand = "コマンドに改行文字が含まれています";
inline constexpr const char* kCommandTooLong = "コマンドが長すぎます";
inline constexpr const char* kReplyTooLong = "サーバの応答が長すぎます";
inline constexpr const char* kListingLineTooLong = "ファイル一覧の行が長すぎます";
inline constexpr const char* kListingTooLarge = "ファイル一覧の項目が多すぎます";
inline constexpr const char* kTransferTimedOut = "データ転送がタイムアウトしました";
inline constexpr const char* kReplyTimedOut = "サーバの応答がタイムアウトしました";
inline constexpr const char* kUnsafeName = "不正なファイル名です： ";
inline constexpr const char* kTooDeep = "ディレクトリの階層が深すぎます";
// Download reports this with the path when a buffered write fails, including the final flush, and
// when committing the part file fails.
inline constexpr const char* kCannotWrite = "ファイルに書き込めません： ";
inline constexpr const char* kListingRefused = "ファイル一覧を取得できません";

// Why a connection could not be made; the host and port follow.
inline constexpr const char* kCannotResolve = "ホスト名を解決できません： ";
inline constexpr const char* kConnectRefused = "接続を拒否されました： ";
inline constexpr const char* kConnectTimedOut = "接続がタイムアウトしました： ";
// Built on each call because the wait varies: NoGreeting(30) puts "30" between the two fixed
// parts.
inline std::string NoGreeting(int seconds)
{
    return "サーバから" + std::to_string(seconds) + "秒以内に応答がありません";
}
inline constexpr const char* kServerRequiresTls = "サーバがTLS(FTPS)での接続を要求しています";

// Explicit FTPS.
inline constexpr const char* kTlsNotOffered = "サーバがTLS(AUTH TLS)に対応していません";
inline constexpr const char* kTlsFailed = "TLSの接続に失敗しました";
inline constexpr const char* kTlsSetupFailed = "TLSの準備に失敗しました： ";
inline constexpr const char* kTlsProtRefused = "サーバがデータ接続の暗号化(PROT P)を受け付けません";
inline constexpr const char* kCertificateUntrusted = "サーバ証明書を検証できません";
inline constexpr const char* kCertificatePinMismatch = "サーバ証明書が指定のフィンガープリントと一致しません";
inline constexpr const char* kDataCertificateChanged = "データ接続の証明書が制御接続と異なります";

// tagloom2-ftp.
inline constexpr const char* kResumeLarger = "リモートファイルがローカルファイルより大きいため、再開できません";
inline constexpr const char* kSkippedFolder = "サブフォルダを飛ばしました： ";

} // namespace ftptext
