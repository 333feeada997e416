#include "ftp/ui/FtpLogList.h"

#include "base/ui/ColourValue.h"
#include "ftp/FileRows.h"
#include "ftp/FtpLog.h"

#include <QColor>
#include <QMetaObject>

FtpLogList::FtpLogList(QWidget* parent) : QListWidget(parent)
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
    QMetaObject::invokeMethod(&list_, [list = &list_, kind, text] { list->Append(kind, text); },
                              Qt::QueuedConnection);
}
