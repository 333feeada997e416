// The file names of the start-up command line.
#pragma once
#include <string>
#include <vector>

namespace commandline {

// Names beyond this many are not opened; the caller tells the user.
constexpr std::size_t kMaxNames = 128;

struct FileNames {
    std::vector<std::string> names; // at most kMaxNames, in the given order
    std::size_t dropped = 0;        // how many were cut off
};

// The shell has already split the command line: each argument is one name,
// blanks and double quotes included. Joining and splitting again would cut a
// name like `x" y.html` in two.
FileNames TakeFileNames(const std::vector<std::string>& arguments);

} // namespace commandline
