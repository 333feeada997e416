/*
 * Reads the state the SFTP test server's start script left in the folder TAGLOOM2_SSHD_STATE, one
 * value per file. Load fills the fields and ForTest adds trust and a fresh remote folder; the
 * other helpers build login options, shell out to ssh-keygen, rm, mkdir and chown, or walk /proc
 * to kill the server's connection processes.
 */
#include "support/ssh/SshServerState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line without its newline; empty when the file is missing.
std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Reads the kernel's children list of the process's main thread; empty when the file is missing or
// the process is gone.
std::vector<int> Children(int pid)
{
    std::vector<int> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = 0;
    while (in >> child) out.push_back(child);
    return out;
}

} // namespace

// popen runs the command through sh -c, and the output is read to end of stream. The status is -1
// when the command did not exit normally, and stays untouched if popen fails.
std::string Shell(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

SshServerState SshServerState::Load(std::string& why)
{
    SshServerState s;
    s.state = TAGLOOM2_SSHD_STATE;
    const std::string port = ReadLine(s.state + "/port");
    // A missing port file marks a failed start: port stays 0 and the other fields stay empty.
    if (port.empty()) {
        why = "the SFTP test server did not start (no " + s.state + "/port)";
        return s;
    }
    s.user = ReadLine(s.state + "/user");
    s.password = ReadLine(s.state + "/password");
    s.home = ReadLine(s.state + "/home");
    // stoi throws when the port file holds no number.
    s.port = std::stoi(port);
    return s;
}

SshServerState SshServerState::ForTest(const std::string& homeFolder, const std::string& prefix, std::string& remote,
                                      std::string& why)
{
    SshServerState s = Load(why);
    // Stops before touching files when loading failed; `remote` is left as it was.
    if (s.port == 0) return s;
    s.TrustIn(homeFolder);
    // For example, prefix "up_" and the running test "Resume" give home + "/up_Resume".
    remote = s.FreshFolder(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    return s;
}

std::string SshServerState::Passphrase() const { return ReadLine(state + "/passphrase"); }

std::string SshServerState::HostFingerprint() const
{
    // ssh-keygen -lf prints the bit count first and the fingerprint second; the fingerprint is
    // empty if the command fails.
    std::istringstream fields(Shell("ssh-keygen -lf '" + Key("host_ed25519.pub") + "'"));
    std::string bits, fingerprint;
    fields >> bits >> fingerprint;
    return fingerprint;
}

SftpConnectOptions SshServerState::KeyLogin(const std::string& homeFolder) const
{
    SftpConnectOptions o;
    o.host = "127.0.0.1";
    o.port = port;
    o.user = user;
    o.identityFile = Key("client_ed25519");
    o.home = homeFolder;
    return o;
}

std::string SshServerState::FreshFolder(const std::string& name) const
{
    const std::string path = home + "/" + name;
    Shell("rm -rf '" + path + "'; mkdir -p '" + path + "'");
    GiveToUser(path);
    return path;
}

void SshServerState::GiveToUser(const std::string& path) const
{
    // Only root can chown; otherwise the files already belong to the user running the tests.
    if (::getuid() != 0) return;
    Shell("chown -hR '" + user + "' '" + path + "'");
}

void SshServerState::DropConnections() const
{
    // Walks all descendants depth-first with a stack. The daemon itself is not in `all`, so it
    // keeps listening. stoi throws if the pid file is empty.
    const int daemon = std::stoi(ReadLine(state + "/pid"));
    std::vector<int> all;
    std::vector<int> next = Children(daemon);
    while (!next.empty()) {
        const int pid = next.back();
        next.pop_back();
        all.push_back(pid);
        for (int child : Children(pid)) next.push_back(child);
    }
    // Killing starts only after the walk, so no process vanishes while its children are being
    // read.
    for (int pid : all) ::kill(pid, SIGKILL);
}

void SshServerState::TrustIn(const std::string& homeFolder) const
{
    ::mkdir((homeFolder + "/.ssh").c_str(), 0700);
    std::ifstream key(Key("host_ed25519.pub"));
    std::string type, blob;
    key >> type >> blob;
    // Appends, so each call adds another line. Only type and key are copied, not the comment; the
    // bracketed host:port name is the form known_hosts uses for a non-default port.
    std::ofstream out(homeFolder + "/.ssh/known_hosts", std::ios::app);
    out << KnownHostsName() << ' ' << type << ' ' << blob << '\n';
}
