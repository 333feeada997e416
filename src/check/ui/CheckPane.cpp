/*
 * Builds the 検証 pane: a bar with a heading, the on/off check box, the doctype combo box and a
 * status label, above a five-column message list. ShowPageMessages and ShowFolderMessages both
 * clear the list and refill it through AddRow. The folder form shows the file column with a
 * file:line:column place, while each row keeps its bare path under kPathRole for OnActivated to
 * send with placeChosen. The doctype box follows the page's declaration until doctypeChosen_ is
 * set, and settingDoctype_ keeps that following from counting as the user's pick.
 */
#include "check/ui/CheckPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionHeader>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Qt sizes header sections for a bold text, which the list never draws
// (its header highlights no section); measuring the Japanese titles in bold
// would load the whole bold face of the Japanese font, some 3 MB, for the
// start-up of every page. This header measures in the font it draws with.
class RegularHeader : public QHeaderView {
public:
    explicit RegularHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // What QTreeView gives its own header.
        setSectionsMovable(true);
        setStretchLastSection(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    // Fills the option for the section as usual, then gives it the header's own font metrics, so
    // the style measures the title in the regular face.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOptionForIndex(&option, logicalIndex);
        option.fontMetrics = fontMetrics();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    }
};

// kColumnCount stays last so that it equals the number of columns given to setColumnCount.
enum Column { kFile, kLevel, kLine, kColumn, kText, kColumnCount };
// The file column's text may become a file:line:column place, so the bare path is kept under this
// role.
constexpr int kPathRole = Qt::UserRole;

// Error is red and Warning orange; any other level, information included, falls to the default
// blue.
QColor LevelColour(htmlcheck::Level level)
{
    switch (level) {
    case htmlcheck::Level::Error:
        return QColor(0xE0, 0x00, 0x00);
    case htmlcheck::Level::Warning:
        return QColor(0xC0, 0x70, 0x00);
    default:
        return QColor(0x00, 0x60, 0xC0);
    }
}

} // namespace

CheckPane::CheckPane(QWidget* parent) : QWidget(parent)
{
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    // A size up rather than bold: a bold Japanese text costs its own face.
    auto* title = new QLabel(QStringLiteral("検証"), this);
    QFont heading = title->font();
    // A pixel-sized font has no point size (pointSizeF is -1), so that case scales the pixel size
    // by 6/5 in integers, e.g. 15 px becomes 18 px.
    if (heading.pointSizeF() > 0) heading.setPointSizeF(heading.pointSizeF() * 1.2);
    else heading.setPixelSize(heading.pixelSize() * 6 / 5);
    title->setFont(heading);
    on_ = new QCheckBox(QStringLiteral("このページを検証する"), this);
    on_->setChecked(true);
    doctype_ = new QComboBox(this);
    doctype_->addItem(QStringLiteral("HTML5"));
    doctype_->addItem(QStringLiteral("HTML 4.01 Transitional"));
    status_ = new QLabel(this);
    bar->addWidget(title);
    bar->addSpacing(8);
    bar->addWidget(on_);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("文書型:"), this));
    bar->addWidget(doctype_);
    bar->addSpacing(8);
    bar->addWidget(status_, 1);

    list_ = new QTreeWidget(this);
    // Set before the labels and widths so that they apply to the regular header.
    list_->setHeader(new RegularHeader(list_));
    list_->setColumnCount(kColumnCount);
    list_->setHeaderLabels({QStringLiteral("ファイル"), QStringLiteral("種別"), QStringLiteral("行"),
                            QStringLiteral("桁"), QStringLiteral("内容")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(true);
    list_->setColumnHidden(kFile, true);
    list_->setColumnWidth(kLevel, 60);
    list_->setColumnWidth(kLine, 50);
    list_->setColumnWidth(kColumn, 50);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(list_, 1);

    connect(list_, &QTreeWidget::itemActivated, this, &CheckPane::OnActivated);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &CheckPane::OnActivated);
    connect(on_, &QCheckBox::toggled, this, &CheckPane::checksSwitched);
    // A change made by FollowPageDoctype passes under settingDoctype_ and is not a pick. Any other
    // change of index, the user's or ChooseDoctype's, marks the doctype as chosen and asks for a
    // new check.
    connect(doctype_, &QComboBox::currentIndexChanged, this, [this] {
        if (settingDoctype_) return;
        doctypeChosen_ = true;
        emit doctypeChanged();
    });
}

void CheckPane::AddRow(const QString& path, const htmlcheck::Message& m)
{
    auto* item = new QTreeWidgetItem(list_);
    item->setText(kFile, path);
    item->setData(kFile, kPathRole, path);
    item->setText(kLevel, QString::fromUtf8(htmlcheck::LevelText(m.level)));
    item->setForeground(kLevel, LevelColour(m.level));
    // Kept as numbers rather than text; OnActivated reads them back with toInt.
    item->setData(kLine, Qt::DisplayRole, m.line);
    item->setData(kColumn, Qt::DisplayRole, m.column);
    item->setText(kText, QString::fromStdString(m.text));
}

void CheckPane::ShowPageMessages(const std::vector<htmlcheck::Message>& messages)
{
    // Updates stay off while the rows go in, so the list repaints once at the end.
    list_->setUpdatesEnabled(false);
    list_->clear();
    // Page rows carry an empty path, and the file column stays hidden.
    list_->setColumnHidden(kFile, true);
    for (const htmlcheck::Message& m : messages) AddRow(QString(), m);
    list_->setUpdatesEnabled(true);
    int errors = 0, warnings = 0;
    for (const htmlcheck::Message& m : messages) {
        // Each bool adds 0 or 1; information messages are in neither count.
        errors += m.level == htmlcheck::Level::Error;
        warnings += m.level == htmlcheck::Level::Warning;
    }
    ShowStatus(messages.empty() ? QStringLiteral("問題は見つかりませんでした")
                                : QStringLiteral("エラー %1 件, 警告 %2 件").arg(errors).arg(warnings));
}

void CheckPane::ShowFolderMessages(const QString& folder, const std::vector<htmlcheck::FileMessage>& messages)
{
    list_->setUpdatesEnabled(false);
    list_->clear();
    list_->setColumnHidden(kFile, false);
    list_->setColumnWidth(kFile, 260);
    for (const htmlcheck::FileMessage& m : messages) {
        AddRow(QString::fromStdString(m.path), m.message);
        // file:line:column, the form other tools understand too
        list_->topLevelItem(list_->topLevelItemCount() - 1)
            ->setText(kFile, QString::fromStdString(htmlcheck::Place(m)));
    }
    list_->setUpdatesEnabled(true);
    // The count covers messages of every level.
    ShowStatus(QStringLiteral("%1 の検証: %2 件").arg(folder).arg(messages.size()));
}

void CheckPane::ShowStatus(const QString& text)
{
    status_->setText(text);
}

void CheckPane::OnActivated(QTreeWidgetItem* item)
{
    if (!item) return;
    // Page rows hold an empty path, so placeChosen gets an empty path for them.
    emit placeChosen(item->data(kFile, kPathRole).toString(), item->data(kLine, Qt::DisplayRole).toInt(),
                     item->data(kColumn, Qt::DisplayRole).toInt());
}

bool CheckPane::ChecksOn() const
{
    return on_->isChecked();
}

void CheckPane::SetChecksOn(bool on)
{
    on_->setChecked(on);
}

htmlcheck::Doctype CheckPane::Doctype() const
{
    // Index 1 is the HTML 4.01 Transitional item; any other index, including -1 for none, means
    // HTML5.
    return doctype_->currentIndex() == 1 ? htmlcheck::Doctype::Html401Transitional : htmlcheck::Doctype::Html5;
}

void CheckPane::FollowPageDoctype(htmlcheck::Doctype doctype)
{
    if (doctypeChosen_) return;
    settingDoctype_ = true;
    // Any doctype other than Html5 shows as index 1.
    doctype_->setCurrentIndex(doctype == htmlcheck::Doctype::Html5 ? 0 : 1);
    settingDoctype_ = false;
}

void CheckPane::ChooseDoctype(htmlcheck::Doctype doctype)
{
    doctype_->setCurrentIndex(doctype == htmlcheck::Doctype::Html5 ? 0 : 1);
    doctypeChosen_ = true;
}
