// A test whose session talks to a scripted server on loopback: a short
// time-out, every report of the session recorded.
#pragma once
#include "ftp/FtpSession.h"
#include "support/ftp/FakeSteps.h"
#include "support/ftp/RecordingListener.h"
#include "support/ftp/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class FakeSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.SetListener(&listener);
        session.SetTimeout(2000);
    }

    bool Connect(ScriptedFtpServer& server, bool passive = true)
    {
        return session.Login("127.0.0.1", "", "", server.Port(), passive);
    }

    // Ends the session and waits for the server, so Commands() is complete.
    std::vector<std::string> Finish(ScriptedFtpServer& server) { return FinishFake(session, server); }

    RecordingListener listener;
    FtpSession session;
};
