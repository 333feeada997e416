#include "ftp/ui/FtpLogList.h"

#include "base/ui/ColourValue.h"
#include "ftp/FileRows.h"
#include "ftp/FtpLog.h"

#include <QColor>
#include <QMetaObject>
#include <QTimer>

FtpLogList::FtpLogList(QWidget* parent) : QListWidget(parent), timer_(new QTimer(this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &FtpLogList::Flush);
}

void FtpLogList::Append(FtpLogKind kind, const std::string& text) { AppendLines({{kind, text}}); }

void FtpLogList::AppendLines(const std::vector<Line>& lines)
{
    // Only the newest kMaxLines can stay: older ones are dropped in one go
    // (one removal per line costs a relayout of the list each).
    constexpr std::size_t kMax = kMaxLines;
    const std::size_t first = lines.size() > kMax ? lines.size() - kMax : 0;
    const int excess = count() + static_cast<int>(lines.size() - first) - kMaxLines;
    if (excess > 0) model()->removeRows(0, std::min(excess, count()));
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::optional<FtpLogLine> line = FormatFtpLogLine(lines[i].first, lines[i].second);
        if (!line) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(ShownName(line->text)));
        item->setForeground(ColourToQColor(line->colour));
        addItem(item);
    }
    scrollToBottom();
}

void FtpLogList::Post(FtpLogKind kind, const std::string& text)
{
    std::lock_guard lock(mutex_);
    inbox_.emplace_back(kind, text);
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(this, &FtpLogList::Deliver, Qt::QueuedConnection);
}

void FtpLogList::Deliver()
{
    const auto wait = lastDelivery_ + kDeliveryGap - std::chrono::steady_clock::now();
    if (wait <= std::chrono::steady_clock::duration::zero()) {
        Flush();
    } else if (!timer_->isActive()) {
        timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(wait) + std::chrono::milliseconds(1));
    }
}

void FtpLogList::Flush()
{
    std::vector<Line> lines;
    {
        std::lock_guard lock(mutex_);
        lines.swap(inbox_);
        posted_ = false;
    }
    timer_->stop();
    lastDelivery_ = std::chrono::steady_clock::now();
    if (!lines.empty()) AppendLines(lines);
}
