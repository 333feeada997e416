#include "app/CommandLine.h"

#include <gtest/gtest.h>

using commandline::Split;

TEST(CommandLine, SplitsAtBlanksAndKeepsQuotedBlanks)
{
    struct Case {
        const char* raw;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"a.html", {"a.html"}},
        {"a.html \"b c.html\" d.html", {"a.html", "b c.html", "d.html"}},
        {"a.html  b.html", {"a.html", "", "b.html"}},          // two blanks: an empty name between
        {"\"x y.html\"", {"x y.html"}},
        {"a.html \"open end.html", {"a.html", "open end.html"}}, // unclosed quote takes the rest
        {"\"\"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.raw), c.names) << c.raw;
}

TEST(CommandLine, JoinedArgumentsSplitBackUnchanged)
{
    const std::vector<std::string> args = {"/tmp/a.html", "/tmp/b c.html", "日本語 ページ.html"};
    EXPECT_EQ(Split(commandline::JoinArguments(args)), args);
}
