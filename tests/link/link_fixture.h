// The fixture of the protocol tests: a scripted registrar (tests/support/link_peer) reached
// through TCOMProtocol3 over a real pseudo-terminal or through TSocketProtocol3 over a real
// loopback connection, and the protocol log captured in a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/Common.Log.h"
#include "link/uComProtocol3.h"
#include "link/uSocketProtocol3.h"
#include "platform/serial_names.h"
#include "support/link_peer/link_peer.h"

namespace linktest {

enum class Via { Pty, Tcp };

inline std::string ViaName(const ::testing::TestParamInfo<Via> &info) {
    return info.param == Via::Pty ? "Pty" : "Tcp";
}

// The protocol log in a file of the test's own; Messages() gives the frame lines' texts.
class ProtocolLogFile {
public:
    ProtocolLogFile() {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A random part keeps runs of the same test in parallel processes apart.
        std::random_device random;
        std::string name = std::string("kestrel_link_") + info->test_suite_name() + "_" + info->name() + "_" +
                           std::to_string(random()) + std::to_string(random()) + ".log";
        for (char &c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove(path_);
        TLog::ResetForTests();
        TLog::SetLevel(2);
        const auto u8 = path_.u8string();
        TLog::SetFileName(platform::Utf8ToWide(std::string(reinterpret_cast<const char *>(u8.data()), u8.size())));
    }
    ~ProtocolLogFile() {
        TLog::ResetForTests();
        std::filesystem::remove(path_);
    }
    std::string Text() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // "ERROR! " and the message of every frame line of the caption, in order.
    std::vector<std::string> Messages(const std::string &caption) const {
        std::vector<std::string> out;
        std::ifstream in(path_, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto at = line.find("\t" + caption + ": \t");
            if (at == std::string::npos) continue;
            const bool error = line.find("\tERROR!\t") != std::string::npos;
            out.push_back((error ? "ERROR! " : "") + line.substr(at + caption.size() + 4));
        }
        return out;
    }

private:
    std::filesystem::path path_;
};

class LinkTest : public ::testing::TestWithParam<Via> {
protected:
    static constexpr std::int32_t kPort = 42;

    void TearDown() override {
        peer.Stop();
        if (GetParam() == Via::Pty) platform::SetSerialDevicePath(kPort, "");
    }

    // Starts the peer and connects the link to it; skips where the line does not exist.
    void Start(linkpeer::Responder responder) {
        if (GetParam() == Via::Pty) {
            if (!peer.StartPty(std::move(responder))) GTEST_SKIP() << "no pseudo-terminals here";
            ASSERT_TRUE(platform::SetSerialDevicePath(kPort, peer.DevicePath()));
            port.SetPortNumber(kPort);
            ASSERT_TRUE(port.Open());
        } else {
            ASSERT_TRUE(peer.StartTcp(std::move(responder)));
            ASSERT_EQ(tcp.Connect("127.0.0.1", peer.Port()), 0);
        }
    }

    std::int32_t Run(const std::string &cmd, const std::string &data = {}, std::uint32_t timeout = 0,
                     bool waitResponse = true) {
        response = "stale";
        return GetParam() == Via::Pty ? com.RunCommand(response, pwd, cmd, data, timeout, waitResponse)
                                      : tcp.RunCommand(response, pwd, cmd, data, timeout, waitResponse);
    }

    void UseClock(platform::Clock *clock) {
        port.SetClock(clock);
        tcp.SetClock(clock);
    }

    const char *Caption() const { return GetParam() == Via::Pty ? "TCOMProtocol3" : "TSocketProtocol3"; }

    linkpeer::Peer peer;
    TComPort port;
    TCOMProtocol3 com{&port};
    TSocketProtocol3 tcp;
    std::string pwd = linkpeer::Bytes("00 30");
    std::string response;
};

// Starts the peer, or returns from the test when that failed or was skipped.
#define START_PEER(responder)                                 \
    do {                                                      \
        Start(responder);                                     \
        if (IsSkipped() || HasFatalFailure()) return;         \
    } while (0)

}  // namespace linktest
