/*
 * Converts between the ten-character attribute text and mode bits, and renders modes as octal for
 * the dialog and for SITE CHMOD. Box i maps to bit 0400>>i, so owner, group and other each take
 * three boxes from the high bits down, and the special bits are read from and written to the
 * execute places.
 */
#include "ftp/Permissions.h"

namespace permissions {

namespace {

// A short text reads as "-" past its end, so an empty text gives mode 0.
char At(std::string_view text, std::size_t index) { return index < text.size() ? text[index] : '-'; }

} // namespace

unsigned ModeFromAttributes(std::string_view attributes)
{
    // The special bit each execute place may carry, with its letters.
    struct ExecutePlace {
        unsigned special;
        char withExecute;
        char withoutExecute;
    };
    static constexpr ExecutePlace kPlaces[3] = {{kSetUid, 's', 'S'}, {kSetGid, 's', 'S'}, {kSticky, 't', 'T'}};

    unsigned mode = 0;
    for (int group = 0; group < 3; ++group) {
        // Group g's letters sit at characters 1+3g to 3+3g. Example: "-rwsr-x--T" gives 0700|04000
        // for the owner, 050 for the group and only 01000 for other, so 05750.
        const std::size_t first = 1 + static_cast<std::size_t>(group) * 3;
        if (At(attributes, first) != '-') mode |= BoxBit(group * 3);
        if (At(attributes, first + 1) != '-') mode |= BoxBit(group * 3 + 1);
        const char x = At(attributes, first + 2);
        const ExecutePlace& place = kPlaces[group];
        if (x == 'x' || x == 's' || x == 't') mode |= BoxBit(group * 3 + 2);
        if (x == place.withExecute || x == place.withoutExecute) mode |= place.special;
    }
    return mode;
}

std::string AttributesText(char type, unsigned mode)
{
    static constexpr char kLetters[] = "rwx";
    static constexpr unsigned kSpecial[3] = {kSetUid, kSetGid, kSticky};
    std::string text(1, type);
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 3; ++i) text += (mode & BoxBit(group * 3 + i)) ? kLetters[i] : '-';
        if (mode & kSpecial[group]) {
            // The execute letter already written decides the case: lowercase s or t with execute,
            // uppercase S or T without.
            const bool execute = text.back() != '-';
            const char letter = group == 2 ? 't' : 's';
            text.back() = execute ? letter : char(letter - 'a' + 'A');
        }
    }
    return text;
}

std::string ModeText(unsigned mode)
{
    mode &= kAllBits;
    std::string text;
    // The fourth digit appears only when a special bit is set: 05750 gives "5750", 0640 gives
    // "640".
    if (mode > 0777) text += char('0' + (mode >> 9));
    for (int shift = 6; shift >= 0; shift -= 3) text += char('0' + ((mode >> shift) & 7));
    return text;
}

std::string ChmodCommand(unsigned mode, const std::string& name) { return "SITE CHMOD " + ModeText(mode) + " " + name; }

} // namespace permissions
