/*
 * Turns rows of the page's lists into a drag in a private MIME type, and turns local rows into
 * file URLs as well. ReadRowDrag splits the private bytes back into rows. DroppedLocalFiles groups
 * the local file URLs of a drop by their folder.
 */
#include "ftp/ui/FileDrag.h"

#include "base/Paths.h"

#include <QUrl>

#include <algorithm>

namespace {
constexpr const char* kRowsType = "application/x-tagloom2-ftp-rows";

// "L" or "R", then the folder and each name, every piece ended by a NUL
// (no file name holds one).
QByteArray Encode(const DraggedRows& rows)
{
    // For example, local folder "/a/" with names "x" and "y" encodes as "L\0/a/\0x\0y\0".
    QByteArray bytes(rows.local ? "L" : "R");
    bytes.append('\0');
    bytes.append(rows.folder.data(), static_cast<qsizetype>(rows.folder.size()));
    bytes.append('\0');
    for (const std::string& name : rows.names) {
        bytes.append(name.data(), static_cast<qsizetype>(name.size()));
        bytes.append('\0');
    }
    return bytes;
}
} // namespace

QMimeData* MakeRowDrag(const DraggedRows& rows)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kRowsType), Encode(rows));
    if (rows.local) {
        QList<QUrl> urls;
        for (const std::string& name : rows.names)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(paths::Join(rows.folder, name))));
        data->setUrls(urls);
    }
    return data;
}

std::optional<DraggedRows> ReadRowDrag(const QMimeData& data)
{
    const QByteArray bytes = data.data(QString::fromLatin1(kRowsType));
    std::vector<std::string> pieces;
    qsizetype start = 0;
    // Only pieces ended by a NUL are read, and bytes after the last NUL are dropped. A drag
    // without this type gives no bytes, no pieces, and so no value.
    for (qsizetype end; (end = bytes.indexOf('\0', start)) >= 0; start = end + 1)
        pieces.emplace_back(bytes.constData() + start, static_cast<std::size_t>(end - start));
    if (pieces.size() < 2 || (pieces[0] != "L" && pieces[0] != "R")) return std::nullopt;
    // Every piece after the folder is a name; a drag may carry none.
    DraggedRows rows{pieces[0] == "L", pieces[1], {pieces.begin() + 2, pieces.end()}};
    return rows;
}

std::vector<DraggedRows> DroppedLocalFiles(const QMimeData& data)
{
    std::vector<DraggedRows> groups;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        // Trailing separators are stripped so a dropped folder is split into its parent and its
        // own name, rather than giving an empty name.
        const std::string path = paths::WithoutTrailingSeparators(url.toLocalFile().toStdString());
        const std::string folder = paths::FolderOf(path);
        const std::string name = paths::FileNameOf(path);
        // A path with no parent folder or no name, such as the root, is skipped.
        if (name.empty() || folder.empty()) continue;
        // A linear search keeps the groups in the order their folders first appeared.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const DraggedRows& g) { return g.folder == folder; });
        if (group == groups.end()) group = groups.insert(groups.end(), DraggedRows{true, folder, {}});
        group->names.push_back(name);
    }
    return groups;
}
