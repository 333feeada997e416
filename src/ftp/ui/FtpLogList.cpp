#include "ftp/ui/FtpLogList.h"

#include "base/ui/ColourValue.h"
#include "base/ui/HandOver.h"
#include "ftp/FileRows.h"
#include "ftp/FtpLog.h"

#include <QColor>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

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
        QTextLayout layout(index.data().toString(), option.font);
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

FtpLogList::FtpLogList(QWidget* parent) : QListWidget(parent), handOver_(new HandOver(this))
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new WrappingDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Heights follow the wrapping, which follows the width.
    setResizeMode(QListView::Adjust);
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
