// Which files open only after the binary-file question.
#include "editor/BinaryCheck.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// The generator is seeded, so every run yields the same bytes. With withNul false, zero bytes are
// skipped, and the loop keeps drawing until n bytes have been collected.
std::string RandomBytes(std::size_t n, unsigned seed, bool withNul)
{
    std::mt19937 gen(seed);
    std::string s;
    while (s.size() < n) {
        const char c = static_cast<char>(gen() & 0xFF);
        if (c != '\0' || withNul) s += c;
    }
    return s;
}

TEST(BinaryCheck, TextInEveryCodeIsTextAndPicturesAndNoiseAreNot)
{
    // Text in several Japanese codes counts as text, as do tab, form feed, line ends, a trailing
    // 0x1A and two stray high bytes among 400 ASCII ones. Any NUL, a PNG header, random noise even
    // without NUL, and 50 0x01 bytes in 100 count as binary.
    const struct {
        const char* name;
        std::string bytes;
        bool binary;
    } cases[] = {
        {"empty", "", false},
        {"ASCII page", "<html>\r\n<p>Hello</p>\r\n", false},
        {"UTF-8 with emoji", "<p>caf\xc3\xa9 \xf0\x9f\x98\x80 \xe6\x97\xa5\xe6\x9c\xac</p>\n", false},
        {"Shift_JIS with half-width kana", "<p>\x93\xfa\x96\x7b\xb6\xc0\xb6\xc5</p>\r\n", false},
        {"EUC-JP", "<p>\xc6\xfc\xcb\xdc\xb8\xec\x8e\xb6</p>\n", false},
        {"ISO-2022-JP", "<p>\x1b$BF|K\\\x1b(B</p>\r\n", false},
        {"tab, form feed and a DOS end mark", "a\tb\fc\r\n\x1a", false},
        {"a few stray bytes in long text", std::string(200, 'x') + "\xff\x80" + std::string(200, 'y'), false},
        {"one NUL", std::string("<p>text\0</p>", 12), true},
        {"PNG header", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"random bytes", RandomBytes(4096, 7, true), true},
        {"random bytes without NUL", RandomBytes(4096, 11, false), true},
        {"control bytes", std::string(50, '\x01') + std::string(50, 'a'), true},
    };
    // The case name is printed with any failure to identify which row broke.
    for (const auto& c : cases) EXPECT_EQ(binarycheck::LooksBinary(c.bytes), c.binary) << c.name;
}

} // namespace
