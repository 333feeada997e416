/*
 * Reads the files that a server start script wrote into the state folder, one value per file on
 * its first line. It turns them into login options for an FtpSession or arguments for the
 * command-line client. EnterTestFolder logs in and prepares a fresh remote folder, named for each
 * test by TestFolderName. RandomBytes makes seeded file content for transfers.
 */
#include "support/ftp/FtpServerState.h"

#include <random>

#include "ftp/DataAddress.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

bool ReadFirstLine(const std::string& path, std::string& out)
{
    std::ifstream in(path);
    // A missing file gives false. An empty file gives true, with out left empty.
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
    // All five files are required, and the first one missing stops the reading.
    if (!ReadFirstLine(base + "port", port) || !ReadFirstLine(base + "user", state.user)
        || !ReadFirstLine(base + "password", state.password) || !ReadFirstLine(base + "home", state.home) || !ReadFirstLine(base + "remote", state.remote)) {
        why = std::string("the ") + name + " server did not start (no state in " + base + ")";
        // name is still empty and port 0 here, which is how callers tell a failed load.
        return state;
    }
    // atoi yields 0 for text that is not a number.
    state.port = std::atoi(port.c_str());
    state.name = name;
    // Optional: where the server listens (default IPv4 loopback) and, for
    // the TLS servers, the certificate the fixture made.
    ReadFirstLine(base + "host", state.host);
    // A cert file both turns TLS on and supplies caFile. A missing host file keeps 127.0.0.1.
    state.tls = ReadFirstLine(base + "cert", state.caFile);
    ReadFirstLine(base + "fingerprint", state.fingerprint);
    return state;
}

FtpConnectOptions FtpServerState::Options(bool passive) const
{
    FtpConnectOptions o;
    o.host = host;
    o.port = port;
    // LoginUser gives an empty user for an anonymous login.
    o.user = LoginUser();
    o.password = password;
    o.passive = passive;
    if (tls) {
        o.security = FtpSecurity::ExplicitTls;
        o.trust.caFile = caFile;
    }
    return o;
}

std::vector<std::string> FtpServerState::CliArgs(bool passive) const
{
    std::vector<std::string> args;
    if (!passive) args.push_back("--active");
    // A named user adds the user and tells the client to read the password from T2_PW. An
    // anonymous login adds neither.
    if (!LoginUser().empty()) args.insert(args.end(), {"--user", user, "--password-env", "T2_PW"});
    if (tls) args.insert(args.end(), {"--tls", "--ca-file", caFile});
    // Host and port come last, as one argument.
    args.push_back(HostPortText(host, port));
    return args;
}

std::string FtpServerState::TestFolderName(const std::string& prefix)
{
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised test names contain /, which would make a nested remote path, so Files/3
    // becomes Files_3.
    for (char& c : name)
        if (c == '/') c = '_';
    return prefix + name;
}

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(size, '\0');
    // Keeps the low eight bits of each 32-bit draw.
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

std::string FtpServerState::EnterTestFolder(FtpSession& session, bool passive, const std::string& folder) const
{
    if (!session.Login(Options(passive))) return "cannot log in to " + name;
    if (!session.ChangeDir(remote)) return "cannot enter " + remote;
    // The result is ignored, since usually there is no such folder.
    session.RemoveDir(folder, true); // left over from an earlier run
    if (!session.MakeDir(folder)) return "cannot make " + folder;
    if (!session.ChangeDir(folder)) return "cannot enter " + folder;
    return {};
}
