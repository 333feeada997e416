/*
 * Runs a character-code and line-end conversion over the pages of one folder, either as a preview
 * or for real, on a worker thread while the window stays usable. Start snapshots the page list and
 * the target, resets the counters and starts the thread. The thread runs each page and posts
 * through handOver_ a row per page, a coalesced progress update and a final Finish, so widget
 * changes happen on the interface thread. Stop raises cancel_ and joins; it runs before each new
 * start and in the destructor, so the destructor waits for the thread.
 */
#include "editor/ui/SiteConvertDialog.h"

#include "base/Prompt.h"
#include "base/ui/HandOver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Target codes in the order of the save-code menu.
constexpr struct {
    const char* text;
    int code;
} kCodes[] = {{"UTF-8", kCodeUnicode}, {"Shift_JIS", kCodeSjis}, {"EUC-JP", kCodeEuc}, {"ISO-2022-JP (JIS)", kCodeJis}};

// The entries follow the LineEnd combo box rows that ChosenTarget indexes; -1 goes with the first
// entry, which keeps the line ends as they are.
constexpr struct {
    const char* text;
    int lineBreak;
} kLineEnds[] = {{"そのまま", -1}, {"CR+LF", kBreakCrLf}, {"LF", kBreakLf}, {"CR", kBreakCr}};

// Decodes the full byte length, so a string holding NUL bytes is not cut short.
QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

} // namespace

SiteConvertDialog::SiteConvertDialog(Prompt& prompt, const std::string& folder, QWidget* parent)
    : QDialog(parent), prompt_(prompt), handOver_(new HandOver(this))
{
    setWindowTitle(QStringLiteral("サイトの文字コード変換"));
    Folder = new QLineEdit(FromUtf8(folder), this);
    Browse = new QPushButton(QStringLiteral("参照..."), this);
    Code = new QComboBox(this);
    for (const auto& c : kCodes) Code->addItem(QString::fromUtf8(c.text));
    LineEnd = new QComboBox(this);
    for (const auto& l : kLineEnds) LineEnd->addItem(QString::fromUtf8(l.text));
    PreviewButton = new QPushButton(QStringLiteral("プレビュー(&P)"), this);
    ConvertButton = new QPushButton(QStringLiteral("変換(&C)"), this);
    List = new QTreeWidget(this);
    List->setColumnCount(3);
    List->setHeaderLabels({QStringLiteral("ファイル"), QStringLiteral("現在のコード"), QStringLiteral("結果")});
    List->setRootIsDecorated(false);
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Progress = new QProgressBar(this);
    Summary = new QLabel(this);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("フォルダ:"), this), 0, 0);
    grid->addWidget(Folder, 0, 1, 1, 3);
    grid->addWidget(Browse, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("変換先の文字コード:"), this), 1, 0);
    grid->addWidget(Code, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("改行コード:"), this), 1, 2);
    grid->addWidget(LineEnd, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PreviewButton);
    buttons->addWidget(ConvertButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(List, 1);
    layout->addWidget(Progress);
    layout->addWidget(Summary);
    layout->addWidget(close);
    resize(720, 480);

    connect(Browse, &QPushButton::clicked, this, [this] {
        if (auto chosen = prompt_.ChooseFolder("変換するフォルダ", Folder->text().toStdString()))
            Folder->setText(FromUtf8(*chosen));
    });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { Start(true); });
    connect(ConvertButton, &QPushButton::clicked, this, [this] {
        // Only the real conversion asks for confirmation; the preview starts directly.
        if (prompt_.YesNo("フォルダ内のページを「" + Code->currentText().toStdString() + "」に変換します。よろしいですか？"))
            Start(false);
    });
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SiteConvertDialog::~SiteConvertDialog() { Stop(); }

siteconvert::Target SiteConvertDialog::ChosenTarget() const
{
    siteconvert::Target t;
    // currentIndex is -1 when a combo box has no current item; the max keeps the table index in
    // range.
    t.code = kCodes[std::max(0, Code->currentIndex())].code;
    t.lineBreak = kLineEnds[std::max(0, LineEnd->currentIndex())].lineBreak;
    return t;
}

void SiteConvertDialog::Stop()
{
    cancel_ = true;
    // cancel_ is checked only between pages, so the join waits for the current page to finish.
    if (worker_.joinable()) worker_.join();
    // Reset so the next run is not cancelled at its first page.
    cancel_ = false;
}

void SiteConvertDialog::Start(bool dryRun)
{
    Stop();
    List->clear();
    std::vector<std::string> missing;
    // A snapshot for the worker: it touches no widget.
    const std::vector<std::string> pages = siteconvert::CollectPages({Folder->text().toStdString()}, missing);
    if (!missing.empty()) {
        prompt_.Message(missing.front() + "\nが見つかりません。", PromptIcon::Warning);
        return;
    }
    const siteconvert::Target target = ChosenTarget();
    total_ = static_cast<int>(pages.size());
    done_ = 0;
    refused_ = changed_ = 0;
    finished_ = false;
    // A range of at least 1, because a 0..0 range would turn the bar into a busy indicator for an
    // empty folder.
    Progress->setRange(0, std::max(1, total_));
    Progress->setValue(0);
    // Both buttons stay disabled while the thread runs; Finish enables them again.
    PreviewButton->setEnabled(false);
    ConvertButton->setEnabled(false);
    Summary->setText(dryRun ? QStringLiteral("調べています...") : QStringLiteral("変換しています..."));
    // The pages and the target are captured by value, so the thread never reads a widget.
    worker_ = std::thread([this, pages, target, dryRun] {
        for (const std::string& page : pages) {
            if (cancel_) break;
            siteconvert::PageRun run = siteconvert::RunPage(page, target, dryRun, kNkfFull);
            ++done_;
            // Each page's result is moved into the posted call, and AddRow updates the counts and
            // the list on the interface thread.
            handOver_->Post([this, run = std::move(run), dryRun] { AddRow(run, dryRun); });
            // Only one progress update waits at a time: exchange returns true while one is queued.
            // For example, if 100 pages finish before the interface thread runs, they post one
            // update, which shows done_ as it is at that moment.
            if (!progressQueued_.exchange(true)) handOver_->Post([this] { ShowProgress(); });
        }
        handOver_->Post([this, dryRun] { Finish(dryRun); });
    });
}

void SiteConvertDialog::AddRow(const siteconvert::PageRun& run, bool dryRun)
{
    const siteconvert::PagePlan& plan = run.plan;
    QString result;
    switch (plan.outcome) {
    case siteconvert::Outcome::Unchanged: result = QStringLiteral("変更なし"); break;
    case siteconvert::Outcome::Converted:
        ++changed_;
        result = dryRun ? QStringLiteral("変換します") : QStringLiteral("変換しました");
        break;
    case siteconvert::Outcome::Refused:
        ++refused_;
        // A run error takes precedence over the plan's reason.
        result = QStringLiteral("変換できません: ") + FromUtf8(run.error.empty() ? plan.reason : run.error);
        break;
    }
    QString path = FromUtf8(run.path);
    const QString folder = Folder->text();
    // Shows the path relative to the folder: "/site/a/b.html" under "/site" becomes "a/b.html".
    if (path.startsWith(folder)) path = path.mid(folder.size());
    if (path.startsWith('/')) path.remove(0, 1);
    auto* item = new QTreeWidgetItem(List, {path,
                                            FromUtf8(plan.from.code + " " + plan.from.lineEnd),
                                            result});
    item->setToolTip(2, result); // a refusal lists every place; the column shows its start
    if (plan.outcome == siteconvert::Outcome::Refused) item->setForeground(2, QColor(0xC0, 0, 0));
}

void SiteConvertDialog::ShowProgress()
{
    // The flag is cleared before done_ is read, so a page finished after this read queues another
    // update.
    progressQueued_ = false;
    Progress->setValue(done_);
}

void SiteConvertDialog::Finish(bool dryRun)
{
    // Finish is the thread's last posted call; joining here releases the finished thread.
    if (worker_.joinable()) worker_.join();
    finished_ = true;
    Progress->setValue(done_);
    PreviewButton->setEnabled(true);
    ConvertButton->setEnabled(true);
    // The counts come from the AddRow calls, so after a cancel they cover only the pages that ran,
    // while total_ is still the full page count.
    Summary->setText(QStringLiteral("%1 ページ: %2 %3 ページ、変換できない %4 ページ")
                         .arg(total_)
                         .arg(dryRun ? QStringLiteral("変換する") : QStringLiteral("変換した"))
                         .arg(changed_)
                         .arg(refused_));
}
