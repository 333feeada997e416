/*
 * Checks ASCII-mode line-end conversion both ways, and the reading and writing of TLS certificate
 * pins. Each converter is fed its input as two blocks at every possible cut, so a CR at the end of
 * one block has to be settled against the start of the next. Pins in any accepted spelling come
 * out as the same 64 lowercase hex digits, and rejected text comes out empty.
 */
#include "ftp/LineEnds.h"
#include "ftp/TlsClient.h"

#include <gtest/gtest.h>

namespace {

// Every way of cutting the input into two blocks gives the same result.
template <class Converter> std::string ConvertSplit(const std::string& in, std::size_t cut)
{
    // A fresh converter for each split, since the state it carries from the first block into the
    // second is what the split exercises.
    Converter c;
    std::string out;
    c.Convert(std::string_view(in).substr(0, cut), out);
    c.Convert(std::string_view(in).substr(cut), out);
    // Finish is called only when the converter type declares it. That way output still held after
    // the last block, such as a trailing CR in the "end\r" case, is written.
    if constexpr (requires { c.Finish(out); }) c.Finish(out);
    return out;
}

struct LineCase {
    std::string local;
    std::string wire;
};

class AsciiLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(AsciiLines, BothWaysWhereverTheBlockEnds)
{
    const LineCase& c = GetParam();
    // The cut runs from 0 to the size inclusive, so an empty first or second block is also tried;
    // "a\nb\n" gives five splits.
    for (std::size_t cut = 0; cut <= c.local.size(); ++cut)
        EXPECT_EQ(ConvertSplit<ToWireLineEnds>(c.local, cut), c.wire) << cut;
    for (std::size_t cut = 0; cut <= c.wire.size(); ++cut)
        EXPECT_EQ(ConvertSplit<FromWireLineEnds>(c.wire, cut), c.local) << cut;
}

// Only a bare LF changes: "lone\rcr\n" becomes "lone\rcr\r\n", and a CR not followed by LF passes
// through unchanged either way.
INSTANTIATE_TEST_SUITE_P(Texts, AsciiLines,
                         ::testing::Values(LineCase{"", ""}, LineCase{"a\nb\n", "a\r\nb\r\n"},
                                           LineCase{"\n\n", "\r\n\r\n"}, LineCase{"no end", "no end"},
                                           LineCase{"lone\rcr\n", "lone\rcr\r\n"}, LineCase{"end\r", "end\r"}));

// One way only: an existing CRLF is kept as it is. Converting the result back would give
// "dos\nline\n", so this case cannot be in the round-trip table.
TEST(AsciiLines, CrLfAlreadyLocalIsNotDoubled)
{
    std::string out;
    ToWireLineEnds().Convert("dos\r\nline\n", out);
    EXPECT_EQ(out, "dos\r\nline\r\n");
}

struct PinCase {
    std::string text;
    bool valid;
};

class TlsPins : public ::testing::TestWithParam<PinCase> {};

TEST_P(TlsPins, HexInEitherCaseWithOrWithoutColons)
{
    const std::string want = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    EXPECT_EQ(NormaliseTlsPin(GetParam().text), GetParam().valid ? want : std::string()) << GetParam().text;
}

// Accepted: a "sha256:" prefix in either case, colon-separated byte pairs, or bare hex. Rejected:
// too few digits, another algorithm prefix, or a non-hex digit such as the final 'g'.
INSTANTIATE_TEST_SUITE_P(
    Texts, TlsPins,
    ::testing::Values(PinCase{"sha256:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", true},
                      PinCase{"SHA256:0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF", true},
                      PinCase{"01:23:45:67:89:AB:CD:EF:01:23:45:67:89:ab:cd:ef:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF",
                              true},
                      PinCase{"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", true},
                      PinCase{"sha256:0123456789abcdef", false},
                      PinCase{"sha1:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", false},
                      PinCase{"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg", false}));

TEST(TlsPins, FingerprintTextIsUpperCaseWithColons)
{
    // The input is raw bytes, with the length given so any byte value is kept. Each byte becomes
    // two upper-case hex digits joined by colons.
    EXPECT_EQ(FormatFingerprint(std::string("\x01\xab\xff", 3)), "01:AB:FF");
}

} // namespace
