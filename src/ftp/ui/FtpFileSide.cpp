#include "ftp/ui/FtpFileSide.h"

#include "controls/ui/IconButton.h"
#include "ftp/ui/FileListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QListView>
#include <QStyle>
#include <QTreeView>

CIconButton* FtpFileSide::MakeButton(QWidget* page, QStyle::StandardPixmap icon, const char* tip)
{
    auto* button = new CIconButton(page);
    button->SetIcons(QApplication::style()->standardIcon(icon).pixmap(16, 16));
    button->SetHoverCursor(QCursor(Qt::PointingHandCursor));
    button->SetTipText(QString::fromUtf8(tip));
    button->setAccessibleName(QString::fromUtf8(tip)); // an icon alone says nothing to a screen reader
    return button;
}

FtpFileSide::FtpFileSide(Kind kind, QWidget* page) : QObject(page)
{
    const bool local = kind == Kind::Local;
    Path = new QLineEdit(page);
    Up = MakeButton(page, QStyle::SP_FileDialogToParent, "上へ");
    Second = local ? MakeButton(page, QStyle::SP_DirOpenIcon, "参照") : MakeButton(page, QStyle::SP_ArrowForward, "移動");
    model_ = new FileListModel(local ? kLocalColumnCount : kRemoteColumnCount, this);
    list_ = new FtpListView(*model_, page);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(list_->Details()),
                                    static_cast<QAbstractItemView*>(list_->Icons())}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { emit ContextMenuAt(view->viewport()->mapToGlobal(at)); });
    }
    connect(Up, &QAbstractButton::clicked, this, &FtpFileSide::UpClicked);
    connect(Second, &QAbstractButton::clicked, this, &FtpFileSide::SecondClicked);
    connect(Path, &QLineEdit::returnPressed, this, &FtpFileSide::PathEntered);
    connect(list_, &FtpListView::RowActivated, this, &FtpFileSide::RowActivated);
    connect(list_, &FtpListView::SortChanged, this, &FtpFileSide::SortChanged);
}

void FtpFileSide::ShowFolder(const std::string& folder) { Path->setText(QString::fromStdString(ShownName(folder))); }

std::string FtpFileSide::TypedFolder() const { return Path->text().trimmed().toStdString(); }

void FtpFileSide::Fill(std::vector<FileRow> rows) { list_->Fill(std::move(rows)); }

void FtpFileSide::Clear() { list_->Fill({}); }

std::vector<FileRow> FtpFileSide::SelectedRows() const { return list_->SelectedRows(); }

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
    const int width = details->viewport()->width() / 3;
    for (int column = 0; column < model_->columnCount(); ++column) details->setColumnWidth(column, width);
}
