/*
 * Checks how the program takes in file names: TakeFileNames keeps each argument as one name and
 * caps the count, paths::Absolute joins relative names to the start folder, and the handover
 * Encode and Decode carry names in a message as NUL-ended entries.
 */
#include "app/CommandLine.h"
#include "app/HandOver.h"
#include "base/Paths.h"

#include <gtest/gtest.h>

TEST(CommandLine, EachArgumentIsOneNameWhateverItHolds)
{
    // Quotes and blanks inside an argument are part of the name: joining and
    // splitting again used to turn `x" y.html` into `x` and `y.html"`.
    const std::vector<std::string> args = {"x\" y.html", "b c.html", "\"q.html\"", "", "日本語 ページ.html"};
    const commandline::FileNames taken = commandline::TakeFileNames(args);
    EXPECT_EQ(taken.names, args);
    EXPECT_EQ(taken.dropped, 0u);
}

TEST(CommandLine, NamesBeyondTheLimitAreCountedNotTaken)
{
    std::vector<std::string> args;
    for (int i = 0; i < 130; ++i) args.push_back("p" + std::to_string(i) + ".html");
    const commandline::FileNames taken = commandline::TakeFileNames(args);
    // There are 130 arguments and the last name taken is p127.html, so 128 are taken (p0 to p127)
    // and the remaining 130 - 128 = 2 are only counted in dropped.
    ASSERT_EQ(taken.names.size(), commandline::kMaxNames);
    EXPECT_EQ(taken.names.back(), "p127.html");
    EXPECT_EQ(taken.dropped, 2u);
}

TEST(CommandLine, RelativeNamesBecomeAbsoluteAgainstTheStartFolder)
{
    // Only "." segments and repeated slashes are removed, ".." stays in the result, and an empty
    // path stays empty.
    struct Case {
        const char* path;
        const char* base;
        const char* absolute;
    } cases[] = {
        {"a.html", "/w", "/w/a.html"},
        {"site/page.html", "/w/", "/w/site/page.html"},
        {"./a.html", "/w", "/w/a.html"},
        {".//./b.html", "/w", "/w/b.html"},
        {"../up.html", "/w", "/w/../up.html"},
        {".hidden.html", "/w", "/w/.hidden.html"},
        {"/abs/a.html", "/w", "/abs/a.html"},
        {"", "/w", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(paths::Absolute(c.path, c.base), c.absolute) << c.path;
}

TEST(HandOver, NamesSurviveTheMessageAndABrokenTailIsDropped)
{
    const std::vector<std::string> names = {"/w/x\" y.html", "/w/b c.html", "/w/日本語.html"};
    const std::string message = handover::Encode(names);
    EXPECT_EQ(handover::Decode(message, 128), names);
    // A sender that died mid-name: only the complete names count.
    EXPECT_EQ(handover::Decode(message.substr(0, message.size() - 3), 128),
              (std::vector<std::string>{"/w/x\" y.html", "/w/b c.html"}));
    EXPECT_EQ(handover::Decode(message, 2).size(), 2u);
    // Empty entries before a name are skipped rather than returned as empty names.
    EXPECT_EQ(handover::Decode(std::string("\0\0/a\0", 5), 128), std::vector<std::string>{"/a"});
    // Encode leaves out empty names and names holding a NUL, and ends each name it keeps with a
    // NUL.
    EXPECT_EQ(handover::Encode({"", std::string("a\0b", 3), "/ok"}), std::string("/ok\0", 4));
}
