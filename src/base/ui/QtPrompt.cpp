#include "base/ui/QtPrompt.h"

#include "base/Paths.h"
#include "base/ui/FileDialogLook.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringList>

namespace {
const QString kTitle = QStringLiteral("Tagloom2");

// The buttons read as on a Japanese desktop, whatever the locale.
void SetJapaneseButtonTexts(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "はい(&Y)"}, {QMessageBox::No, "いいえ(&N)"},
        {QMessageBox::Cancel, "キャンセル"}};
    for (const auto& [which, text] : texts)
        if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf8(text));
}
// Qt wraps a line wider than 500 pixels wherever Japanese text may break,
// which split words such as "下さい" across lines. The program's messages
// carry their own line ends: joining every character of a line to the next
// (U+2060, which shows nothing) leaves Qt no place to break but those, and
// the box grows to the longest line. A line wider than the screen is still
// broken by the box itself.
QString KeepLinesWhole(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out += c;
        if (c.isHighSurrogate() || i + 1 == text.size()) continue;
        if (c != u'\n' && text.at(i + 1) != u'\n') out += QChar(0x2060);
    }
    return out;
}

// Room beside the title in the window frame: the window icon and the
// minimise, maximise and close buttons most window managers draw.
constexpr int kTitleBarRoom = 150;

class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title, KeepLinesWhole(text), buttons, parent)
    {
        // A short message ("登録しました。") makes a box so narrow that the
        // window manager cuts its title; QMessageBox sizes itself, so the
        // width is kept by a spacer across its grid.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + kTitleBarRoom;
            grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                          grid->columnCount());
        }
    }
};

} // namespace

std::unique_ptr<QMessageBox> QtPrompt::BuildMessageBox(const std::string& text, PromptIcon icon, QWidget* parent)
{
    QMessageBox::Icon qicon = QMessageBox::Information;
    if (icon == PromptIcon::Warning) qicon = QMessageBox::Warning;
    else if (icon == PromptIcon::Error) qicon = QMessageBox::Critical;
    else if (icon == PromptIcon::Question) qicon = QMessageBox::Question;
    auto box = std::make_unique<MessageBox>(qicon, kTitle, QString::fromStdString(text), QMessageBox::Ok, parent);
    SetJapaneseButtonTexts(*box);
    return box;
}

void QtPrompt::Message(const std::string& text, PromptIcon icon)
{
    BuildMessageBox(text, icon, parent_)->exec();
}

PromptAnswer QtPrompt::YesNoCancel(const std::string& text)
{
    MessageBox box(QMessageBox::Question, kTitle, QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                   parent_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    SetJapaneseButtonTexts(box);
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

bool QtPrompt::YesNo(const std::string& text)
{
    MessageBox box(QMessageBox::Question, kTitle, QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent_);
    SetJapaneseButtonTexts(box);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompt::YesNoDefaultNo(const std::string& text)
{
    MessageBox box(QMessageBox::Question, kTitle, QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::No);
    SetJapaneseButtonTexts(box);
    return box.exec() == QMessageBox::Yes;
}

QString QtPrompt::ToQtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << p.trimmed();
        entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::vector<std::string> QtPrompt::ChooseOpenFiles(const FileDialogOptions& o)
{
    QFileDialog dialog(parent_, QString::fromStdString(o.title), QString::fromStdString(o.startFolder), ToQtFilter(o.filter));
    filedialoglook::Prepare(dialog);
    dialog.setFileMode(o.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails); // the texts already name their patterns
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!o.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(o.defaultExtension));
    std::vector<std::string> out;
    if (dialog.exec() != QDialog::Accepted) return out;
    for (const QString& f : dialog.selectedFiles()) out.push_back(f.toStdString());
    return out;
}

std::optional<std::string> QtPrompt::ChooseSaveFile(const FileDialogOptions& o)
{
    const std::string start = o.defaultName.empty() ? o.startFolder : paths::Join(o.startFolder, o.defaultName);
    QFileDialog dialog(parent_, QString::fromStdString(o.title), QString::fromStdString(start), ToQtFilter(o.filter));
    filedialoglook::Prepare(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!o.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!o.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(o.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> QtPrompt::ChooseFolder(const std::string& title, const std::string& startFolder)
{
    QFileDialog dialog(parent_, QString::fromStdString(title), QString::fromStdString(startFolder));
    filedialoglook::Prepare(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}
