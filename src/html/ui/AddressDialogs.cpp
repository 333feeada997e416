/*
 * Builds the link and image insertion dialogs on one base: an address field with a browse button
 * and an alternative text field. Each subclass appends its own rows through Layout() and then adds
 * OK and Cancel. The link dialog reads its fields when Request() is called. The image dialog
 * copies them into its request in accept() and fills in the image's pixel size before closing.
 */
#include "html/ui/AddressDialogs.h"

#include "base/Prompt.h"
#include "base/ui/DialogButtons.h"
#include "controls/ui/IconButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The filters are description and pattern texts separated by '|' and ended by "||", handed to
// Prompt's file chooser.
constexpr char kLinkFilter[] =
    "HTMLファイル(*.html *htm *shtml *shtm)|*.html; *htm; *shtml; *shtm|"
    "画像ファイル(*.gif *jpg *jpeg *png)|*.gif; *.jpg; *.jpeg; *.png|全て(*.*)|*.*||";
constexpr char kImageFilter[] = "画像ファイル(*.gif *jpg *jpeg *png)|*.gif; *.jpg; *.jpeg; *.png|全て(*.*)|*.*||";
constexpr int kFieldWidth = 360;

// The explicit length lets a view that is not NUL-terminated convert correctly.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
} // namespace

AddressDialog::AddressDialog(const QString& title, const QString& addressLabel, const char* defaultExtension,
                             const char* filter, std::string startFolder, Prompt& prompt, QWidget* parent)
    : QDialog(parent), startFolder_(std::move(startFolder)), defaultExtension_(defaultExtension), filter_(filter),
      prompt_(prompt)
{
    setWindowTitle(title);
    Address = new QLineEdit(this);
    Address->setMinimumWidth(kFieldWidth);
    Browse = new CIconButton(this);
    Browse->SetIcons(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), CIconButton::kGreyIdleIcon);
    Browse->SetHoverCursor(Qt::PointingHandCursor);
    Browse->SetTipText(QStringLiteral("参照"));
    connect(Browse, &QPushButton::clicked, this, &AddressDialog::OnBrowse);
    Text = new QLineEdit(this);

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(Address, 1);
    addressRow->addWidget(Browse);
    // The base adds its rows first, so a subclass's rows and buttons come below the address and
    // alternative text.
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(new QLabel(addressLabel, this));
    layout_->addLayout(addressRow);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("代替文字"), Text);
    layout_->addLayout(form);
}

void AddressDialog::OnBrowse()
{
    FileDialogOptions options;
    options.startFolder = startFolder_;
    options.defaultExtension = defaultExtension_;
    options.filter = filter_;
    options.multiple = false;
    // A cancelled chooser gives no file and leaves the typed address as it is; only the first file
    // is taken.
    const std::vector<std::string> chosen = prompt_.ChooseOpenFiles(options);
    if (!chosen.empty()) Address->setText(QString::fromStdString(chosen.front()));
}

LinkDialog::LinkDialog(std::string startFolder, Prompt& prompt, QWidget* parent)
    : AddressDialog(QStringLiteral("リンク挿入"), QStringLiteral("リンク先URL or ファイルパス(挿入時自動相対パス変換実行)"), "html",
                    kLinkFilter, std::move(startFolder), prompt, parent)
{
    Target = new QComboBox(this);
    Target->setEditable(true);
    // The combo box is editable with NoInsert, so a typed target is returned by currentText()
    // without being added to the list.
    Target->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view text : authoring::kTargetTexts) Target->addItem(FromUtf8(text));
    Target->setCurrentIndex(0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("リンク先ターゲット"), Target);
    Layout()->addLayout(form);
    Layout()->addWidget(OkCancelButtons(this));
}

authoring::LinkRequest LinkDialog::Request() const
{
    return {Address->text().toStdString(), Text->text().toStdString(), Target->currentText().toStdString()};
}

void MeasureImage(authoring::ImageRequest& request, const std::string& docFolder)
{
    const std::string file = authoring::ImageFileToMeasure(request.address, docFolder);
    // When there is no file to measure, width and height stay as they were.
    if (file.empty()) return;
    QImageReader reader(QString::fromStdString(file));
    const QSize size = reader.size();
    // An invalid size, when the reader cannot tell the dimensions, also leaves them untouched, so
    // accept() keeps 0 for both.
    if (size.isValid()) {
        request.width = size.width();
        request.height = size.height();
    }
}

ImageDialog::ImageDialog(std::string startFolder, std::string docFolder, Prompt& prompt, QWidget* parent)
    : AddressDialog(QStringLiteral("画像挿入"), QStringLiteral("画像までのURL or ファイルパス(挿入時自動相対パス変換実行)"), "gif",
                    kImageFilter, std::move(startFolder), prompt, parent),
      docFolder_(std::move(docFolder))
{
    Layout()->addWidget(OkCancelButtons(this));
}

void ImageDialog::accept()
{
    request_ = {Address->text().toStdString(), Text->text().toStdString(), 0, 0};
    // The request is built and measured before QDialog::accept, so it is complete when the caller
    // sees the accepted result.
    MeasureImage(request_, docFolder_);
    QDialog::accept();
}
