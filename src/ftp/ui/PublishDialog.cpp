/*
 * Lists a publish plan as checkable rows and hands the plan back with the user's ticks. Rows are
 * added in plan_.items order, so row i stands for item i. Plan() copies plan_ and overwrites each
 * ticked flag from the box in column 0. UpdateSummary reruns on every item change to recount the
 * figures and enable 公開 only when at least one row is ticked.
 */
#include "ftp/ui/PublishDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString ActionText(const PublishItem& item)
{
    switch (item.action) {
    case PublishAction::New: return QStringLiteral("新規");
    case PublishAction::Changed: return QStringLiteral("変更");
    case PublishAction::Deleted: return QStringLiteral("ローカルで削除 (サーバから削除)");
    }
    // Reached only for an action outside the three cases, which leaves the cell empty.
    return {};
}

} // namespace

PublishDialog::PublishDialog(PublishPlan plan, const QString& localRoot, const QString& remoteRoot, QWidget* parent)
    : QDialog(parent), plan_(std::move(plan))
{
    setWindowTitle(QStringLiteral("サイトへ公開"));
    auto* where = new QLabel(QStringLiteral("%1 → %2").arg(localRoot, remoteRoot), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Items = new QTreeWidget(this);
    Items->setRootIsDecorated(false);
    Items->setHeaderLabels({QStringLiteral("ファイル"), QStringLiteral("内容"), QStringLiteral("注意")});
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const PublishItem& item : plan_.items) {
        auto* row = new QTreeWidgetItem(Items);
        row->setText(0, QString::fromStdString(item.path));
        row->setText(1, ActionText(item));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Only this column-0 box is read back by Plan().
        row->setCheckState(0, item.ticked ? Qt::Checked : Qt::Unchecked);
        if (item.serverChanged) {
            row->setIcon(2, warning);
            row->setText(2, QStringLiteral("前回の公開後にサーバ側で変更されています"));
        }
    }
    // The paths are what the user checks: they get their whole width.
    Items->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Items->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Connected after the rows exist, so filling the list sends no change before Summary and
    // Publish are created.
    connect(Items, &QTreeWidget::itemChanged, this, &PublishDialog::UpdateSummary);

    Summary = new QLabel(this);
    Publish = new QPushButton(QStringLiteral("公開"), this);
    Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    Publish->setDefault(true);
    connect(Publish, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Summary, 1);
    buttons->addWidget(Publish);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(Items, 1);
    layout->addLayout(buttons);
    resize(720, 420);
    UpdateSummary();
}

PublishPlan PublishDialog::Plan() const
{
    PublishPlan plan = plan_;
    // Rows and items are built one to one; the double bound stops the copy at the shorter of the
    // two without reading past either.
    for (int i = 0; i < Items->topLevelItemCount() && i < static_cast<int>(plan.items.size()); ++i)
        plan.items[static_cast<std::size_t>(i)].ticked = Items->topLevelItem(i)->checkState(0) == Qt::Checked;
    return plan;
}

void PublishDialog::UpdateSummary()
{
    const PublishPlan plan = Plan();
    int ticked = 0;
    // The ticked count comes from the boxes, while the other four figures come from the plan's own
    // counts. Three rows with one ticked end in "— 1 件を公開", with 公開 enabled.
    for (const PublishItem& item : plan.items) ticked += item.ticked ? 1 : 0;
    Summary->setText(QStringLiteral("新規 %1、変更 %2、ローカルで削除 %3、サーバ側で変更 %4 — %5 件を公開")
                         .arg(plan.Count(PublishAction::New))
                         .arg(plan.Count(PublishAction::Changed))
                         .arg(plan.Count(PublishAction::Deleted))
                         .arg(plan.ServerChanged())
                         .arg(ticked));
    Publish->setEnabled(ticked > 0);
}
