// What the FTP page keeps of its look in the settings: the division of the
// page by its two bars and each list's column widths. Read when the page is
// made, written back as the user changes them.
#include "base/SettingsRecord.h"
#include "ftp/ui/FtpFileSide.h"
#include "ftp/ui/FtpPanel.h"

void FtpPanel::SetupLayoutSettings()
{
    shares_ = {settings_.LIST_SPLIT_PERMILLE, settings_.LOG_PANE_HEIGHT};
    local_->SetColumnWidths(settings_.LIST1_COLUMN_WIDTHS);
    remote_->SetColumnWidths(settings_.LIST2_COLUMN_WIDTHS);
    connect(local_, &FtpFileSide::ColumnsResized, this,
            [this] { settings_.LIST1_COLUMN_WIDTHS = local_->ColumnWidthsText(); });
    connect(remote_, &FtpFileSide::ColumnsResized, this,
            [this] { settings_.LIST2_COLUMN_WIDTHS = remote_->ColumnWidthsText(); });
}

void FtpPanel::KeepLayoutSettings()
{
    settings_.LIST_SPLIT_PERMILLE = shares_.listPermille;
    settings_.LOG_PANE_HEIGHT = shares_.bottomHeight;
}
