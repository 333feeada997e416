/*
 * Shows one local item's properties as read-only form rows, and lets tests read a row back by its
 * label. ShowLocalProperties reads each selected row's item in list order and reports any item it
 * cannot read through the prompt before moving on. It runs one dialog per readable item through
 * the caller's exec.
 */
#include "ftp/ui/PropertiesDialog.h"

#include "base/Paths.h"
#include "base/Prompt.h"
#include "ftp/FileRows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& bytes) { return QString::fromStdString(ShownName(bytes)); }

} // namespace

PropertiesDialog::PropertiesDialog(const localops::Properties& p, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("プロパティ"));
    form_ = new QFormLayout;
    auto row = [this](const char* label, const QString& value) {
        // A read-only field, so a long path can be scrolled and copied.
        auto* field = new QLineEdit(value, this);
        field->setReadOnly(true);
        field->setCursorPosition(0);
        form_->addRow(QString::fromUtf8(label), field);
    };
    row("場所", Text(p.path));
    // A folder is shown as a folder even when p.link is set; the link wording applies only to
    // files.
    row("種類", p.folder ? QStringLiteral("フォルダ")
                         : p.link ? QStringLiteral("ファイル (シンボリックリンク)") : QStringLiteral("ファイル"));
    // Folders get no size row. The Japanese locale groups digits, so 1234567 shows as 1,234,567
    // バイト.
    if (!p.folder) row("サイズ", QLocale(QLocale::Japanese).toString(qint64(p.size)) + QStringLiteral(" バイト"));
    row("更新日時", QString::fromStdString(p.modified));
    row("アクセス日時", QString::fromStdString(p.accessed));
    row("属性変更日時", QString::fromStdString(p.changed));
    row("パーミッション", QString::fromStdString(p.attributes + " (" + p.mode + ")"));
    row("所有者", Text(p.owner + " / " + p.group));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

QString PropertiesDialog::Value(const QString& label) const
{
    for (int i = 0; i < form_->rowCount(); ++i) {
        // addRow with a string label creates a QLabel, which is what this cast finds.
        auto* name = qobject_cast<QLabel*>(form_->itemAt(i, QFormLayout::LabelRole)->widget());
        auto* field = qobject_cast<QLineEdit*>(form_->itemAt(i, QFormLayout::FieldRole)->widget());
        if (name && field && name->text() == label) return field->text();
    }
    // An unknown label gives an empty string.
    return {};
}

void ShowLocalProperties(const std::string& folder, const std::vector<FileRow>& rows, Prompt& prompt,
                         QWidget* parent, const std::function<int(QDialog&)>& exec)
{
    for (const FileRow& row : rows) {
        std::string why;
        const std::string path = paths::Join(folder, row.name);
        const std::optional<localops::Properties> properties = localops::ReadProperties(path, &why);
        if (!properties) {
            prompt.Message("プロパティを取得できません\n" + ShownName(path) + "\n" + why, PromptIcon::Warning);
            continue;
        }
        PropertiesDialog dialog(*properties, parent);
        // The result of exec is not used; every item gets its dialog in turn.
        exec(dialog);
    }
}
