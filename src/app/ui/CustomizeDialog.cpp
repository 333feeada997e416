/*
 * Edits a copy of the toolbar choice on three tabs and, on accept only, writes the edited key
 * sequences into the actions. The toolbar table and the command tab's combo both list the used
 * slots of that copy, and each carries its slot number as user data, with -1 marking the standard
 * toolbar. Every add, remove, rename or check changes choice_ first and then rebuilds the table,
 * the combo and the button list from it, so the widgets hold no state of their own. ChosenSlot is
 * the one way the command tab learns which bar it edits.
 */
#include "app/ui/CustomizeDialog.h"

#include "base/MenuResources.h"
#include "base/ui/DialogButtons.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// For example "&Save\tCtrl+S" becomes "Save": every '&' is removed, then only the text before the
// first tab stays. Text without a tab is kept whole.
QString CommandName(const QAction* action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

// choice_ is a copy, so the caller's toolbars stay untouched until it reads Toolbars() after OK.
CustomizeDialog::CustomizeDialog(const ToolbarChoice& toolbars, const QList<QAction*>& actions, QWidget* parent)
    : QDialog(parent), choice_(toolbars), actions_(actions)
{
    setWindowTitle(QStringLiteral("ユーザー設定"));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(BuildToolbarTab(), QStringLiteral("ツール バー"));
    tabs->addTab(BuildCommandTab(), QStringLiteral("コマンド"));
    tabs->addTab(BuildShortcutTab(), QStringLiteral("キーボード"));

    QDialogButtonBox* buttons = OkCancelButtons(this);
    // Only shortcuts wait for accept. On Cancel the actions keep their shortcuts, while toolbar
    // edits live only in choice_, which the caller ignores.
    connect(this, &QDialog::accepted, this, &CustomizeDialog::ApplyShortcuts);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(560, 480);
}

QWidget* CustomizeDialog::BuildToolbarTab()
{
    auto* page = new QWidget(this);
    toolBarTable_ = new QTableWidget(0, 1, page);
    toolBarTable_->setHorizontalHeaderLabels({QStringLiteral("ツール バー")});
    toolBarTable_->horizontalHeader()->setStretchLastSection(true);
    toolBarTable_->verticalHeader()->hide();
    toolBarTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    toolBarTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Fires for a check toggled and for a name edited in an editable row.
    connect(toolBarTable_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // FillToolbarTable's own setItem and setCheckState calls emit itemChanged too; without
        // this guard they would write the table back into choice_ mid-rebuild.
        if (filling_) return;
        const int slot = item->data(Qt::UserRole).toInt();
        const bool shown = item->checkState() == Qt::Checked;
        // The standard toolbar row has only a shown flag and no name to store.
        if (slot < 0) {
            choice_.standardShown = shown;
            return;
        }
        choice_.userShown[static_cast<std::size_t>(slot)] = shown;
        // A name left empty keeps the old one: a toolbar must stay findable.
        const QString name = item->text().trimmed();
        if (!name.isEmpty()) choice_.userBars.At(slot).name = name.toStdString();
        // Refills the combo so a renamed bar shows its new name on the command tab.
        FillBarChoice();
    });

    auto* add = new QPushButton(QStringLiteral("新規(&N)"), page);
    auto* remove = new QPushButton(QStringLiteral("削除(&D)"), page);
    connect(add, &QPushButton::clicked, this, &CustomizeDialog::NewToolbar);
    connect(remove, &QPushButton::clicked, this, &CustomizeDialog::RemoveSelectedToolbar);
    auto update = [this, add, remove] {
        // New stays disabled once all kUserToolbarCount slots are used. Delete is enabled only
        // while the current row is a user toolbar.
        add->setEnabled(choice_.userBars.Count() < kUserToolbarCount);
        const int row = toolBarTable_->currentRow();
        remove->setEnabled(row >= 0 && toolBarTable_->item(row, 0)->data(Qt::UserRole).toInt() >= 0);
    };
    connect(toolBarTable_, &QTableWidget::currentCellChanged, this, update);
    connect(toolBarTable_, &QTableWidget::itemChanged, this, update);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(toolBarTable_);
    layout->addLayout(side);
    FillToolbarTable();
    // Run once so both buttons start right before any signal has fired.
    update();
    return page;
}

void CustomizeDialog::FillToolbarTable()
{
    // Rebuilt from scratch: the standard toolbar comes first, then the used slots in ascending
    // order. A row index therefore differs from its slot whenever a lower slot is free, which is
    // why rows carry the slot.
    filling_ = true;
    toolBarTable_->setRowCount(0);
    auto addRow = [this](const QString& name, bool shown, int slot) {
        const int row = toolBarTable_->rowCount();
        toolBarTable_->insertRow(row);
        auto* item = new QTableWidgetItem(name);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        if (slot >= 0) flags |= Qt::ItemIsEditable; // the standard toolbar keeps its name
        item->setFlags(flags);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, slot);
        toolBarTable_->setItem(row, 0, item);
    };
    addRow(Utf8(menus::kToolbarName), choice_.standardShown, -1);
    for (int slot = 0; slot < kUserToolbarCount; ++slot)
        if (choice_.userBars.Used(slot))
            addRow(Utf8(choice_.userBars.At(slot).name), choice_.userShown[static_cast<std::size_t>(slot)], slot);
    filling_ = false;
}

void CustomizeDialog::NewToolbar()
{
    // Add gives -1 when every slot is taken, and nothing changes then.
    const int slot = choice_.userBars.Add();
    if (slot < 0) return;
    choice_.userShown[static_cast<std::size_t>(slot)] = true;
    FillToolbarTable();
    FillBarChoice();
    for (int row = 0; row < toolBarTable_->rowCount(); ++row)
        if (toolBarTable_->item(row, 0)->data(Qt::UserRole).toInt() == slot) {
            toolBarTable_->setCurrentCell(row, 0);
            // Inline editing starts only when the dialog is on screen; before show, the new row is
            // just made current.
            if (isVisible()) toolBarTable_->editItem(toolBarTable_->item(row, 0));
        }
    // This setCurrentIndex is not blocked, so the combo's currentIndexChanged refills the button
    // list and updates the arrows for the new bar.
    barChoice_->setCurrentIndex(barChoice_->findData(slot));
}

void CustomizeDialog::RemoveSelectedToolbar()
{
    const int row = toolBarTable_->currentRow();
    if (row < 0) return;
    const int slot = toolBarTable_->item(row, 0)->data(Qt::UserRole).toInt();
    if (slot < 0) return; // the standard toolbar stays
    choice_.userBars.Remove(slot);
    // Keeps the shown flag of a free slot false.
    choice_.userShown[static_cast<std::size_t>(slot)] = false;
    FillToolbarTable();
    FillBarChoice();
}

QWidget* CustomizeDialog::BuildCommandTab()
{
    auto* page = new QWidget(this);
    barChoice_ = new QComboBox(page);
    commandList_ = new QListWidget(page);
    buttonList_ = new QListWidget(page);
    for (QAction* action : actions_) {
        auto* item = new QListWidgetItem(action->icon(), CommandName(action), commandList_);
        // The action's data is its command id; AddSelectedCommand passes it to the bar, and
        // FillButtonList matches it back to actions.
        item->setData(Qt::UserRole, action->data());
        item->setToolTip(action->statusTip());
    }
    auto* add = new QPushButton(QStringLiteral("追加(&A) →"), page);
    auto* remove = new QPushButton(QStringLiteral("← 削除(&R)"), page);
    connect(add, &QPushButton::clicked, this, &CustomizeDialog::AddSelectedCommand);
    connect(remove, &QPushButton::clicked, this, &CustomizeDialog::RemoveSelectedButton);
    connect(commandList_, &QListWidget::itemDoubleClicked, this, &CustomizeDialog::AddSelectedCommand);
    connect(buttonList_, &QListWidget::itemDoubleClicked, this, &CustomizeDialog::RemoveSelectedButton);
    // Both connections to currentIndexChanged run, FillButtonList first and update second, in the
    // order they were made.
    connect(barChoice_, &QComboBox::currentIndexChanged, this, &CustomizeDialog::FillButtonList);
    auto update = [this, add, remove] {
        const bool bar = ChosenSlot() >= 0;
        add->setEnabled(bar && commandList_->currentItem());
        remove->setEnabled(bar && buttonList_->currentItem());
    };
    connect(barChoice_, &QComboBox::currentIndexChanged, this, update);
    connect(commandList_, &QListWidget::currentRowChanged, this, update);
    connect(buttonList_, &QListWidget::currentRowChanged, this, update);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("ツール バー(&T):"), page), 0, 0);
    layout->addWidget(barChoice_, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("コマンド"), page), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("ボタン"), page), 1, 2);
    layout->addWidget(commandList_, 2, 0);
    layout->addLayout(middle, 2, 1);
    layout->addWidget(buttonList_, 2, 2);
    FillBarChoice();
    update();
    return page;
}

void CustomizeDialog::FillBarChoice()
{
    const int slot = ChosenSlot();
    // Signals stay blocked while entries are cleared and added, so FillButtonList runs once at the
    // end and not once per entry.
    const QSignalBlocker quiet(barChoice_);
    barChoice_->clear();
    for (int s = 0; s < kUserToolbarCount; ++s)
        if (choice_.userBars.Used(s)) barChoice_->addItem(Utf8(choice_.userBars.At(s).name), s);
    // The slot chosen before stays chosen if it is still used; otherwise the first bar is chosen.
    // For example, with slots 0 and 3 left after removing slot 2 while it was chosen, index 0
    // (slot 0) is chosen. With no bars the combo stays at index -1.
    const int index = barChoice_->findData(slot);
    barChoice_->setCurrentIndex(index >= 0 ? index : 0);
    barChoice_->setEnabled(barChoice_->count() > 0);
    FillButtonList();
}

int CustomizeDialog::ChosenSlot() const
{
    // -1 means no bar: the combo is not built yet, or it is empty.
    return barChoice_ && barChoice_->currentIndex() >= 0 ? barChoice_->currentData().toInt() : -1;
}

void CustomizeDialog::FillButtonList()
{
    buttonList_->clear();
    const int slot = ChosenSlot();
    if (slot < 0) return;
    // Buttons follow the bar's command order. An id that matches no action shows nothing.
    for (int id : choice_.userBars.At(slot).commands)
        for (QAction* action : actions_)
            if (action->data().toInt() == id) {
                auto* item = new QListWidgetItem(action->icon(), CommandName(action), buttonList_);
                item->setData(Qt::UserRole, id);
            }
}

void CustomizeDialog::AddSelectedCommand()
{
    const int slot = ChosenSlot();
    QListWidgetItem* item = commandList_->currentItem();
    if (slot < 0 || !item) return;
    choice_.userBars.AddCommand(slot, item->data(Qt::UserRole).toInt());
    FillButtonList();
}

void CustomizeDialog::RemoveSelectedButton()
{
    const int slot = ChosenSlot();
    QListWidgetItem* item = buttonList_->currentItem();
    if (slot < 0 || !item) return;
    choice_.userBars.RemoveCommand(slot, item->data(Qt::UserRole).toInt());
    FillButtonList();
}

QWidget* CustomizeDialog::BuildShortcutTab()
{
    // Row i belongs to actions_[i]; ApplyShortcuts reads the editors back by that same index.
    shortcutTable_ = new QTableWidget(static_cast<int>(actions_.size()), 2, this);
    shortcutTable_->setHorizontalHeaderLabels({QStringLiteral("コマンド"), QStringLiteral("ショートカット キー")});
    shortcutTable_->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < actions_.size(); ++i) {
        auto* item = new QTableWidgetItem(CommandName(actions_[i]));
        item->setFlags(Qt::ItemIsEnabled);
        shortcutTable_->setItem(i, 0, item);
        // Each editor starts from the action's current shortcut and is owned by the table.
        shortcutTable_->setCellWidget(i, 1, new QKeySequenceEdit(actions_[i]->shortcut(), shortcutTable_));
    }
    shortcutTable_->resizeColumnToContents(0);
    return shortcutTable_;
}

void CustomizeDialog::ApplyShortcuts()
{
    for (int i = 0; i < actions_.size(); ++i) {
        // Rows whose cell holds no key sequence editor are skipped, and their actions keep their
        // shortcuts.
        if (auto* edit = qobject_cast<QKeySequenceEdit*>(shortcutTable_->cellWidget(i, 1)))
            actions_[i]->setShortcut(edit->keySequence());
    }
}
