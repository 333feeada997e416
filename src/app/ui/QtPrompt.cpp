/*
 * Shows the program's Qt message boxes and file dialogs, each parented to parent_ and titled with
 * the program's name, with the Ok, Yes, No and Cancel buttons relabelled in Japanese. Text passes
 * between the program's UTF-8 std::string and QString through Q and S. The file dialogs take a
 * pipe-separated filter and turn it into Qt's form through ToQtFilter. A cancelled dialog comes
 * back as an empty list or as no value.
 */
#include "app/ui/QtPrompt.h"

#include "app/Paths.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {
const QString kTitle = QStringLiteral("Tagloom2");

// The size is passed explicitly, so an embedded NUL byte does not cut the text short.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// The buttons read as on a Japanese desktop, whatever the locale.
void SetJapaneseButtonTexts(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "はい(&Y)"}, {QMessageBox::No, "いいえ(&N)"},
        {QMessageBox::Cancel, "キャンセル"}};
    // box.button returns null for a button the box does not show, so only the buttons present are
    // relabelled.
    for (const auto& [which, text] : texts)
        if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf8(text));
}
} // namespace

void QtPrompt::Message(const std::string& text, PromptIcon icon)
{
    QMessageBox::Icon qicon = QMessageBox::Information;
    if (icon == PromptIcon::Warning) qicon = QMessageBox::Warning;
    else if (icon == PromptIcon::Error) qicon = QMessageBox::Critical;
    else if (icon == PromptIcon::Question) qicon = QMessageBox::Question;
    QMessageBox box(qicon, kTitle, Q(text), QMessageBox::Ok, parent_);
    SetJapaneseButtonTexts(box);
    box.exec();
}

PromptAnswer QtPrompt::YesNoCancel(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, Q(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent_);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    SetJapaneseButtonTexts(box);
    // Escape comes back as Cancel's result, and any result other than Yes or No also counts as
    // Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

bool QtPrompt::YesNo(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, kTitle, Q(text), QMessageBox::Yes | QMessageBox::No, parent_);
    SetJapaneseButtonTexts(box);
    return box.exec() == QMessageBox::Yes;
}

// Reads text|patterns pairs. "Pages|*.html;*.htm|All|*.*||" splits into six parts and gives "Pages
// (*.html *.htm);;All (*.*)": the empty text of the third pair ends the list, and an odd last part
// without patterns is dropped.
QString QtPrompt::ToQtFilter(const std::string& filter)
{
    const QStringList parts = Q(filter).split(QLatin1Char('|'));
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
    QFileDialog dialog(parent_, Q(o.title), Q(o.startFolder), ToQtFilter(o.filter));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::HideNameFilterDetails); // the texts already name their patterns
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!o.defaultExtension.empty()) dialog.setDefaultSuffix(Q(o.defaultExtension));
    std::vector<std::string> out;
    if (dialog.exec() != QDialog::Accepted) return out;
    for (const QString& f : dialog.selectedFiles()) out.push_back(S(f));
    return out;
}

std::optional<std::string> QtPrompt::ChooseSaveFile(const FileDialogOptions& o)
{
    // When a suggested name is given, the dialog starts on that name inside the start folder;
    // otherwise it starts on the folder alone.
    const std::string start = o.defaultName.empty() ? o.startFolder : paths::Join(o.startFolder, o.defaultName);
    QFileDialog dialog(parent_, Q(o.title), Q(start), ToQtFilter(o.filter));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!o.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!o.defaultExtension.empty()) dialog.setDefaultSuffix(Q(o.defaultExtension));
    // An accepted dialog with no file selected is treated as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return S(dialog.selectedFiles().first());
}

std::optional<std::string> QtPrompt::ChooseFolder(const std::string& title, const std::string& startFolder)
{
    // getExistingDirectory returns an empty string on cancel, which becomes no folder.
    const QString dir = QFileDialog::getExistingDirectory(parent_, Q(title), Q(startFolder));
    if (dir.isEmpty()) return std::nullopt;
    return S(dir);
}
