// The site converter of the ツール menu: a folder, the target code and line
// end, a preview list of what each page would become, and the conversion
// with a progress bar. The pages are planned and written on one worker
// thread; the list and the bar are filled on the interface thread from
// queued calls, the bar at most once per pass of the event loop. Closing the
// dialog stops the worker after its current page and joins it.
#pragma once
#include "editor/SiteConvert.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class Prompt;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class HandOver;

class SiteConvertDialog : public QDialog {
    Q_OBJECT
public:
    SiteConvertDialog(Prompt& prompt, const std::string& folder, QWidget* parent = nullptr);
    ~SiteConvertDialog() override;

    QLineEdit* Folder;
    QPushButton* Browse;
    QComboBox* Code;
    QComboBox* LineEnd;
    QPushButton* PreviewButton;
    QPushButton* ConvertButton;
    QTreeWidget* List;
    QProgressBar* Progress;
    QLabel* Summary;

    siteconvert::Target ChosenTarget() const;
    // Plans (`dryRun`) or converts every page of the folder on the worker.
    void Start(bool dryRun);
    // The last run has ended and its rows are in the list.
    bool Finished() const { return finished_; }

private:
    void Stop();
    void AddRow(const siteconvert::PageRun& run, bool dryRun);
    void ShowProgress();
    void Finish(bool dryRun);

    Prompt& prompt_;
    HandOver* handOver_; // a child; the worker's rows and progress reach the dialog through it
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> done_{0};
    std::atomic<bool> progressQueued_{false};
    bool finished_ = true;
    int total_ = 0;
    int refused_ = 0;
    int changed_ = 0;
};
