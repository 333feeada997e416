// The table dialog ("表の挿入"): the numbers of rows and columns, each 1 to
// 20 by its arrows (wrapping at the ends) or typed. Rows() and Columns() are
// the fields' texts read by authoring::TableCount: 0 means "insert nothing".
//
// Modal, created per command; interface thread only.
#pragma once
#include <QDialog>

class QSpinBox;

class TableDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableDialog(QWidget* parent = nullptr);

    int Rows() const;
    int Columns() const;

    QSpinBox* RowCount = nullptr;
    QSpinBox* ColumnCount = nullptr;
};
