// The properties of one local item: path, kind, size, dates, permissions,
// owner and group, read once when the dialog opens. Interface thread.
#pragma once
#include "ftp/LocalFileOps.h"

#include <QDialog>

class QFormLayout;

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(const localops::Properties& properties, QWidget* parent = nullptr);

    // The value shown in row `label` (for tests); empty when there is none.
    QString Value(const QString& label) const;

private:
    QFormLayout* form_;
};
