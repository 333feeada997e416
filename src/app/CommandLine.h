// Splitting the start-up command line into file names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace commandline {

// Names beyond this many are not opened; the caller tells the user.
constexpr std::size_t kMaxNames = 128;

// Splits the raw argument text: a name is either everything up to the next
// blank, or, when it starts with a double quote, everything up to the closing
// quote. After a name exactly one blank is skipped, so two blanks in a row give
// an empty name. A quote that is never closed takes the rest of the text as
// the name (rather than dropping it).
std::vector<std::string> Split(std::string_view raw);

// Joins already-split arguments (argv) into the raw text Split reads back
// unchanged: arguments with a blank are quoted.
std::string JoinArguments(const std::vector<std::string>& args);

} // namespace commandline
