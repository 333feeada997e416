// Unix permission modes for the permission dialog: read from a listing's
// attribute text ("-rwsr-x--T"), shown and sent as octal. The setuid,
// setgid and sticky bits travel with the mode, so a dialog left unchanged
// sends back exactly the mode it was opened with. Pure; any thread.
#pragma once
#include <string>
#include <string_view>

namespace permissions {

constexpr unsigned kSetUid = 04000;
constexpr unsigned kSetGid = 02000;
constexpr unsigned kSticky = 01000;
constexpr unsigned kAllBits = 07777;

// The bit of box `index` 0-8: owner read, write, execute, group read, write,
// execute, other read, write, execute.
constexpr unsigned BoxBit(int index) { return 0400u >> index; }

// Characters 2 to 10 of `attributes` (the first, the type, is ignored; a
// missing character counts as "-"). Read and write are set unless "-". In the
// execute places "x", "s" and "t" mean execute and "S", "T", "-" none; "s"/"S"
// at owner or group add setuid or setgid, "t"/"T" at other the sticky bit.
unsigned ModeFromAttributes(std::string_view attributes);

// The ten-character text of `mode` after the type letter `type` ('-', 'd',
// 'l'): the inverse of ModeFromAttributes.
std::string AttributesText(char type, unsigned mode);

// "640", or four digits ("1777", "4755") when a special bit is set.
std::string ModeText(unsigned mode);

// "SITE CHMOD <mode> <name>"; `name` as the server spelt it.
std::string ChmodCommand(unsigned mode, const std::string& name);

} // namespace permissions
