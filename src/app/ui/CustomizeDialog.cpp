#include "app/ui/CustomizeDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

CustomizeDialog::CustomizeDialog(const QList<QToolBar*>& toolBars, const QList<QAction*>& actions, QWidget* parent)
    : QDialog(parent), toolBars_(toolBars), actions_(actions)
{
    setWindowTitle(QStringLiteral("ユーザー設定"));
    auto* tabs = new QTabWidget(this);

    toolBarTable_ = new QTableWidget(static_cast<int>(toolBars_.size()), 1, this);
    toolBarTable_->setHorizontalHeaderLabels({QStringLiteral("ツール バー")});
    toolBarTable_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < toolBars_.size(); ++i) {
        auto* item = new QTableWidgetItem(toolBars_[i]->windowTitle());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(toolBars_[i]->isVisible() ? Qt::Checked : Qt::Unchecked);
        toolBarTable_->setItem(i, 0, item);
    }
    tabs->addTab(toolBarTable_, QStringLiteral("ツール バー"));

    shortcutTable_ = new QTableWidget(static_cast<int>(actions_.size()), 2, this);
    shortcutTable_->setHorizontalHeaderLabels({QStringLiteral("コマンド"), QStringLiteral("ショートカット キー")});
    shortcutTable_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < actions_.size(); ++i) {
        QString text = actions_[i]->text();
        text.remove(QLatin1Char('&'));
        auto* item = new QTableWidgetItem(text.section(QLatin1Char('\t'), 0, 0));
        item->setFlags(Qt::ItemIsEnabled);
        shortcutTable_->setItem(i, 0, item);
        shortcutTable_->setCellWidget(i, 1, new QKeySequenceEdit(actions_[i]->shortcut(), shortcutTable_));
    }
    shortcutTable_->resizeColumnToContents(0);
    tabs->addTab(shortcutTable_, QStringLiteral("キーボード"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(520, 480);
}

void CustomizeDialog::Apply()
{
    for (int i = 0; i < toolBars_.size(); ++i)
        toolBars_[i]->setVisible(toolBarTable_->item(i, 0)->checkState() == Qt::Checked);
    for (int i = 0; i < actions_.size(); ++i) {
        if (auto* edit = qobject_cast<QKeySequenceEdit*>(shortcutTable_->cellWidget(i, 1)))
            actions_[i]->setShortcut(edit->keySequence());
    }
}
