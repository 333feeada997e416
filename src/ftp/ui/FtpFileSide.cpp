/*
 * Builds one side of the FTP page: the path field, two icon buttons and a file list whose two
 * views share the model and its drag, drop and context-menu settings. Clicks, Enter in the path
 * field, activations and sort changes are passed on as the side's own signals. Column widths have
 * two modes kept in userWidths_: fitted to the contents after every fill, or the user's widths,
 * stored and restored as text. sizing_ is raised around the side's own resizes so that only the
 * user's resizes switch to user widths.
 */
#include "ftp/ui/FtpFileSide.h"

#include "base/Paths.h"
#include "controls/ui/IconButton.h"
#include "ftp/ui/FileListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>

CIconButton* FtpFileSide::MakeButton(QWidget* page, QStyle::StandardPixmap icon, const char* tip)
{
    // The style's standard icon becomes a 16x16 pixmap.
    return MakeIconButton(page, QApplication::style()->standardIcon(icon).pixmap(16, 16), QString::fromUtf8(tip));
}

FtpFileSide::FtpFileSide(Kind kind, QWidget* page) : QObject(page)
{
    const bool local = kind == Kind::Local;
    local_ = local;
    Path = new QLineEdit(page);
    Up = MakeButton(page, QStyle::SP_FileDialogToParent, "上へ");
    // The local side's second button browses for a folder; the remote side's moves to the typed
    // path.
    Second = local ? MakeButton(page, QStyle::SP_DirOpenIcon, "参照") : MakeButton(page, QStyle::SP_ArrowForward, "移動");
    // The model is made with the local or the remote column count.
    model_ = new FileListModel(local ? kLocalColumnCount : kRemoteColumnCount, this);
    list_ = new FtpListView(*model_, page);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->Details()),
                                    static_cast<QAbstractItemView*>(list_->Icons())}) {
        // Rows drag out as copies; what a drop brings is the panel's to judge.
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setDefaultDropAction(Qt::CopyAction);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The lambda captures the view, so the point is mapped through the viewport that was
        // clicked, in whichever style is showing.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) {
                    // On empty space the menu is about the folder, not the selection.
                    if (!view->indexAt(at).isValid()) view->clearSelection();
                    emit ContextMenuAt(view->viewport()->mapToGlobal(at));
                });
    }
    connect(Up, &QAbstractButton::clicked, this, &FtpFileSide::UpClicked);
    connect(Second, &QAbstractButton::clicked, this, &FtpFileSide::SecondClicked);
    connect(Path, &QLineEdit::returnPressed, this, &FtpFileSide::PathEntered);
    connect(list_, &FtpListView::RowActivated, this, &FtpFileSide::RowActivated);
    connect(list_, &FtpListView::SortChanged, this, &FtpFileSide::SortChanged);
    // Without stretching, a width the user sets is the width the list keeps.
    list_->Details()->header()->setStretchLastSection(false);
    // Resizes made by FitColumns or SetColumnWidths are skipped. Any other resize switches the
    // side to user widths, so later fills keep them, and ColumnsResized lets the panel store them.
    connect(list_->Details()->header(), &QHeaderView::sectionResized, this, [this] {
        if (sizing_) return;
        userWidths_ = true;
        emit ColumnsResized();
    });
}

void FtpFileSide::ShowFolder(const std::string& folder)
{
    Path->setText(QString::fromStdString(ShownName(folder)));
    // The model records which side and which folder its rows came from, for the drags it starts.
    model_->SetDragOrigin(local_, folder);
}

std::string FtpFileSide::TypedFolder() const { return Path->text().trimmed().toStdString(); }

void FtpFileSide::Fill(std::vector<FileRow> rows)
{
    list_->Fill(std::move(rows));
    // Once the user has set widths, a new folder's rows do not refit the columns.
    if (!userWidths_) FitColumns();
}

// Clearing keeps the column-width mode as it is.
void FtpFileSide::Clear() { list_->Fill({}); }

std::vector<FileRow> FtpFileSide::SelectedRows() const { return list_->SelectedRows(); }

// The details view's selection model is also the icon view's, so this answers in every list style.
bool FtpFileSide::HasSelection() const { return list_->Details()->selectionModel()->hasSelection(); }

const std::vector<FileRow>& FtpFileSide::Rows() const { return model_->Rows(); }

void FtpFileSide::SetSort(SortState sort) { list_->SetSort(sort); }

void FtpFileSide::SetCommandsEnabled(bool enabled)
{
    Path->setReadOnly(!enabled);
    Up->setEnabled(enabled);
    Second->setEnabled(enabled);
}

void FtpFileSide::FitColumns()
{
    QTreeView* details = list_->Details();
    // Raised so the sectionResized handler does not mistake the fitting for a change by the user.
    sizing_ = true;
    // A long name takes at most half the list, so the date stays in sight.
    const int nameLimit = std::max(120, details->viewport()->width() / 2);
    for (int column = 0; column < model_->columnCount(); ++column) {
        details->resizeColumnToContents(column);
        // The name column gets 8 pixels of padding before the cap: a 350-pixel content width in a
        // 600-pixel viewport ends at min(358, 300) = 300.
        if (column == kColName) details->setColumnWidth(column, std::min(details->columnWidth(column) + 8, nameLimit));
    }
    sizing_ = false;
}

void FtpFileSide::SetColumnWidths(const std::string& text)
{
    std::vector<int> widths;
    // Each piece is read with atoi, so "200, 80,abc,0,150" keeps 200, 80 and 150. Pieces that are
    // zero, negative, unreadable or 10000 and over are dropped.
    for (const std::string& piece : paths::SplitTrimmed(text, ',')) {
        const int width = std::atoi(piece.c_str());
        if (width > 0 && width < 10000) widths.push_back(width);
    }
    // With no usable width, the side falls back to fitting and refits now.
    userWidths_ = !widths.empty();
    if (!userWidths_) {
        FitColumns();
        return;
    }
    sizing_ = true;
    // Widths past the model's column count are ignored, and columns past the list of widths keep
    // their current width.
    for (std::size_t c = 0; c < widths.size() && static_cast<int>(c) < model_->columnCount(); ++c)
        list_->Details()->setColumnWidth(static_cast<int>(c), widths[c]);
    sizing_ = false;
}

std::string FtpFileSide::ColumnWidthsText() const
{
    std::string text;
    // Gives "w0,w1,..." (for example "300,80,120"), the form SetColumnWidths reads back.
    for (int column = 0; column < model_->columnCount(); ++column)
        text += (column ? "," : "") + std::to_string(list_->Details()->columnWidth(column));
    return text;
}
