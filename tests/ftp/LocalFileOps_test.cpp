// The local list's operations on a temp folder with a scripted prompt:
// make folder, rename that never replaces, delete through a trash that may
// refuse, the editor's path list and the properties.
#include "ftp/LocalFileOps.h"

#include "ftp/FileOpTexts.h"
#include "support/ScriptedPrompt.h"
#include "support/TempFolder.h"
#include "support/ftp/TestRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// stat follows links, so a link to a folder also counts as one.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(LocalFileOps, MakeFolderMakesItOrSaysWhyNot)
{
    TempFolder temp;
    WriteFileBytes(temp.File("taken"), "x");
    ScriptedPrompt prompt;
    // MakeFolder takes one scripted name per call. "taken" exists as a file, "a/b" holds a slash,
    // and ".." is refused; each of these three gives one message. An empty name and no answer at
    // all end quietly.
    prompt.folderNames = {"新しい フォルダ", "taken", "a/b", "..", std::string(), std::nullopt};
    EXPECT_TRUE(localops::MakeFolder(prompt, temp.Path()));
    EXPECT_TRUE(IsFolder(temp.File("新しい フォルダ")));
    // A failure used to end the command without a word.
    EXPECT_FALSE(localops::MakeFolder(prompt, temp.Path()));
    EXPECT_FALSE(localops::MakeFolder(prompt, temp.Path()));
    EXPECT_FALSE(localops::MakeFolder(prompt, temp.Path()));
    // Refusing "a/b" must not leave its first part behind.
    EXPECT_FALSE(IsFolder(temp.File("a")));
    EXPECT_FALSE(localops::MakeFolder(prompt, temp.Path())); // empty name: cancel
    EXPECT_FALSE(localops::MakeFolder(prompt, temp.Path()));
    const std::vector<std::string> messages = prompt.Messages();
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& m : messages) EXPECT_THAT(m, HasSubstr(fileoptext::kMakeDirFailed));
    EXPECT_EQ(prompt.asked[0].text, "ディレクトリ作成(ローカル)");
}

TEST(LocalFileOps, MakeFolderInAMissingFolderReportsTheReason)
{
    TempFolder temp;
    ScriptedPrompt prompt;
    prompt.folderNames = {"x"};
    // The parent folder does not exist, so the single message must hold more than the fixed
    // failure text: a reason follows it.
    EXPECT_FALSE(localops::MakeFolder(prompt, temp.File("missing/")));
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_GT(prompt.Messages()[0].size(), std::string(fileoptext::kMakeDirFailed).size() + 1);
}

struct RenameCase {
    const char* newName;
    const char* message; // nullptr: renamed
};

TEST(LocalFileOps, RenameRefusesAnExistingNameAndAnyPath)
{
    // New names that are already taken get kSameName, whether they name a file or a folder. Names
    // with a slash or "..", which would move the file elsewhere, get kRenameFailed.
    const RenameCase cases[] = {
        {"b.txt", fileoptext::kSameName},
        {"sub", fileoptext::kSameName},
        {"sub/a.txt", fileoptext::kRenameFailed}, // would move it into sub
        {"../a.txt", fileoptext::kRenameFailed},
        {"..", fileoptext::kRenameFailed},
        {"c d.txt", nullptr},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.newName);
        // A fresh folder for each case, so one rename cannot affect the next.
        TempFolder temp;
        WriteFileBytes(temp.File("a.txt"), "A");
        WriteFileBytes(temp.File("b.txt"), "B");
        ::mkdir(temp.File("sub").c_str(), 0755);
        ScriptedPrompt prompt;
        prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, c.newName, 0}};
        // Rename reports true in every case, including refused ones; the outcome shows only in the
        // files and the messages.
        EXPECT_TRUE(localops::Rename(prompt, temp.Path(), {TestRow("a.txt")}));
        EXPECT_EQ(prompt.asked[0].text, "名前の変更(ローカル)|a.txt");
        EXPECT_EQ(ReadFileBytes(temp.File("b.txt")), "B");
        EXPECT_FALSE(Exists(temp.File("sub/a.txt")));
        if (c.message) {
            EXPECT_THAT(prompt.Messages(), ElementsAre(c.message));
            EXPECT_EQ(ReadFileBytes(temp.File("a.txt")), "A");
        } else {
            EXPECT_THAT(prompt.Messages(), IsEmpty());
            EXPECT_EQ(ReadFileBytes(temp.File(c.newName)), "A");
            EXPECT_FALSE(Exists(temp.File("a.txt")));
        }
    }
}

TEST(LocalFileOps, RenameStopAllKeepsWhatWasRenamed)
{
    TempFolder temp;
    for (const char* name : {"1", "2", "3", "4", "5"}) WriteFileBytes(temp.File(name), name);
    ScriptedPrompt prompt;
    prompt.itemChoices = {ItemChoice{ItemAnswer::Ok, "one", 0}, ItemChoice{ItemAnswer::Ok, "two", 0},
                          ItemChoice{ItemAnswer::StopAll, {}, 0}};
    // StopAll on the third item ends the command: items 1 and 2 stay renamed, 3 is unchanged, and
    // 4 and 5 are never asked about.
    localops::Rename(prompt, temp.Path(), {TestRow("1"), TestRow("2"), TestRow("3"), TestRow("4"), TestRow("5")});
    EXPECT_EQ(ReadFileBytes(temp.File("one")), "1");
    EXPECT_EQ(ReadFileBytes(temp.File("two")), "2");
    EXPECT_TRUE(Exists(temp.File("3")));
    EXPECT_EQ(prompt.asked.size(), 3u);
}

// The target appears after every check a caller could make: the move itself
// refuses, so neither file is lost.
TEST(LocalFileOps, RenameNoReplaceNeverReplacesATargetThatAppeared)
{
    TempFolder temp;
    WriteFileBytes(temp.File("from"), "old");
    WriteFileBytes(temp.File("to"), "appeared");
    int error = 0;
    // The move itself refuses the existing target, reports EEXIST through the optional pointer,
    // and leaves both files as they were.
    EXPECT_EQ(localops::RenameNoReplace(temp.File("from"), temp.File("to"), &error), localops::RenameResult::Exists);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ReadFileBytes(temp.File("from")), "old");
    EXPECT_EQ(ReadFileBytes(temp.File("to")), "appeared");

    ::mkdir(temp.File("dir").c_str(), 0755);
    ::mkdir(temp.File("dir2").c_str(), 0755);
    // Folders are never replaced either, but can move to a free name; a missing source gives
    // Failed.
    EXPECT_EQ(localops::RenameNoReplace(temp.File("dir"), temp.File("dir2")), localops::RenameResult::Exists);
    EXPECT_EQ(localops::RenameNoReplace(temp.File("dir"), temp.File("dir3")), localops::RenameResult::Done);
    EXPECT_TRUE(IsFolder(temp.File("dir3")));
    EXPECT_EQ(localops::RenameNoReplace(temp.File("nothing"), temp.File("x")), localops::RenameResult::Failed);
}

TEST(LocalFileOps, DeleteAsksThenTrashesAndKeepsWhatTheTrashRefuses)
{
    TempFolder temp;
    std::vector<std::string> trashed;
    // A trash that takes everything but "keep.txt", as one on another file system would refuse.
    const localops::TrashFn trash = [&](const std::string& path, std::string& why) {
        if (path == temp.File("keep.txt")) {
            why = "no trash here";
            return false;
        }
        trashed.push_back(path);
        return true;
    };
    ScriptedPrompt prompt;
    // Skip leaves "a", and Ok trashes "b". AllWithoutAsking on "keep.txt" applies to it and to
    // every later item, folder "d" included, without more questions. The trash refuses "keep.txt",
    // which gives one message holding the failure text, the path and the refusal reason.
    prompt.deleteAnswers = {ItemAnswer::Skip, ItemAnswer::Ok, ItemAnswer::AllWithoutAsking};
    localops::Delete(prompt, temp.Path(), {TestRow("a"), TestRow("b"), TestRow("keep.txt"), TestRow("d", true), TestRow("e")}, trash);
    EXPECT_THAT(trashed, ElementsAre(temp.File("b"), temp.File("d"), temp.File("e")));
    EXPECT_EQ(prompt.asked[0].kind, "delete");
    EXPECT_EQ(prompt.asked[0].text, std::string("a を削除しますか?\n") + fileoptext::kDeleteToTrash);
    ASSERT_EQ(prompt.Messages().size(), 1u);
    EXPECT_THAT(prompt.Messages()[0], HasSubstr(fileoptext::kTrashFailed));
    EXPECT_THAT(prompt.Messages()[0], HasSubstr(temp.File("keep.txt")));
    EXPECT_THAT(prompt.Messages()[0], HasSubstr("no trash here"));

    // StopAll on the first item trashes nothing, not even the items that were never asked about.
    ScriptedPrompt stop;
    stop.deleteAnswers = {ItemAnswer::StopAll};
    trashed.clear();
    localops::Delete(stop, temp.Path(), {TestRow("a"), TestRow("b")}, trash);
    EXPECT_THAT(trashed, IsEmpty());
}

// The paths go to the editor as a list: one holding "#KUGIRI#" stays one path.
TEST(LocalFileOps, EditorPathsAreTheFilesInListOrder)
{
    // Each path is the folder text followed by the name. Folders are skipped, list order is kept,
    // and names with blanks or "#KUGIRI#" stay single entries.
    EXPECT_THAT(localops::EditorPaths("/w/", {TestRow("b.html"), TestRow("dir", true), TestRow("x#KUGIRI#y.html"), TestRow("a b")}),
                ElementsAre("/w/b.html", "/w/x#KUGIRI#y.html", "/w/a b"));
    EXPECT_THAT(localops::EditorPaths("/w/", {TestRow("dir", true)}), IsEmpty());
}

TEST(LocalFileOps, PropertiesOfAFileAndAFolder)
{
    TempFolder temp;
    // The chmod calls after creation set exact modes, since modes given at creation are reduced by
    // the umask.
    WriteFileBytes(temp.File("a b.txt"), std::string(1234, 'x'));
    ::chmod(temp.File("a b.txt").c_str(), 0640);
    ::mkdir(temp.File("d").c_str(), 01777);
    ::chmod(temp.File("d").c_str(), 01777);

    // The mode is octal without a leading zero, so 0640 gives "640" and 01777 gives "1777". In the
    // attribute text the sticky bit shows as the final 't'.
    const auto file = localops::ReadProperties(temp.File("a b.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, temp.File("a b.txt"));
    EXPECT_FALSE(file->folder);
    EXPECT_EQ(file->size, 1234);
    EXPECT_EQ(file->attributes, "-rw-r-----");
    EXPECT_EQ(file->mode, "640");
    // Only the length is compared with the "YYYY/MM/DD  HH:MM:SS" layout, so the check does not
    // depend on the clock.
    EXPECT_EQ(file->modified.size(), std::string("2026/01/01  00:00:00").size());
    EXPECT_FALSE(file->owner.empty());

    const auto folder = localops::ReadProperties(temp.File("d"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->folder);
    EXPECT_EQ(folder->attributes, "drwxrwxrwt");
    EXPECT_EQ(folder->mode, "1777");

    std::string why;
    // A missing path gives no properties and a non-empty reason through the optional pointer.
    EXPECT_FALSE(localops::ReadProperties(temp.File("missing"), &why));
    EXPECT_FALSE(why.empty());
}

} // namespace
