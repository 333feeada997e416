#include "app/ui/AboutDialog.h"

#include "app/MakerLinks.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The picture: clicking it opens the maker's home page.
class HomePagePicture : public QLabel {
public:
    explicit HomePagePicture(QWidget* parent) : QLabel(parent)
    {
        setPixmap(QPixmap(QStringLiteral(":/icons/tagloom2-64.png")));
        setToolTip(QStringLiteral("私のHPです。是非来て下さい。"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(QString::fromUtf8(maker::kHomePage)));
    }
};
} // namespace

AboutDialog::AboutDialog(const std::string& versionText, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tagloomのﾊﾞｰｼﾞｮﾝ情報"));
    versionLine_ = QStringLiteral("Tagloom Version ") + QString::fromStdString(versionText);

    auto* version = new QLabel(versionLine_, this);
    auto* mail = new QLabel(this);
    const QString address = QString::fromUtf8(maker::kMailAddress);
    mail->setText(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address));
    mail->setOpenExternalLinks(true);
    mail->setCursor(Qt::PointingHandCursor);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(mail);
    auto* row = new QHBoxLayout;
    row->addWidget(new HomePagePicture(this));
    row->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

QString AboutDialog::VersionLine() const { return versionLine_; }
