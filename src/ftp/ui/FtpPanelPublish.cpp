// The FTP page's "サイトへ公開": the plan is worked out on the worker (the
// local folder read, one stat per file about to be overwritten, never a
// listing), shown in PublishDialog, and the ticked items go out on the
// worker again, each told in the log as it is done.
#include "base/SettingsRecord.h"
#include "ftp/FileOpPrompt.h"
#include "ftp/AccountSession.h"
#include "ftp/FtpTransferRules.h"
#include "ftp/PublishPrepare.h"
#include "ftp/Publisher.h"
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/PublishDialog.h"

#include <memory>

namespace {
constexpr const char* kNothingToPublish = "公開するファイルはありません";
} // namespace

void FtpPanel::PublishSite()
{
    const FtpAccount* account = Account();
    if (!connected_ || !account || Busy()) return;
    static constexpr const char* kSchemes[] = {"ftp", "ftps", "sftp"};
    PublishRequest request;
    request.localRoot = localFolder_;
    request.remoteDir = remoteFolder_;
    request.server = PublishServerName(kSchemes[account->Protocol >= 0 && account->Protocol <= 2 ? account->Protocol : 0],
                                       account->UserName, account->Server, account->Port);
    request.previewName = settings_.PREVIEW_NAME;
    request.patterns = account->Excludes;
    auto prepared = std::make_shared<PreparedPublish>();
    RunSessionJob([request, prepared](AccountSession& session) { PreparePublish(session, request, *prepared); },
                  [this, request, prepared] {
                      for (const std::string& note : prepared->notes) Log->Append(FtpLogKind::Error, note);
                      if (!prepared->ok) {
                          if (!prepared->error.empty()) prompt_.Message(prepared->error, PromptIcon::Error);
                          return;
                      }
                      if (prepared->plan.items.empty()) {
                          prompt_.Message(kNothingToPublish, PromptIcon::Information);
                          return;
                      }
                      PublishDialog dialog(prepared->plan, QString::fromStdString(request.localRoot),
                                           QString::fromStdString(prepared->remoteRoot), this);
                      if (ExecDialog(dialog) != QDialog::Accepted) return;
                      prepared->plan = dialog.Plan();
                      RunPublish(request.localRoot, prepared);
                  });
}

void FtpPanel::RunPublish(const std::string& localRoot, std::shared_ptr<PreparedPublish> prepared)
{
    const int transMode = settings_.TRANS_MODE;
    const std::string settingFolder = settings_.GetSettingFolder();
    auto result = std::make_shared<PublishResult>();
    RunSessionJob(
        [localRoot, prepared, result, transMode, settingFolder](AccountSession& session) {
            PublishOptions options;
            options.binary = [transMode, settingFolder](const std::string& name) {
                return transMode == 2 || (transMode == 0 && IsBinaryByExtension(settingFolder, name));
            };
            // A progress function makes the uploads stop at a cancel.
            options.progress = [](std::uint64_t) {};
            options.done = [&session](const std::string& line) { session.Report(FtpLogKind::Reply, line); };
            *result = Publisher(session, prepared->record, options).Run(localRoot, prepared->remoteRoot, prepared->plan);
        },
        [this, result] {
            prompt_.Message("公開しました: アップロード " + std::to_string(result->uploaded) + " 件、削除 " +
                                std::to_string(result->deleted) + " 件、失敗 " + std::to_string(result->failed) + " 件",
                            result->failed > 0 || result->stopped ? PromptIcon::Warning : PromptIcon::Information);
            FillRemote(false);
        });
}
