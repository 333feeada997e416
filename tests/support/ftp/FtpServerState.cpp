#include "support/ftp/FtpServerState.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

bool ReadFirstLine(const std::string& path, std::string& out)
{
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, out);
    return true;
}

} // namespace

FtpServerState FtpServerState::Load(std::string& why)
{
    FtpServerState state;
    const char* folder = TAGLOOM2_FTP_STATE;
    const char* name = TAGLOOM2_FTP_SERVER;
    const std::string base = std::string(folder) + "/";
    std::string port;
    if (!ReadFirstLine(base + "port", port) || !ReadFirstLine(base + "user", state.user)
        || !ReadFirstLine(base + "password", state.password) || !ReadFirstLine(base + "home", state.home) || !ReadFirstLine(base + "remote", state.remote)) {
        why = std::string("the ") + name + " server did not start (no state in " + base + ")";
        return state;
    }
    state.port = std::atoi(port.c_str());
    state.name = name;
    return state;
}

std::string FtpServerState::TestFolderName(const std::string& prefix)
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return prefix + name;
}
