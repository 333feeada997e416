/*
 * Runs the iconv program on a temporary input file and returns what it wrote. Any nonzero exit
 * status, including a refusal of the input, gives no value, which Iconv turns into a test failure
 * and an empty string.
 */
#include "support/IconvRun.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::optional<std::string> RunIconv(const std::string& from, const std::string& to, const std::string& bytes)
{
    TempFolder tmp;
    WriteFileBytes(tmp.File("in"), bytes);
    const std::string cmd = "/usr/bin/iconv -f " + from + " -t " + to + " '" + tmp.File("in") + "' > '"
                            + tmp.File("out") + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    return ReadFileBytes(tmp.File("out"));
}

std::string Iconv(const std::string& from, const std::string& to, const std::string& bytes)
{
    const std::optional<std::string> out = RunIconv(from, to, bytes);
    if (!out) ADD_FAILURE() << "iconv(1) " << from << " -> " << to << " refused its input";
    return out.value_or("");
}
