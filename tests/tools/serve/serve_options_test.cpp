// The service's own small parts: SHA-256 against the standard's test vectors, the listen address
// and the loopback rule, durations, the token file and its comparison, device files, and the
// serve subcommand's refusals through the kestrel command line.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "device_config.h"
#include "driver/uDriver.h"
#include "eqmanager/test_host.h"
#include "host_json.h"
#include "kestrel_app.h"
#include "platform/tcp_socket.h"
#include "serve_command.h"
#include "serve_options.h"
#include "sha256.h"

namespace {

using nlohmann::json;
using serve::Sha256Hex;

// Sha256Hex is compared against lowercase hex strings of 64 characters. The inputs run from
// padding alone (the empty input) through one short block and a two-block message to a long input
// of one repeated byte.
TEST(Sha256, StandardVectors) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes pass through many 64-byte blocks in turn, so any mistake in the running
    // state carried from block to block shows up here.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // 55 and 56 bytes: the length still fits the last block, and no longer does.
    EXPECT_EQ(Sha256Hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    EXPECT_EQ(Sha256Hex(std::string(56, 'a')), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
}

TEST(ServeOptions, ListenAddressAndLoopback) {
    // The text is split at the last colon into host and port; an IPv4 host comes back as written
    // and the port as a number.
    serve::TListenAddress a = serve::ParseListenAddress("127.0.0.1:8787");
    EXPECT_EQ(a.host, "127.0.0.1");
    EXPECT_EQ(a.port, 8787);
    // A bracketed IPv6 host comes back without its brackets, and port 0 is accepted.
    EXPECT_EQ(serve::ParseListenAddress("[::1]:0").host, "::1");
    // Each refused form throws the command line's input error: no colon, an empty port, a port
    // above 65535, an empty host, and a port followed by letters.
    for (const char *bad : {"8787", "127.0.0.1:", "127.0.0.1:70000", ":8787", "host:80x"})
        EXPECT_THROW(serve::ParseListenAddress(bad), cli::TInputError) << bad;
    for (const char *loopback : {"127.0.0.1", "127.1.2.3", "localhost", "::1"})
        EXPECT_TRUE(serve::IsLoopbackHost(loopback)) << loopback;
    for (const char *other : {"0.0.0.0", "10.0.0.5", "127.0.0.1.example.com", "::", "1270.0.0.1"})
        EXPECT_FALSE(serve::IsLoopbackHost(other)) << other;
}

TEST(ServeOptions, Durations) {
    // ParseDuration returns a count of seconds: the suffixes d, h, m and s multiply by 86400,
    // 3600, 60 and 1, so "12h" gives 12 × 3600 = 43200.
    EXPECT_EQ(serve::ParseDuration("7d", "t").count(), 7 * 86400);
    EXPECT_EQ(serve::ParseDuration("12h", "t").count(), 12 * 3600);
    EXPECT_EQ(serve::ParseDuration("30m", "t").count(), 1800);
    EXPECT_EQ(serve::ParseDuration("45s", "t").count(), 45);
    // A bare number with no suffix is taken as seconds.
    EXPECT_EQ(serve::ParseDuration("90", "t").count(), 90);
    // The second argument is the option name used in the error text. Empty text, zero, a suffix
    // alone, a minus sign, an unknown unit and a fraction are each refused.
    for (const char *bad : {"", "0", "d", "-1d", "7w", "1.5h"})
        EXPECT_THROW(serve::ParseDuration(bad, "--key-ttl"), cli::TInputError) << bad;
}

TEST(ServeOptions, TokenFileAndComparison) {
    test_host::TTempFolder folder("serve_token");
    std::string file = (folder.Path() / "token").string();
    std::ofstream(file) << "  abc-123 \r\nsecond line\n";
    // Only the first line is used, trimmed of blanks and the carriage return, so "  abc-123 \r\n"
    // yields "abc-123" and the second line is ignored.
    EXPECT_EQ(serve::ReadTokenFile(file), "abc-123");
    // A file whose first line is empty gives no token, and that is refused rather than taken as an
    // empty secret.
    std::ofstream(file, std::ios::trunc) << "\n";
    EXPECT_THROW(serve::ReadTokenFile(file), cli::TInputError);
    // A file that does not exist is also reported as an input error rather than escaping as
    // another exception.
    EXPECT_THROW(serve::ReadTokenFile(file + ".missing"), cli::TInputError);
    // TokenMatches takes the whole Authorization value. The scheme must be "Bearer" with a capital
    // B followed by one space, and the rest must equal the token in full, so shorter, longer and
    // differently cased values, or other schemes, all fail.
    EXPECT_TRUE(serve::TokenMatches("Bearer abc-123", "abc-123"));
    for (const char *wrong : {"", "Bearer ", "Bearer abc-12", "Bearer abc-1234", "bearer abc-123", "abc-123",
                              "Basic abc-123"})
        EXPECT_FALSE(serve::TokenMatches(wrong, "abc-123")) << wrong;
}

TEST(ServeDeviceFiles, ReadCheckedAndMasked) {
    // Settings may be given bare ("30", 7778) or already typed ({"bstr": ...}), and both forms are
    // counted among the three settings.
    json good = json::parse(R"({"device": "KKT1", "settings": {"TCPPort": 7778, "OperatorPassword": "30",
                                "ConnectPassword": {"bstr": "0000"}}})");
    serve::TDeviceConfig c = serve::ParseDeviceConfig(good, "kkt1.json");
    EXPECT_EQ(c.id, "KKT1");
    ASSERT_EQ(c.settings.size(), 3u);
    json shown = serve::MaskedSettings(c.settings);
    // A bare integer comes back typed as i4, so parsing turns bare values into the typed form.
    EXPECT_EQ(shown["TCPPort"], (json{{"i4", 7778}}));
    // Both passwords come back only as "***", whether they were written as a bare string or as a
    // typed bstr.
    EXPECT_EQ(shown["OperatorPassword"], (json{{"bstr", "***"}}));
    EXPECT_EQ(shown["ConnectPassword"], (json{{"bstr", "***"}}));

    // Each bad file is paired with a fragment its error must contain: the file name and the place
    // inside it, down to "settings.TCPPort" for a typed value of the wrong kind.
    struct Bad {
        const char *text, *place;
    } bad[] = {
        {R"([1])", "f.json: a device file"},
        {R"({"settings": {}})", "f.json: device"},
        {R"({"device": "../x"})", "f.json: device"},
        {R"({"device": "A", "extra": 1})", "unknown key \"extra\""},
        {R"({"device": "A", "settings": []})", "f.json: settings"},
        {R"({"device": "A", "settings": {"TCPPort": {"i4": "x"}}})", "f.json: settings.TCPPort"},
    };
    // If parsing succeeds, the case is recorded as a failure. If it fails, only the place in the
    // message is checked; an exception of any other type escapes the catch and fails the test.
    for (const Bad &b : bad) {
        try {
            serve::ParseDeviceConfig(json::parse(b.text), "f.json");
            ADD_FAILURE() << b.text;
        } catch (const cli::TInputError &e) {
            EXPECT_NE(std::string(e.what()).find(b.place), std::string::npos) << e.what();
        }
    }
}

TEST(ServeDeviceFiles, TwoFilesForOneDeviceAreRefused) {
    test_host::TTempFolder folder("serve_devices");
    std::ofstream(folder.Path() / "a.json") << R"({"device": "KKT1"})";
    std::ofstream(folder.Path() / "b.json") << R"({"device": "KKT2"})";
    std::ofstream(folder.Path() / "notes.txt") << "not a device";
    // Only the .json files of the folder are read, so notes.txt is skipped and the two files give
    // two devices, with b.json's device second.
    std::vector<serve::TDeviceConfig> devices = serve::LoadDeviceConfigs(folder.Path().string());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].id, "KKT2");
    // A third file naming KKT1 again makes the whole load fail, rather than one of the two files
    // being kept.
    std::ofstream(folder.Path() / "c.json") << R"({"device": "KKT1"})";
    EXPECT_THROW(serve::LoadDeviceConfigs(folder.Path().string()), cli::TInputError);
}

// The serve subcommand through the kestrel command line.
int Kestrel(const std::vector<std::string> &args, std::string &err) {
    std::ostringstream out, errors;
    // RunKestrel gets a factory for the driver object, the two streams, an empty port source and
    // the serve command as its one extra subcommand. The tests keep only the error text and the
    // exit code.
    int code = cli::RunKestrel(args, [] { return static_cast<IDispatch *>(CreateDriverObject()); }, out, errors,
                               TPortSource{}, {serve::ServeCommand()});
    err = errors.str();
    return code;
}

TEST(ServeCommand, RefusesAnOpenAddressWithoutTokenAndBadFiles) {
    test_host::TTempFolder folder("serve_command");
    std::string devices = folder.Path().string(), err;
    // A non-loopback listen address without --token-file is refused with the bad-input exit code,
    // before anything listens.
    EXPECT_EQ(Kestrel({"--devices", devices, "serve", "--listen", "0.0.0.0:0"}, err), cli::kExitBadInput);
    EXPECT_NE(err.find("--listen: 0.0.0.0 is not the loopback: other addresses need --token-file"), std::string::npos)
        << err;
    // "soon" is no duration, so the error names the option it came from.
    EXPECT_EQ(Kestrel({"--devices", devices, "serve", "--key-ttl", "soon"}, err), cli::kExitBadInput);
    EXPECT_NE(err.find("--key-ttl"), std::string::npos) << err;
    // A device file with broken JSON is reported as file:line:, so the parser's position reaches
    // the message.
    std::ofstream(folder.Path() / "bad.json") << R"({"device": "KKT1", "settings": {"TCPPort": [}})";
    EXPECT_EQ(Kestrel({"--devices", devices, "serve", "--listen", "127.0.0.1:0"}, err), cli::kExitBadInput);
    EXPECT_NE(err.find("bad.json:1:"), std::string::npos) << err;
    // --help succeeds even though no --devices folder is given.
    EXPECT_EQ(Kestrel({"serve", "--help"}, err), cli::kExitSuccess);
}

TEST(ServeCommand, StopsWhenAskedAfterServing) {
    test_host::TTempFolder folder("serve_stop");
    // stop is already true before RunServe starts. The service binds, finds no device files in the
    // empty folder, then returns at once; all of this is written to the error stream.
    std::atomic<bool> stop{true};
    std::ostringstream out, err;
    cli::TAppContext context{[] { return static_cast<IDispatch *>(CreateDriverObject()); }, out, err, {}, {}};
    context.options.devicesFolder = folder.Path().string();
    serve::TServeOptions options;
    options.listen = "127.0.0.1:0";
    // Port 0 lets the system choose, so the message is checked only up to the colon.
    EXPECT_EQ(serve::RunServe(context, options, stop), cli::kExitSuccess);
    EXPECT_NE(err.str().find("listening on 127.0.0.1:"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("no device files"), std::string::npos);
    EXPECT_NE(err.str().find("stopped"), std::string::npos);
}

TEST(ServeCommand, SigtermStopsTheServiceAndRestoresTheHandler) {
    test_host::TTempFolder folder("serve_signal");
    int port = 0;
    {
        // Listening on port 0 reveals a free port; the probe closes it at the end of the block so
        // the service can bind the same port.
        platform::LoopbackListener probe;  // an ephemeral port, given back for the service
        ASSERT_TRUE(probe.Listen(0));
        port = probe.Port();
    }
    ASSERT_GT(port, 0);
    std::string err;
    int code = -1;
    // Kestrel blocks while it serves, so it runs on its own thread; code stays -1 until it
    // returns.
    std::thread serving([&] {
        code = Kestrel({"--devices", folder.Path().string(), "serve", "--listen", "127.0.0.1:" + std::to_string(port)},
                       err);
    });
    httplib::Client client("127.0.0.1", port);
    bool up = false;
    // /healthz is polled every 2 ms, up to 5000 times, stopping once it answers 200 or the service
    // has already returned.
    for (int i = 0; i < 5000 && !up && code == -1; ++i) {
        httplib::Result r = client.Get("/healthz");
        up = r && r->status == 200;
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!up) {
        // Detaching lets the test fail without waiting on a thread that may never finish.
        serving.detach();
        FAIL() << "the service did not answer on port " << port;
    }
    // raise sends SIGTERM to this process. The test only passes if the service's handler turns it
    // into an orderly stop.
    std::raise(SIGTERM);  // caught by the service's handler: it stops instead of the process
    serving.join();
    EXPECT_EQ(code, cli::kExitSuccess);
    EXPECT_NE(err.find("kestrel serve: stopped"), std::string::npos) << err;
    // std::signal returns the handler that was in place, so getting SIG_DFL shows the service put
    // back the default handler it found.
    EXPECT_EQ(std::signal(SIGTERM, SIG_DFL), SIG_DFL) << "the previous handler is back";
}

}  // namespace
