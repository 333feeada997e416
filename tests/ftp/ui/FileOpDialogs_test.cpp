// The file-operation dialogs on the offscreen platform: what each gives back
// for each button, the permission boxes and their octal field, the
// properties shown, and the desktop's trash taking or refusing an item.
#include "ftp/ui/FileOpDialogs.h"
#include "ftp/ui/LocalTrash.h"
#include "ftp/ui/PermissionDialog.h"
#include "ftp/ui/PropertiesDialog.h"

#include "ftp/FileOpTexts.h"
#include "ftp/Permissions.h"
#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/TestRows.h"
#include "support/ui/Shots.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds one '0' or '1' per box in the order of d.Boxes, so a case can check all nine at once; the
// cases show that order as read, write, execute for owner, then group, then other, so "-rw-r-----"
// gives "110100000".
std::string Checked(const PermissionDialog& d)
{
    std::string boxes;
    for (QCheckBox* b : d.Boxes) boxes += b->isChecked() ? '1' : '0';
    return boxes;
}

TEST(PermissionDialog, A640FileShows640AndOtherReadMakesIt644)
{
    // "-rw-r-----" is read as 0640, and the mode field is read-only, so the mode can change only
    // through the boxes.
    PermissionDialog dialog(QStringLiteral("index.html"), permissions::ModeFromAttributes("-rw-r-----"));
    SaveShot(&dialog, QStringLiteral("161-permissions-640"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("パーミッションの変更"));
    EXPECT_EQ(Checked(dialog), "110100000");
    EXPECT_EQ(dialog.ModeField->text(), QStringLiteral("640"));
    EXPECT_TRUE(dialog.ModeField->isReadOnly());
    // Index 6 is the read box of the third triple (other), so the click adds 0004: 0640 becomes
    // 0644 and the field follows at once.
    dialog.Boxes[6]->click();
    EXPECT_EQ(dialog.ModeField->text(), QStringLiteral("644"));
    SaveShot(&dialog, QStringLiteral("161-permissions-644"));
    dialog.accept();
    const ItemChoice choice = dialog.Choice();
    EXPECT_EQ(choice.answer, ItemAnswer::Ok);
    // The accepted mode is written in octal with no leading zero, before the file name.
    EXPECT_EQ(permissions::ChmodCommand(choice.mode, "index.html"), "SITE CHMOD 644 index.html");
}

// The nine boxes cannot hold setuid, setgid or sticky, yet the field shows them as a leading
// fourth digit and accept returns the mode exactly as read, so an untouched dialog never clears
// them.
TEST(PermissionDialog, AnUnchangedDialogGivesTheSpecialBitsBack)
{
    struct Case {
        const char* attributes;
        const char* boxes;
        const char* shown;
    };
    // A lower-case "t" is sticky with other execute (all boxes set, 1777), an upper-case "T" is
    // sticky without it (last box clear, 1776), and "S" is setuid without owner execute (third box
    // clear, 4644).
    const Case cases[] = {
        {"drwxrwxrwt", "111111111", "1777"},
        {"-rwSr--r--", "110100100", "4644"},
        {"drwxrwxrwT", "111111110", "1776"},
        {"", "000000000", "000"},
    };
    for (const Case& c : cases) {
        // Tags any failure in the loop with the attributes string, so the failing case can be told
        // apart.
        SCOPED_TRACE(c.attributes);
        const unsigned mode = permissions::ModeFromAttributes(c.attributes);
        PermissionDialog dialog(QStringLiteral("x"), mode);
        EXPECT_EQ(Checked(dialog), c.boxes);
        EXPECT_EQ(dialog.ModeField->text().toStdString(), c.shown);
        dialog.accept();
        EXPECT_EQ(dialog.Choice().mode, mode);
    }
    // A box toggled twice leaves the sticky bit where it was.
    PermissionDialog dialog(QStringLiteral("tmp"), 01777);
    // Clearing owner read takes 0400 off 01777, leaving 01377, and the sticky digit is still
    // shown.
    dialog.Boxes[0]->click();
    EXPECT_EQ(dialog.ModeField->text(), QStringLiteral("1377"));
    dialog.Boxes[0]->click();
    // The second click puts 0400 back, so Mode() is again 01777 and box changes leave the special
    // bits alone.
    EXPECT_EQ(dialog.Mode(), 01777u);
}

TEST(PermissionDialog, StopAllAndCancel)
{
    PermissionDialog stop(QStringLiteral("x"), 0644);
    stop.StopAll->click();
    EXPECT_EQ(stop.Choice().answer, ItemAnswer::StopAll);
    PermissionDialog cancel(QStringLiteral("x"), 0644);
    // A reject answers Skip rather than StopAll, so cancelling passes over only this item.
    cancel.reject();
    EXPECT_EQ(cancel.Choice().answer, ItemAnswer::Skip);
}

// The four ways out map to four answers: accept to Ok, reject to Skip, StopAll to StopAll and
// DeleteAll to AllWithoutAsking.
TEST(FileOpDialogs, DeleteQuestionButtons)
{
    DeleteItemDialog shown(QStringLiteral("index.html を削除しますか?"));
    SaveShot(&shown, QStringLiteral("162-delete"));
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("アイテム削除"));
    EXPECT_EQ(shown.Question->text(), QStringLiteral("index.html を削除しますか?"));
    EXPECT_EQ(shown.StopAll->text(), QStringLiteral("以降全て中止"));
    EXPECT_EQ(shown.DeleteAll->text(), QStringLiteral("以降確認ダイアログを出さずに全て削除"));

    DeleteItemDialog ok(QStringLiteral("a"));
    ok.accept();
    EXPECT_EQ(ok.Answer(), ItemAnswer::Ok);
    DeleteItemDialog cancel(QStringLiteral("a"));
    cancel.reject();
    EXPECT_EQ(cancel.Answer(), ItemAnswer::Skip);
    DeleteItemDialog stop(QStringLiteral("a"));
    stop.StopAll->click();
    EXPECT_EQ(stop.Answer(), ItemAnswer::StopAll);
    DeleteItemDialog all(QStringLiteral("a"));
    all.DeleteAll->click();
    EXPECT_EQ(all.Answer(), ItemAnswer::AllWithoutAsking);
}

TEST(FileOpDialogs, RenameGivesTheNewNameOrCancel)
{
    RenameDialog dialog(QString::fromUtf8(fileoptext::kRenameRemoteTitle), QStringLiteral("old name.html"));
    dialog.NewName->setText(QStringLiteral("新しい.html"));
    SaveShot(&dialog, QStringLiteral("163-rename"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("名前の変更(リモート)"));
    // Only NewName can be edited; the old name is shown for reference.
    EXPECT_TRUE(dialog.OldName->isReadOnly());
    EXPECT_EQ(dialog.OldName->text(), QStringLiteral("old name.html"));
    dialog.accept();
    EXPECT_EQ(dialog.Choice().answer, ItemAnswer::Ok);
    EXPECT_EQ(dialog.Choice().name, "新しい.html");

    RenameDialog empty(QStringLiteral("t"), QStringLiteral("a"));
    // Accepting with no new name set answers Skip, not Ok.
    empty.accept();
    EXPECT_EQ(empty.Choice().answer, ItemAnswer::Skip);
    RenameDialog stop(QStringLiteral("t"), QStringLiteral("a"));
    stop.NewName->setText(QStringLiteral("b"));
    // StopAll wins over a typed name.
    stop.StopAll->click();
    EXPECT_EQ(stop.Choice().answer, ItemAnswer::StopAll);
}

TEST(FileOpDialogs, FolderNameIsEmptyOnCancel)
{
    FolderNameDialog dialog(QString::fromUtf8(fileoptext::kMakeDirLocalTitle));
    dialog.NameField->setText(QStringLiteral("images"));
    SaveShot(&dialog, QStringLiteral("160-make-folder"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ディレクトリ作成(ローカル)"));
    dialog.accept();
    EXPECT_EQ(dialog.Name(), "images");
    FolderNameDialog cancelled(QStringLiteral("t"));
    cancelled.NameField->setText(QStringLiteral("x"));
    // After a reject Name() is false even though text was typed, so a cancel never yields a folder
    // name; after accept it holds the typed text.
    cancelled.reject();
    EXPECT_FALSE(cancelled.Name());
}

TEST(PropertiesDialog, ShowsPathSizeDatesAndPermissions)
{
    TempFolder temp;
    const std::string path = temp.File("my page.html");
    // 2048 bytes and an explicit chmod give the size and permission rows known values whatever the
    // umask was.
    WriteFileBytes(path, std::string(2048, 'x'));
    ::chmod(path.c_str(), 0640);
    const auto properties = localops::ReadProperties(path);
    ASSERT_TRUE(properties);
    PropertiesDialog dialog(*properties);
    SaveShot(&dialog, QStringLiteral("properties"));
    EXPECT_EQ(dialog.Value(QStringLiteral("場所")).toStdString(), path);
    // The size is shown with a thousands separator, 2048 becoming "2,048 バイト".
    EXPECT_EQ(dialog.Value(QStringLiteral("サイズ")), QStringLiteral("2,048 バイト"));
    // The mode is shown in ls form and, in brackets, in octal.
    EXPECT_EQ(dialog.Value(QStringLiteral("パーミッション")), QStringLiteral("-rw-r----- (640)"));
    // The date is compared with the one read from disk, not a fixed time, because the file was
    // only just written.
    EXPECT_EQ(dialog.Value(QStringLiteral("更新日時")).toStdString(), properties->modified);
}

TEST(PropertiesDialog, OneDialogPerRowAndAMessageForAGoneItem)
{
    TempFolder temp;
    WriteFileBytes(temp.File("a.html"), "a");
    ::mkdir(temp.File("img").c_str(), 0755);
    ScriptedPrompt prompt;
    std::vector<QString> shown;
    // The callback stands in for running each dialog modally: it records the kind row and answers
    // Accepted so the next row is shown.
    ShowLocalProperties(temp.Path(), {TestRow("a.html"), TestRow("gone.html"), TestRow("img", true)}, prompt, nullptr,
                        [&](QDialog& d) {
                            shown.push_back(static_cast<PropertiesDialog&>(d).Value(QStringLiteral("種類")));
                            return int(QDialog::Accepted);
                        });
    // Two dialogs, in row order, for the file and the folder; the missing row gets none.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("ファイル"), QStringLiteral("フォルダ")}));
    ASSERT_EQ(prompt.Messages().size(), 1u);
    // Instead the missing item gets exactly one message, and it names the item's full path.
    EXPECT_NE(prompt.Messages()[0].find(temp.File("gone.html")), std::string::npos);
}

// The trash lives under the data folder of a home inside the temp folder,
// so the test never touches the real one.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables are saved before HOME is pointed at the temp folder, and TearDown
        // restores them.
        savedHome_ = qgetenv("HOME");
        savedData_ = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QByteArray::fromStdString(temp.Path()));
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome_);
        // An unset variable reads back as a null QByteArray, so it is unset again rather than left
        // set.
        if (savedData_.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", savedData_);
    }
    // A fresh folder per test, used as HOME and as the place for the data folder.
    TempFolder temp;

private:
    QByteArray savedHome_, savedData_;
};

// The data folder does not exist yet, as on a fresh account.
TEST_F(TrashTest, AnItemGoesToTheTrashNotAway)
{
    // The data path points into the temp folder but is not made, so MoveToTrash has to create the
    // trash folders itself.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(temp.File("data")));
    ::mkdir(temp.File("site").c_str(), 0755);
    WriteFileBytes(temp.File("site/a b.html"), "page");
    std::string why;
    ASSERT_TRUE(MoveToTrash(temp.File("site/a b.html"), why)) << why;
    // A non-zero result from access means the original path is gone.
    EXPECT_NE(::access(temp.File("site/a b.html").c_str(), F_OK), 0);
    // The item keeps its name, space included, under Trash/files of the data folder.
    EXPECT_EQ(ReadFileBytes(temp.File("data/Trash/files/a b.html")), "page");
}

// No trash can be made (its folder's place is taken by a file): the item is
// reported and stays where it was; it is never deleted for good instead, nor
// left where Qt put it when it found no trash (under the working folder).
TEST_F(TrashTest, AnItemTheTrashRefusesStays)
{
    // A plain file takes the data folder's path, so no Trash folder can be created beneath it.
    WriteFileBytes(temp.File("data"), "not a folder");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(temp.File("data")));
    WriteFileBytes(temp.File("keep.html"), "page");
    ::mkdir(temp.File("work").c_str(), 0755);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // Working in an empty folder makes anything left relative to the working folder show up under
    // work.
    ASSERT_EQ(::chdir(temp.File("work").c_str()), 0);
    std::string why;
    const bool moved = MoveToTrash(temp.File("keep.html"), why);
    // The working folder is restored before any expectation, so a failure cannot leave the process
    // inside the temp folder.
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadFileBytes(temp.File("keep.html")), "page");
    // Neither a files nor an info folder was made under the working folder.
    EXPECT_NE(::access(temp.File("work/files").c_str(), F_OK), 0);
    EXPECT_NE(::access(temp.File("work/info").c_str(), F_OK), 0);
}

} // namespace
