/*
 * Keeps the arguments as names, in order, and cuts any past kMaxNames while counting them in
 * dropped.
 */
#include "app/CommandLine.h"

namespace commandline {

FileNames TakeFileNames(const std::vector<std::string>& arguments)
{
    FileNames out;
    out.names = arguments;
    if (out.names.size() > kMaxNames) {
        out.dropped = out.names.size() - kMaxNames;
        out.names.resize(kMaxNames);
    }
    return out;
}

} // namespace commandline
