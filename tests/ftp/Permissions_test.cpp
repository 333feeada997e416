// The permission dialog's arithmetic: attribute letters to a mode, the mode
// shown and sent back in octal with its special bits.
#include "ftp/Permissions.h"

#include <gtest/gtest.h>

using namespace permissions;

namespace {

struct AttributeCase {
    const char* attributes;
    unsigned mode;
    const char* shown;
};

// "S" and "T" are a special bit without execute; they used to count as
// execute, and the special bits were dropped from what was sent.
const AttributeCase kAttributeCases[] = {
    {"-rw-r-----", 0640, "640"},
    {"-rw-r--r--", 0644, "644"},
    {"----rwx---", 0070, "070"},
    {"", 0, "000"},
    {"-rw", 0600, "600"},
    {"drwxrwxrwt", 01777, "1777"},
    {"drwxrwxrwT", 01776, "1776"},
    {"-rwsr-xr-x", 04755, "4755"},
    {"-rwSr--r--", 04644, "4644"},
    {"drwxr-sr-x", 02755, "2755"},
    {"-rw-r-Sr--", 02644, "2644"},
    {"-rwsr-sr-t", 07755, "7755"},
};

TEST(Permissions, AttributeLettersGiveTheModeAndItsText)
{
    for (const AttributeCase& c : kAttributeCases) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(ModeFromAttributes(c.attributes), c.mode);
        EXPECT_EQ(ModeText(c.mode), c.shown);
    }
}

TEST(Permissions, AttributesTextIsTheInverseOfTheLetters)
{
    for (const AttributeCase& c : kAttributeCases) {
        const std::string text = c.attributes;
        if (text.size() != 10) continue;
        EXPECT_EQ(AttributesText(text[0], c.mode), text);
    }
}

TEST(Permissions, BoxesAreOwnerGroupOtherReadWriteExecute)
{
    EXPECT_EQ(BoxBit(0), 0400u);
    EXPECT_EQ(BoxBit(2), 0100u);
    EXPECT_EQ(BoxBit(6), 0004u);
    EXPECT_EQ(BoxBit(8), 0001u);
    // Ticking "other read" on a 640 file.
    EXPECT_EQ(ModeText(ModeFromAttributes("-rw-r-----") | BoxBit(6)), "644");
    // Clicking owner read on ----rwx---.
    EXPECT_EQ(ModeText(ModeFromAttributes("----rwx---") | BoxBit(0)), "470");
}

TEST(Permissions, ChmodCommandKeepsTheSpecialBitsAndTheName)
{
    EXPECT_EQ(ChmodCommand(0644, "a b.html"), "SITE CHMOD 644 a b.html");
    EXPECT_EQ(ChmodCommand(ModeFromAttributes("drwxrwxrwt"), "tmp"), "SITE CHMOD 1777 tmp");
    EXPECT_EQ(ChmodCommand(0100644, "x"), "SITE CHMOD 644 x"); // file-type bits never travel
}

} // namespace
