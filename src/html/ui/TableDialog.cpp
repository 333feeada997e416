/*
 * Builds the modal table-size dialog: a rows field and a columns field in a form above the shared
 * OK and Cancel buttons. The caller runs it and, once it is accepted, reads Rows() and Columns().
 * Each of these parses its field's displayed text through authoring::TableCount rather than using
 * the spin box value.
 */
#include "html/ui/TableDialog.h"

#include "base/ui/DialogButtons.h"
#include "html/AuthoringMarkup.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox* CountField(QWidget* parent)
{
    // The range also bounds what can be typed, so no table can grow past
    // 20 × 20 cells.
    auto* field = new QSpinBox(parent);
    field->setRange(authoring::kTableMin, authoring::kTableMax);
    field->setValue(authoring::kTableMin);
    // With wrapping on, stepping up from kTableMax goes back to kTableMin, and stepping down from
    // kTableMin goes to kTableMax.
    field->setWrapping(true);
    field->setMinimumWidth(80);
    return field;
}
} // namespace

TableDialog::TableDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("表の挿入"));
    RowCount = CountField(this);
    ColumnCount = CountField(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("表の行数"), RowCount);
    form->addRow(QStringLiteral("表の列数"), ColumnCount);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

int TableDialog::Rows() const { return authoring::TableCount(RowCount->text().toStdString()); }
int TableDialog::Columns() const { return authoring::TableCount(ColumnCount->text().toStdString()); }
