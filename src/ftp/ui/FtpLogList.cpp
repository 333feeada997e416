#include "ftp/ui/FtpLogList.h"

#include "base/ui/ColourValue.h"
#include "base/ui/HandOver.h"
#include "ftp/FileRows.h"
#include "ftp/FtpLog.h"

#include <QColor>

FtpLogList::FtpLogList(QWidget* parent) : QListWidget(parent), handOver_(new HandOver(this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
}

void FtpLogList::Append(FtpLogKind kind, const std::string& text)
{
    const std::optional<FtpLogLine> line = FormatFtpLogLine(kind, text);
    if (!line) return;
    auto* item = new QListWidgetItem(QString::fromStdString(ShownName(line->text)));
    item->setForeground(ColourToQColor(line->colour));
    addItem(item);
    while (count() > kMaxLines) delete takeItem(0);
    scrollToBottom();
}

void FtpLogList::Listener::Queue(FtpLogKind kind, const std::string& text)
{
    list_.handOver_->Post([list = &list_, kind, text] { list->Append(kind, text); });
}
