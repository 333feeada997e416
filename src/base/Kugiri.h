// The "#KUGIRI#" field list: every field, the last one included, is followed
// by the eight-character separator. Used by the INI records and by the hand-
// over of several paths between commands.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kugiri {

constexpr std::string_view kSeparator = "#KUGIRI#";

// The pieces before each separator, in order; text after the last separator
// is ignored.
std::vector<std::string> Split(std::string_view text);

// Each field followed by the separator.
std::string Join(const std::vector<std::string>& fields);

} // namespace kugiri
