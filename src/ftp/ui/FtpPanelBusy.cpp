// The FTP page's sign that it waits for the server: when a command has run
// for a moment with nothing coming back, the page shows the busy cursor and
// the progress bar a running block, until the command ends or bytes move.
// 切断 stays usable all the while (FtpPanel::OnUpdateCommand).
#include "ftp/ui/FtpPanel.h"
#include "ftp/ui/FtpSessionController.h"
#include "ftp/ui/GradientProgressCtrl.h"

#include <QTimer>

namespace {
// Short replies come quicker than this; a wait past it is worth a sign.
constexpr int kSignDelayMs = 400;
} // namespace

void FtpPanel::SetupBusySign()
{
    busyTimer_ = new QTimer(this);
    busyTimer_->setSingleShot(true);
    busyTimer_->setInterval(kSignDelayMs);
    connect(busyTimer_, &QTimer::timeout, this, [this] { ShowBusySign(Busy()); });
    connect(controller_, &FtpSessionController::BusyChanged, this, [this](bool busy) {
        ShowBusySign(false);
        if (busy) busyTimer_->start();
        else busyTimer_->stop();
    });
    connect(controller_, &FtpSessionController::Progress, this, [this] {
        ShowBusySign(false);
        busyTimer_->start();
    });
}

void FtpPanel::ShowBusySign(bool on)
{
    if (on == BusySignShown()) return;
    if (on) setCursor(Qt::BusyCursor);
    else unsetCursor();
    Progress->SetWaiting(on);
}

bool FtpPanel::BusySignShown() const { return Progress->Waiting(); }
