/*
 * Makes a Qt file dialog show sizes, dates and folder types in Japanese form, whatever the locale.
 * Prepare forces Qt's own dialog and puts a proxy over its file system model. The proxy rewrites
 * the display text of the size, type and date columns with SizeText and DateText. Those columns
 * are resized each time the model finishes reading a folder.
 */
#include "base/ui/FileDialogLook.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace filedialoglook {
namespace {

// The columns of Qt's file system model.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

class JapaneseColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // Only display text is rewritten; other roles, invalid indexes and a source that is not a
        // QFileSystemModel get Qt's own data.
        if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSize:
            if (files->isDir(source)) return QString();
            return SizeText(files->size(source));
        case kType:
            // A file's type breaks out of the switch to Qt's own text.
            if (files->isDir(source)) return QStringLiteral("フォルダー");
            break;
        case kDate: return DateText(files->lastModified(source));
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

void SizeColumnsToContents(QFileDialog& dialog)
{
    // Found by the object name of Qt's detail view; when it is absent, nothing is resized.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return;
    for (int column : {kSize, kType, kDate}) view->resizeColumnToContents(column);
}

} // namespace

QString SizeText(qint64 bytes)
{
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    if (bytes < 1024) return japanese.toString(bytes) + QStringLiteral(" バイト");
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The loop stops at TB, so larger sizes stay in TB.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    // Example: 1536 bytes is 1.5 KB, shown with one decimal as "1.5 KB"; 204800 bytes is 200 KB,
    // shown with no decimal as "200 KB".
    return japanese.toString(value, 'f', value < 100 ? 1 : 0) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString DateText(const QDateTime& time)
{
    if (!time.isValid()) return QString();
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(time.toLocalTime(), QStringLiteral("yyyy/MM/dd H:mm"));
}

void Prepare(QFileDialog& dialog)
{
    // The desktop's own dialog would follow the environment's locale.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setProxyModel(new JapaneseColumns(&dialog));
    // The last column, the date, then keeps the width it is sized to instead of stretching to fill
    // the view.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        view->header()->setStretchLastSection(false);
    // The model fills a folder in the background: size the columns each
    // time one has been read.
    if (auto* files = dialog.findChild<QFileSystemModel*>())
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&dialog](const QString&) { SizeColumnsToContents(dialog); });
}

} // namespace filedialoglook
