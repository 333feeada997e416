// Which local folder a list opens: the first candidate that can be read,
// with its trailing "/", after empty and repeated candidates are dropped.
#include "ftp/FolderChoice.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FolderChoice, TheFirstReadableCandidateWins)
{
    EXPECT_EQ(FolderCandidates({"", "/a/", "/b/", "/a/", ""}), (std::vector<std::string>{"/a/", "/b/"}));

    TempFolder root;
    std::filesystem::create_directory(root.File("there"));
    WriteFileBytes(root.File("there/x.txt"), "x");
    const std::string there = root.File("there"); // without its "/"
    const std::optional<LocalFolder> got = OpenLocalFolder({root.File("gone/"), there, root.Path()});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->folder, there + "/");
    ASSERT_EQ(got->rows.size(), 1u);
    EXPECT_EQ(got->rows[0].name, "x.txt");

    EXPECT_FALSE(OpenLocalFolder({root.File("gone/"), root.File("also-gone")}).has_value());
    EXPECT_FALSE(OpenLocalFolder({}).has_value());
}
