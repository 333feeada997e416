/*
 * Builds the About box from the version text and two entries of the help link table, looked up by
 * command id. A label shows the version line, which VersionLine returns as built. A mail link
 * shows the part of the mail link after its scheme and routes its failure reports to `prompt`. A
 * picture opens the home page link when released under the left button.
 */
#include "app/ui/AboutDialog.h"

#include "base/CommandIds.h"
#include "base/MenuResources.h"
#include "app/ui/ToolbarIcons.h"
#include "controls/ui/LinkStatic.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString LinkOf(int id)
{
    // Linear search: the first entry with this id wins, and an id not in the table gives an empty
    // QString.
    for (const auto& [linkId, address] : menus::HelpLinks())
        if (linkId == id) return QString::fromStdString(address);
    return {};
}

// The picture: clicking it opens the maker's home page.
class HomePagePicture : public QLabel {
public:
    explicit HomePagePicture(QWidget* parent) : QLabel(parent)
    {
        setPixmap(toolbaricons::Program().pixmap(64, 64));
        setToolTip(QStringLiteral("私のHPです。是非来て下さい。"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Acts on release, not press, and only for the left button.
        if (e->button() == Qt::LeftButton) QDesktopServices::openUrl(QUrl(LinkOf(ID_HELP_HOMEPAGE)));
    }
};
} // namespace

AboutDialog::AboutDialog(const std::string& versionText, QWidget* parent, Prompt* prompt) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tagloomのﾊﾞｰｼﾞｮﾝ情報"));
    versionLine_ = QStringLiteral("Tagloom Version ") + QString::fromStdString(versionText);

    auto* version = new QLabel(versionLine_, this);
    const QString link = LinkOf(ID_HELP_MAIL);
    // The shown text is everything after the first ':', so "scheme:rest" shows "rest". With no
    // colon, indexOf gives -1 and mid(0) shows the whole link.
    mailLink_ = new CLinkStatic(link.mid(link.indexOf(QLatin1Char(':')) + 1), link, this);
    mailLink_->setCursor(Qt::PointingHandCursor);
    mailLink_->SetPrompt(prompt);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(mailLink_);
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
