#include "ftp/ui/FtpLogList.h"

#include "base/ui/ColourValue.h"
#include "base/ui/HandOver.h"
#include "ftp/FileRows.h"
#include "ftp/FtpLog.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kMargin = 2;

// Lines of at most `width` pixels, broken at blanks where possible and
// anywhere where a word is wider than the list (a certificate's
// fingerprint, a long path).
void LayOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// A long line wraps at the list's edge instead of being cut off there.
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int width = TextWidth();
        const QString text = index.data().toString();
        // Most lines fit: their height needs no layout (every line's height
        // is asked for again whenever lines are added).
        const QFontMetricsF metrics(option.font);
        if (metrics.horizontalAdvance(text) <= width)
            return QSize(width + 2 * kMargin, static_cast<int>(std::ceil(metrics.height())) + 2);
        QTextLayout layout(text, option.font);
        LayOut(layout, width);
        return QSize(width + 2 * kMargin, static_cast<int>(std::ceil(layout.boundingRect().height())) + 2);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTextLayout layout(index.data().toString(), option.font);
        LayOut(layout, TextWidth());
        painter->save();
        painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
        layout.draw(painter, QPointF(option.rect.left() + kMargin, option.rect.top() + 1));
        painter->restore();
    }

private:
    int TextWidth() const { return list_->viewport()->width() - 2 * kMargin; }
    QListWidget* list_;
};

} // namespace

FtpLogList::FtpLogList(QWidget* parent) : QListWidget(parent), timer_(new QTimer(this)), handOver_(new HandOver(this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new WrappingDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Heights follow the wrapping, which follows the width.
    setResizeMode(QListView::Adjust);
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
    // One scroll once this turn of the event loop is over: a scroll lays out
    // every line, so a scroll per call would cost the square of the lines.
    if (scrollQueued_) return;
    scrollQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        scrollQueued_ = false;
        scrollToBottom();
    });
}

void FtpLogList::Post(FtpLogKind kind, const std::string& text)
{
    std::lock_guard lock(mutex_);
    inbox_.emplace_back(kind, text);
    if (posted_) return;
    posted_ = true;
    handOver_->Post([this] { Deliver(); });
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
