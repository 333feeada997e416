/*
 * Edits the caller's array of five tool entries directly. The combo box picks a slot, the fields
 * show that slot, and Register or Delete writes the slot at once through the tools helpers.
 * Closing the dialog therefore only rejects it, with nothing left to commit. Browse fills the path
 * from the prompt's file chooser, which opens in browseFolder_.
 */
#include "app/ui/ToolsDialog.h"

#include "controls/ui/IconButton.h"

#include "app/ExternalTools.h"
#include "base/Prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

ToolsDialog::ToolsDialog(std::array<ToolEntry, kSlots>& tools, Prompt& prompt, const std::string& browseFolder,
                         QWidget* parent)
    : QDialog(parent), tools_(tools), prompt_(prompt), browseFolder_(browseFolder)
{
    setWindowTitle(QStringLiteral("外部ツールの登録/編集"));
    Slot = new QComboBox(this);
    // Item text runs from "ツール 01" to "ツール 05", while combo index i (0 to 4) addresses tools_[i].
    // So the item labelled 03 is tools_[2].
    for (int i = 1; i <= kSlots; ++i) Slot->addItem(QString::asprintf("ツール %02d", i));
    Name = new QLineEdit(this);
    Path = new QLineEdit(this);
    Browse = MakeBrowseButton(this);
    NoArgument = new QRadioButton(QStringLiteral("外部ツールを引数なしで起動"), this);
    BrowserPath = new QRadioButton(QStringLiteral("外部ツールにブラウザ用パスを渡して起動\n⇒ツールがブラウザの場合に指定"), this);
    NormalPath = new QRadioButton(QStringLiteral("外部ツールに通常パスを渡して起動\n⇒通常のWindowsアプリの場合に指定"), this);
    Register = new QPushButton(QStringLiteral("登録/変更"), this);
    Delete = new QPushButton(QStringLiteral("削除"), this);
    Close = new QPushButton(QStringLiteral("ｳｨﾝﾄﾞｳを閉じる"), this);

    auto* path = new QHBoxLayout;
    path->addWidget(Path);
    path->addWidget(Browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("登録名"), Name);
    form->addRow(QStringLiteral("パス"), path);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Register);
    buttons->addWidget(Delete);
    buttons->addStretch();
    buttons->addWidget(Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Slot);
    layout->addLayout(form);
    layout->addWidget(NoArgument);
    layout->addWidget(BrowserPath);
    layout->addWidget(NormalPath);
    layout->addLayout(buttons);
    setMinimumWidth(440);

    // The fields are cleared first because ShowSlot returns early for an unregistered slot.
    // Without the reset, an empty slot would keep the previous slot's name, path, mode and "変更"
    // label.
    connect(Slot, &QComboBox::currentIndexChanged, this, [this](int index) {
        ResetFields();
        ShowSlot(index);
    });
    connect(Browse, &QPushButton::clicked, this, &ToolsDialog::BrowseProgram);
    connect(Register, &QPushButton::clicked, this, &ToolsDialog::RegisterSlot);
    connect(Delete, &QPushButton::clicked, this, &ToolsDialog::DeleteSlot);
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);

    // The connection is made after the items are added, so the first slot's change of index has no
    // handler. Slot 0 is therefore shown here by hand. setCurrentIndex(0) on the index that is
    // already current emits nothing further.
    ResetFields();
    ShowSlot(0);
    Slot->setCurrentIndex(0);
}

void ToolsDialog::ResetFields()
{
    NoArgument->setChecked(true);
    Name->clear();
    Path->clear();
    Register->setText(QStringLiteral("登録"));
    Delete->setEnabled(false);
}

void ToolsDialog::ShowSlot(int index)
{
    // Guards against -1, which a combo box reports when it has no current item.
    if (index < 0 || index >= kSlots) return;
    const ToolEntry& tool = tools_[static_cast<std::size_t>(index)];
    if (!tools::IsRegistered(tool)) return;
    Name->setText(QString::fromStdString(tool.Name));
    Path->setText(QString::fromStdString(tool.Path));
    QRadioButton* radios[3] = {NoArgument, BrowserPath, NormalPath};
    // A stored mode outside 0 to 2 leaves "引数なし" checked, as ResetFields set it.
    if (tool.Mode >= 0 && tool.Mode <= 2) radios[tool.Mode]->setChecked(true);
    Register->setText(QStringLiteral("変更"));
    Delete->setEnabled(true);
}

void ToolsDialog::BrowseProgram()
{
    FileDialogOptions options;
    options.title = "参照";
    options.multiple = false;
    options.startFolder = browseFolder_;
    options.filter = "全て(*)|*||";
    const std::vector<std::string> chosen = prompt_.ChooseOpenFiles(options);
    if (!chosen.empty()) Path->setText(QString::fromStdString(chosen.front()));
}

void ToolsDialog::RegisterSlot()
{
    const std::string name = Name->text().toStdString();
    const std::string path = Path->text().toStdString();
    // When neither of the other two radios is checked, the mode is kNormalPath.
    const int mode = NoArgument->isChecked() ? tools::kNoArgument
                     : BrowserPath->isChecked() ? tools::kBrowserPath
                                                : tools::kNormalPath;
    // An empty refusal text means name and path are accepted. Any other text is shown as a
    // warning, and the slot is left as it was.
    const std::string refusal = tools::RegisterRefusal(name, path);
    if (!refusal.empty()) {
        prompt_.Message(refusal, PromptIcon::Warning);
        return;
    }
    Register->setText(QStringLiteral("変更"));
    // This writes into the caller's array through the reference, so the change is visible to the
    // owner at once. It does not wait for the dialog to close.
    tools_[static_cast<std::size_t>(Slot->currentIndex())] = tools::Registered(name, path, mode);
    prompt_.Message("登録しました。", PromptIcon::Information);
}

void ToolsDialog::DeleteSlot()
{
    // The fields are reset before the entry is unregistered. Delete becomes disabled and Register
    // reads "登録" again, matching the now empty slot.
    ResetFields();
    tools::Unregister(tools_[static_cast<std::size_t>(Slot->currentIndex())]);
}
