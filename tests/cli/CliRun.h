// Runs a program of the build (build/tagloom2-ftp unless named) with
// arguments and extra environment, and returns its exit status and what it
// wrote on standard output and error.
#pragma once
#include "support/TempFolder.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// status stays -1 when posix_spawn fails, when waitpid fails, or when the child ends without a
// normal exit (for example, killed by a signal).
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                        const std::string& name = "tagloom2-ftp")
{
    // Holds the out and err capture files. It must outlive the child, because both files are read
    // back at the end after the child has exited.
    TempFolder folder;
    const std::string program = std::string(TAGLOOM2_BUILD_DIR) + "/" + name;
    // argv[0] is the full path. Every pointer points into program, args or env, and these all
    // outlive the spawn, so the const_cast strings are never written through.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // A variable given in `env` replaces the inherited one (HOME, SSH_AUTH_SOCK).
    auto overridden = [&](const char* entry) {
        for (const std::string& e : env) {
            const std::size_t eq = e.find('=');
            // Comparing eq + 1 characters includes the '=', so "HOME=/x" replaces "HOME=..." but
            // not "HOMEDIR=...". A given entry without '=' replaces nothing.
            if (eq != std::string::npos && std::strncmp(entry, e.c_str(), eq + 1) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) envp.push_back(*e);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files rather than pipes, so a chatty child can never block on a full pipe
    // while this side is busy in waitpid.
    posix_spawn_file_actions_addopen(&actions, 1, folder.File("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, folder.File("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CliResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFileBytes(folder.File("out"));
    result.err = ReadFileBytes(folder.File("err"));
    return result;
}
