/*
 * Builds the queue panel: a tree view over the given model with no selection and no expand
 * decoration, and below it a row holding the rate label and two buttons. The buttons' clicks are
 * forwarded as RetryRequested and ClearRequested, and SetRate only sets the label's text. The view
 * does not own the model, so the model must outlive it.
 */
#include "ftp/ui/TransferQueueView.h"

#include "ftp/ui/TransferQueueModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TransferQueueView::TransferQueueView(TransferQueueModel& model, QWidget* parent)
    : QWidget(parent), list_(new QTreeView(this)), rate_(new QLabel(this)),
      retry_(new QPushButton(QStringLiteral("再試行(&T)"), this)),
      clear_(new QPushButton(QStringLiteral("完了を消去(&L)"), this))
{
    setObjectName(QStringLiteral("ftpQueue"));
    list_->setObjectName(QStringLiteral("ftpQueueList"));
    list_->setAccessibleName(QStringLiteral("転送キュー"));
    list_->setRootIsDecorated(false);
    // Uniform heights let the view size every row from one row instead of measuring each.
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setModel(&model);
    // Fixed widths: sizing columns to their contents reads every row on
    // every change, which a queue of thousands cannot afford.
    list_->header()->setStretchLastSection(false);
    // The file column takes whatever space is left; the other columns get fixed widths.
    list_->header()->setSectionResizeMode(TransferQueueModel::kFile, QHeaderView::Stretch);
    // Indexed by Column; the 0 for kFile is never read, because the loop starts at kSize.
    const int widths[] = {0, 100, 90, 150, 50};
    for (int c = TransferQueueModel::kSize; c < TransferQueueModel::kColumns; ++c)
        list_->header()->resizeSection(c, widths[c]);
    rate_->setObjectName(QStringLiteral("ftpQueueRate"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Stretch factor 1 gives the list all extra height, while the button row keeps its natural
    // size.
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(rate_, 1);
    row->addWidget(retry_);
    row->addWidget(clear_);
    layout->addLayout(row);
    connect(retry_, &QPushButton::clicked, this, &TransferQueueView::RetryRequested);
    connect(clear_, &QPushButton::clicked, this, &TransferQueueView::ClearRequested);
}

void TransferQueueView::SetRate(const QString& text) { rate_->setText(text); }
