// The program's dialogs read as on a Japanese desktop whatever the locale:
// message lines stay whole, and the file dialogs show Japanese dates, sizes
// and folder types in columns as wide as their contents.
#include "base/ui/FileDialogLook.h"
#include "base/ui/QtPrompt.h"
#include "editor/ui/EditorSettingsDialog.h"
#include "support/TempFolder.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Runs the event loop in 20 ms slices until `done` returns true or `ms` (5000 by default) runs
// out. It does not report which one happened, so each caller checks the state itself afterwards.
void WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

// QtPrompt builds the box, and one round of events lets its layout settle. Qt's message label is
// then found by its object name; without it the test stops at the ASSERT.
TEST(Dialogs, AMessageBreaksOnlyWhereItsTextDoes)
{
    // The message after the editor settings' OK: two lines, the second one
    // longer than Qt's wrapping width, which used to split "下さい".
    std::unique_ptr<QMessageBox> box = QtPrompt::BuildMessageBox(kEditorSettingsStoredMessage, PromptIcon::Information, nullptr);
    box->show();
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // As tall as the two lines laid out without any wrapping.
    QLabel unwrapped(QString::fromUtf8(kEditorSettingsStoredMessage));
    unwrapped.setFont(label->font());
    EXPECT_EQ(label->height(), unwrapped.sizeHint().height());
    EXPECT_GE(label->width(), unwrapped.sizeHint().width());
    EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    box->close();
}

TEST(Dialogs, AShortMessageLeavesRoomForTheWholeTitle)
{
    std::unique_ptr<QMessageBox> box = QtPrompt::BuildMessageBox("登録しました。", PromptIcon::Information, nullptr);
    box->show();
    QApplication::processEvents();
    // The title's width is measured with the font the MDI title bar uses. The box must be at least
    // 150 pixels wider than that text.
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box->windowTitle());
    EXPECT_GE(box->width(), title + 150);
    box->close();
}

TEST(Dialogs, FileColumnsReadInJapanese)
{
    // Below 1024 the exact count is shown with a thousands comma and "バイト". From 1024 up the size
    // is scaled with one decimal, e.g. 12*1024+300 = 12588 bytes, 12588/1024 ≈ 12.29, shown as
    // "12.3 KB". The 300 GB case shows no decimal.
    struct Case {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 バイト"},     {448, "448 バイト"},      {1023, "1,023 バイト"},
                 {1024, "1.0 KB"},    {12 * 1024 + 300, "12.3 KB"}, {5 * 1024 * 1024, "5.0 MB"},
                 {300LL * 1024 * 1024 * 1024, "300 GB"}};
    for (const Case& c : sizes) EXPECT_EQ(filedialoglook::SizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    // The date is year/month/day, then the hour unpadded and minutes padded. An invalid QDateTime
    // gives an empty string, not a placeholder.
    const QDateTime time(QDate(2026, 12, 13), QTime(5, 38), Qt::LocalTime);
    EXPECT_EQ(filedialoglook::DateText(time), QStringLiteral("2026/12/13 5:38"));
    EXPECT_EQ(filedialoglook::DateText(QDateTime()), QString());
}

TEST(Dialogs, TheFileDialogShowsJapaneseColumnsSizedToTheirContents)
{
    TempFolder dir;
    // A 448-byte file and a subfolder give the view one row of each kind, so the size, type and
    // date columns can be read for both.
    WriteFileBytes(dir.File("page.html"), std::string(448, 'x'));
    ASSERT_EQ(::mkdir(dir.File("images").c_str(), 0755), 0);
    QFileDialog dialog(nullptr, QStringLiteral("開く"), QString::fromStdString(dir.Path()));
    filedialoglook::Prepare(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // Scans the root index's children for an exact match in the name column and returns -1 when
    // there is none.
    auto row = [&](const QString& name) {
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            if (model->index(r, 0, view->rootIndex()).data().toString() == name) return r;
        return -1;
    };
    // The dialog's model lists the folder asynchronously, so the rows may not exist right after
    // show().
    WaitFor([&] { return row(QStringLiteral("page.html")) >= 0 && row(QStringLiteral("images")) >= 0; });
    const int file = row(QStringLiteral("page.html"));
    const int folder = row(QStringLiteral("images"));
    ASSERT_GE(file, 0);
    ASSERT_GE(folder, 0);
    auto cell = [&](int r, int column) { return model->index(r, column, view->rootIndex()).data().toString(); };
    EXPECT_EQ(cell(file, 1), QStringLiteral("448 バイト"));
    EXPECT_EQ(cell(folder, 2), QStringLiteral("フォルダー"));
    // A folder gets no size text at all.
    EXPECT_EQ(cell(folder, 1), QString());
    // The file was written moments ago, so its date text must begin with the current year and a
    // slash.
    EXPECT_TRUE(cell(file, 3).startsWith(QString::number(QDate::currentDate().year()) + QLatin1Char('/')))
        << cell(file, 3).toStdString();
    // No cut texts ("448…tes"): each column is at least as wide as its texts.
    WaitFor([&] { return view->header()->sectionSize(1) >= view->fontMetrics().horizontalAdvance(cell(file, 1)); });
    for (int column : {1, 2, 3})
        EXPECT_GE(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(cell(file, column)))
            << "column " << column;
    dialog.close();
}
