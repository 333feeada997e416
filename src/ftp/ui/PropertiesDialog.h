// The properties of one local item: path, kind, size, dates, permissions,
// owner and group, read once when the dialog opens. Interface thread.
#pragma once
#include "ftp/LocalFileOps.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class Prompt;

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

// The FTP page's "show properties" (32959): one dialog per selected local
// row, in list order, run by `exec`; an item that cannot be read is reported
// through the prompt ("プロパティを取得できません" with the reason).
void ShowLocalProperties(const std::string& folder, const std::vector<FileRow>& rows, Prompt& prompt,
                         QWidget* parent, const std::function<int(QDialog&)>& exec);
