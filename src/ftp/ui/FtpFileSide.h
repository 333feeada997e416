// One side of the FTP page: its path field, its two icon buttons (up, and
// browse on the local side or go on the remote side) and its file list in
// the four styles. Knows no session: the panel tells it what to show and
// hears what the user asked. Interface thread.
#pragma once
#include "ftp/FileRows.h"
#include "ftp/ui/FtpListView.h"

#include <QObject>
#include <QStyle>

#include <string>
#include <vector>

class CIconButton;
class FileListModel;
class QLineEdit;
class QPoint;
class QWidget;

class FtpFileSide : public QObject {
    Q_OBJECT
public:
    enum class Kind { Local, Remote };
    FtpFileSide(Kind kind, QWidget* page);
    // The page's small icon buttons: a standard icon, a pointing cursor, and
    // the tip as the tooltip and the accessible name.
    static CIconButton* MakeButton(QWidget* page, QStyle::StandardPixmap icon, const char* tip);

    // The folder shown in the path field (bytes; shown as UTF-8 or code page 932).
    void ShowFolder(const std::string& folder);
    // The path field's text as bytes (what the user typed is UTF-8).
    std::string TypedFolder() const;
    void Fill(std::vector<FileRow> rows);
    void Clear();
    std::vector<FileRow> SelectedRows() const;
    bool HasSelection() const;
    const std::vector<FileRow>& Rows() const;

    void SetStyle(ListStyle style) { list_->SetStyle(style); }
    void SetSort(SortState sort);
    // Enabled or not as a whole while a command runs; the list stays readable.
    void SetCommandsEnabled(bool enabled);
    // The user's column widths as stored ("w0,w1,..."); empty or unreadable:
    // the columns fit their contents after every fill instead.
    void SetColumnWidths(const std::string& text);
    std::string ColumnWidthsText() const;

    QLineEdit* Path;       // 1043 or 1044
    CIconButton* Up;       // 1048 or 1050
    CIconButton* Second;   // 1049 (browse) or 1051 (go)
    FtpListView* List() const { return list_; }
    bool IsLocal() const { return local_; }
    FileListModel* Model() const { return model_; }

signals:
    void UpClicked();
    void SecondClicked();
    void PathEntered();
    void RowActivated(int row);
    void ContextMenuAt(const QPoint& globalPos);
    void SortChanged(SortState sort);
    // The user changed a column's width.
    void ColumnsResized();

private:
    void FitColumns();

    bool local_ = false;
    bool userWidths_ = false;
    bool sizing_ = false; // our own width changes, not the user's
    FileListModel* model_;
    FtpListView* list_;
};
