/*
 * Checks how one log line is prepared for display. A command gets "<- ", a reply "-> " and an
 * error "!! ", each with its own colour value. A PASS command, in any case and with any argument,
 * is shown as "PASS *****". Listing lines give no result, so they are never shown.
 */
#include "ftp/FtpLog.h"

#include <gtest/gtest.h>

namespace {

struct LogCase {
    FtpLogKind kind;
    std::string text;
    std::string shown;
    std::uint32_t colour;
};

class FormatFtpLogLineTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(FormatFtpLogLineTest, PrefixesAndColours)
{
    const LogCase& c = GetParam();
    // The result is optional. Only listing lines give none, hence the ASSERT before the text and
    // colour are read.
    const auto line = FormatFtpLogLine(c.kind, c.text);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text, c.shown);
    EXPECT_EQ(line->colour, c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatFtpLogLineTest,
    ::testing::Values(LogCase{FtpLogKind::Command, "CWD /www", "<- CWD /www", 0x000000FF},
                      // "%" is data, never a format.
                      LogCase{FtpLogKind::Command, "STOR 100%s%n.txt", "<- STOR 100%s%n.txt", 0x000000FF},
                      LogCase{FtpLogKind::Command, "PASS hunter2", "<- PASS *****", 0x000000FF},
                      LogCase{FtpLogKind::Command, "PASS ", "<- PASS *****", 0x000000FF},
                      LogCase{FtpLogKind::Command, "pass hunter2", "<- PASS *****", 0x000000FF},
                      LogCase{FtpLogKind::Reply, "230 Login successful.", "-> 230 Login successful.", 0x00FF0000},
                      LogCase{FtpLogKind::Error, "接続出来ません", "!! 接続出来ません", 0x00FF00FF}));

TEST(FormatFtpLogLine, ListingLinesAreNotShown)
{
    EXPECT_FALSE(FormatFtpLogLine(FtpLogKind::ListingLine, "-rw-r--r-- 1 a b 1 Jan 1 2020 x").has_value());
}

TEST(FormatFtpLogLine, PasswordNeverAppears)
{
    // The password contains a space, so masking must hide everything after PASS, not just the
    // first word.
    const auto line = FormatFtpLogLine(FtpLogKind::Command, "PASS s3cr3t-with spaces");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text.find("s3cr3t"), std::string::npos);
}

} // namespace
