// An FtpSessionListener that keeps every report in order, for tests.
#pragma once
#include "ftp/FtpSession.h"

#include <string>
#include <utility>
#include <vector>

class RecordingListener : public FtpSessionListener {
public:
    std::vector<std::pair<FtpLogKind, std::string>> reports;
    int connected = 0;
    int disconnected = 0;

    void OnCommand(const std::string& text) override { reports.emplace_back(FtpLogKind::Command, text); }
    void OnReply(const std::string& text) override { reports.emplace_back(FtpLogKind::Reply, text); }
    void OnListingLine(const std::string& text) override { reports.emplace_back(FtpLogKind::ListingLine, text); }
    void OnError(const std::string& text) override { reports.emplace_back(FtpLogKind::Error, text); }
    void OnConnected() override { ++connected; }
    void OnDisconnected() override { ++disconnected; }

    std::vector<std::string> Of(FtpLogKind kind) const
    {
        std::vector<std::string> out;
        for (const auto& [k, text] : reports)
            if (k == kind) out.push_back(text);
        return out;
    }
    std::vector<std::string> Errors() const { return Of(FtpLogKind::Error); }
};
