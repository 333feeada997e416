// A fake FTP server on 127.0.0.1 for the faults real servers will not
// produce. It plays a script: each step waits for its command line, then
// answers with a canned reply and optionally runs a data phase. Every line the
// client sends is recorded; one off the script is refused and the step waits. Tests then compare Commands() with the exact lines they expect.
// The server runs on its own thread; one client connection per server.
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class FakeData {
    None,
    Send,            // deliver `payload` on the data connection, then close it
    Receive,         // read the data connection to its end into Received()
    SendPartAndDrop, // deliver the first half of `payload`, then close data and control
    SendAndHang,     // deliver `payload` and keep the data connection open, silent
};

struct FakeStep {
    std::string expect{};         // the command line the client should send; a bare word matches any argument
    std::string reply{};          // sent verbatim; "{PASV}" -> 127,0,0,1,p1,p2, "{PORT}" -> p1,p2, "{EPSV}" -> (|||port|)
    bool openPassive = false;   // open the data listener before replying
    FakeData data = FakeData::None;
    std::string payload{};
    std::string finalReply{};     // sent after the data phase
    int delayMs = 0;            // before the reply
    bool silent = false;        // answer nothing until the client goes away
    bool closeAfter = false;    // close the control connection after the step
    std::string activeFrom{};     // source address of the active-mode data connection
};

class ScriptedFtpServer {
public:
    explicit ScriptedFtpServer(std::vector<FakeStep> script, std::string greeting = "220 fake server ready\r\n");
    ~ScriptedFtpServer();
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    int Port() const { return port_; }
    // Waits until the client has gone and the script has ended.
    void Join();
    std::vector<std::string> Commands() const;
    std::string Received() const;
    // Active-mode connections the server made: true when one was refused
    // (the client closed it without reading or writing).
    int DataConnectionsMade() const;

    // USER anonymous / PASS (331, 230) / SYST (215 UNIX) / FEAT (SIZE only).
    static std::vector<FakeStep> AnonymousLogin();

private:
    void Run();
    bool ReadCommand(std::string& line);
    void SendText(const std::string& text);
    int OpenDataConnection(const FakeStep& step);

    std::vector<FakeStep> script_;
    std::string greeting_;
    int listen_ = -1;
    std::atomic<int> control_{-1}; // shut down from the destructor
    int passiveListen_ = -1;
    int port_ = 0;
    std::string portTarget_; // "a,b,c,d,p1,p2" of the last PORT
    std::string input_;
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
    std::string received_;
    int dataConnections_ = 0;
    std::thread thread_;
};
