// "サイトへ公開": the plan of a publish before anything moves, one row per
// file with a box: new files, changed files, files deleted locally (removed
// on the server only when ticked), and files the server changed since the
// last publish, marked with a warning and unticked. "公開" gives the plan
// back with the boxes as the user left them. Interface thread only.
#pragma once
#include "ftp/PublishPlan.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

class PublishDialog : public QDialog {
    Q_OBJECT
public:
    PublishDialog(PublishPlan plan, const QString& localRoot, const QString& remoteRoot, QWidget* parent = nullptr);

    // The plan with the ticks of the list.
    PublishPlan Plan() const;

    QTreeWidget* Items;
    QLabel* Summary;
    QPushButton* Publish; // "公開"
    QPushButton* Cancel;  // "ｷｬﾝｾﾙ"

private:
    void UpdateSummary();

    PublishPlan plan_;
};
