// A publish cut off by a server that stops answering, then run again: the
// files it finished are in the record and stay where they are; only the
// rest moves. Runs against a pyftpdlib of its own, so that stopping it
// touches no other test.
#include "CliRun.h"

#include "base/Paths.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <thread>

using ::testing::HasSubstr;

namespace {

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class OwnServer {
public:
    // Takes uploads at `readLimit` bytes a second, so a publish is still
    // running when the test stops the server.
    explicit OwnServer(int readLimit)
    {
        const std::string command = "env PYFTPDLIB_READ_LIMIT=" + std::to_string(readLimit) + " bash " TAGLOOM2_FTP_TOOLS
                                    "/start-pyftpdlib.sh " + State() + " >/dev/null 2>&1";
        started_ = std::system(command.c_str()) == 0;
    }
    ~OwnServer()
    {
        Continue();
        std::system(("bash " TAGLOOM2_FTP_TOOLS "/stop.sh " + State() + " >/dev/null 2>&1").c_str());
    }
    bool Started() const { return started_; }
    // A line the start script left in its state folder.
    std::string Value(const std::string& name) const
    {
        const std::string text = ReadFileBytes(State() + "/" + name);
        return text.substr(0, text.find('\n'));
    }
    // The process stays but answers nothing, as a hung server does.
    void Pause() const { ::kill(std::atoi(Value("pid").c_str()), SIGSTOP); }
    void Continue() const
    {
        if (started_) ::kill(std::atoi(Value("pid").c_str()), SIGCONT);
    }

private:
    std::string State() const { return folder_.Path() + "s"; }
    TempFolder folder_;
    bool started_ = false;
};

TEST(PublishResume, ACutOffPublishResumesWithWhatIsLeft)
{
    OwnServer server(512 << 10);
    ASSERT_TRUE(server.Started());
    const std::string home = server.Value("home");
    TempFolder site;
    TempFolder data;
    constexpr int kFiles = 6;
    // Two seconds or more each. The server weighs its limit each time a
    // limit's worth of bytes (512 KiB, give or take a read of 64 KiB) has
    // come, and holds back only from the second time on: a file of 1 MiB
    // could pass unheld, and all six then before the test could stop them.
    constexpr std::size_t kSize = 3 << 19;
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes(kSize, static_cast<char>('a' + i));
        WriteFileBytes(site.File("page" + std::to_string(i) + ".html"), bytes);
    }
    auto publish = [&] {
        return RunCli({"--timeout", "2", "--user", server.Value("user"), "--password-env", "T2_PW",
                       "127.0.0.1:" + server.Value("port"), "publish", site.Path(), "/www"},
                      {"T2_PW=" + server.Value("password"), "XDG_DATA_HOME=" + data.Path()});
    };

    CliResult first;
    std::thread run([&] { first = publish(); });
    // Stop the server once the publish has recorded a file as done: the
    // next one is then on its way (each takes a second or more).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto recorded = [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path() + "tagloom2/publish", error))
            if (entry.path().extension() == ".journal") return Count(ReadFileBytes(entry.path()), "\n");
        return 0;
    };
    while (recorded() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int seen = recorded();
    server.Pause();
    run.join();
    server.Continue();

    EXPECT_EQ(first.status, 1) << "seen " << seen << "\n" << first.err;
    const int done = Count(first.out, "\nput /www/");
    ASSERT_GE(done, 1) << first.out;
    ASSERT_LT(done, kFiles) << first.out;

    const CliResult second = publish();
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_THAT(second.out, HasSubstr("plan: " + std::to_string(kFiles - done) + " new, 0 changed"));
    EXPECT_EQ(Count(second.err, "<- STOR "), kFiles - done) << second.err;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "page" + std::to_string(i) + ".html";
        EXPECT_EQ(ReadFileBytes(home + "www/" + name), ReadFileBytes(site.File(name))) << name;
    }
}

} // namespace
