// The queue list of the FTP page: the items with their state and progress,
// the speed and the time left of the running batch, and the buttons that
// retry the failed items and clear the finished ones. Interface thread only.
#pragma once
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeView;
class TransferQueueModel;

class TransferQueueView : public QWidget {
    Q_OBJECT
public:
    explicit TransferQueueView(TransferQueueModel& model, QWidget* parent = nullptr);

    // "1.5 MB/s  残り 0:42", or empty when nothing moves.
    void SetRate(const QString& text);
    QTreeView* List() const { return list_; }
    QPushButton* RetryButton() const { return retry_; }
    QPushButton* ClearButton() const { return clear_; }
    QLabel* RateLabel() const { return rate_; }

signals:
    void RetryRequested();
    void ClearRequested();

private:
    QTreeView* list_;
    QLabel* rate_;
    QPushButton* retry_;
    QPushButton* clear_;
};
