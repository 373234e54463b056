// The end-to-end session: the emulator, the test host and the driver object, and the host's calls.
#include "driver_e2e/driver_e2e.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "automation/array_readers.h"
#include "automation/variant_convert.h"
#include "common/Common.Log.h"
#include "platform/serial_names.h"

namespace driver_e2e {

namespace {

// COM numbers handed to pseudo-terminal sessions; one per session, so sessions never share one.
std::atomic<std::int32_t> nextPortNumber{70};

// Carries the Boolean outcome of a private host call together with the text the driver wrote back
// through the call's by-reference argument.
struct PrivateResult {
    bool ok = false;
    WideString description;
};

// Passes arg by value and a second, by-reference argument, then calls by name through Invoke; ok
// needs both S_OK and a result that converts to true, while the description is read from the
// by-reference slot whatever the outcome.
PrivateResult CallPrivate(IDispatch *object, WideStringView name, const Variant &arg) {
    HostArgs args;
    args.Value(arg);
    VARIANT &description = args.ByRef();
    HostCallResult r = CallByName(object, name, args);
    PrivateResult out;
    out.ok = r.hr == S_OK && VarToBool(r.result);
    out.description = VarToStr(Variant(description));
    return out;
}

}  // namespace

WideString W(const char *utf8) { return platform::Utf8ToWide(utf8); }

void TE2EClock::SleepMs(std::uint32_t ms) {
    using std::chrono::steady_clock;
    const steady_clock::time_point end = steady_clock::now() + std::chrono::milliseconds(ms);
    // The real sleep is ms / kSpeedUp, kept in microseconds so short waits don't round to nothing:
    // 5000 ms gives 5,000,000 / 50 = 100,000 µs (100 ms), 3 ms gives 60 µs, and 0 ms is raised to
    // 1 µs.
    const std::chrono::microseconds step(std::max<std::uint64_t>(std::uint64_t{ms} * 1000 / kSpeedUp, 1));
    std::this_thread::sleep_for(step);
    while (busy_ && steady_clock::now() < end && busy_()) std::this_thread::sleep_for(step);
    // The tick moves by exactly the ms asked, however long the real sleep lasted.
    tick_ += ms;
    slept_ += ms;
}

TDriverSession::TDriverSession(TLink link, emulator::EmulatorOptions options) : link_(link) {
    // The log is reset and the test clock installed before the emulator and driver exist, so both
    // see this clock from their first call.
    TLog::ResetForTests();
    platform::SetDefaultClock(&clock_);
    options.transport =
        link == TLink::Tcp ? emulator::EmulatorOptions::Transport::Tcp : emulator::EmulatorOptions::Transport::Pty;
    // Port 0 lets the emulator take an ephemeral port; LinkSettings reads the real one from it
    // afterwards.
    options.port = 0;
    emu_ = std::make_unique<emulator::Emulator>(options);
    // The probe holds a raw pointer to the emulator owned by emu_ and asks whether it has a
    // request in hand; SleepMs uses that answer to stretch sleeps.
    clock_.SetBusyProbe([emu = emu_.get()] { return emu->RequestInHand(); });
    eqm_ = TTestEqManager::Create();
    eqm_->SetProperty(OLESTR("ModelsFolder"), OLESTR("models"));
    eqm_->SetProperty(OLESTR("Language"), OLESTR("ru"));
    eqm_->SetProperty(OLESTR("DevicesFolder"), devices_.Wide());
    // The folder is named after "dev1", the device id Open passes, and is made before the driver
    // object is created.
    std::filesystem::create_directories(DeviceDir());
    driver_ = CreateDriverObject();
}

TDriverSession::~TDriverSession() {
    // The driver goes first, since its last release disables it, and only then the equipment
    // manager and the emulator it talked to.
    ReleaseDriver();
    eqm_->Release();
    emu_->Stop();
    // Only a pseudo-terminal session took a COM number; clearing its path unmaps that number.
    if (portNumber_ != 0) platform::SetSerialDevicePath(portNumber_, "");
    // A session made before this one went is the one in charge now.
    if (&platform::DefaultClock() == &clock_) {
        platform::SetDefaultClock(nullptr);
        TLog::ResetForTests();
    }
}

void TDriverSession::UseSystemClock() { platform::SetDefaultClock(nullptr); }

void TDriverSession::ReleaseDriver() {
    if (driver_) driver_->Release();
    driver_ = nullptr;
}

TSettingPairs TDriverSession::LinkSettings() const {
    // TCP uses ConnectionType 1 and the emulator's current port, so the port is only meaningful
    // after the emulator has started.
    if (link_ == TLink::Tcp)
        return {{OLESTR("ConnectionType"), Variant::Int(1)},
                {OLESTR("IPAddress"), Variant::Str(OLESTR("127.0.0.1"))},
                {OLESTR("TCPPort"), Variant::Int(emu_->Port())}};
    // A serial link uses ConnectionType 0 with the session's COM number, which stays 0 until
    // StartEmulator assigns one.
    return {{OLESTR("ConnectionType"), Variant::Int(0)},
            {OLESTR("PortNumber"), Variant::Int(portNumber_)},
            {OLESTR("BaudRate"), Variant::Int(115200)}};
}

bool TDriverSession::StartEmulator() {
    if (!emu_->Start(&error_)) return false;
    if (link_ == TLink::Pty) {
        // Numbers are taken from 70 upward and never handed out again, so sessions that run in
        // parallel cannot map the same COM number.
        portNumber_ = nextPortNumber++;
        if (!platform::SetSerialDevicePath(portNumber_, emu_->PtyPath())) {
            error_ = "cannot point the serial port at the pseudo-terminal";
            return false;
        }
    }
    return true;
}

bool TDriverSession::Start(const TSettingPairs &extra) {
    if (!StartEmulator()) return false;
    if (!Init() || !Open()) {
        error_ = "Init or Open failed";
        return false;
    }
    TSettingPairs settings = LinkSettings();
    // Extra settings are appended after the link's, so they travel in the same SetSettings call.
    settings.insert(settings.end(), extra.begin(), extra.end());
    if (!Succeeded(SetSettings(settings))) {
        error_ = "SetSettings failed";
        return false;
    }
    const PublicCall enable = Enable();
    if (!Succeeded(enable)) {
        error_ = "Enable failed: " + platform::WideToUtf8(ResultText(enable));
        return false;
    }
    return true;
}

// Init hands the driver the equipment manager as its host object, and Open uses the device id
// "dev1" whose folder DeviceDir names.
bool TDriverSession::Init() { return CallPrivate(driver_, OLESTR("Init"), Variant::Dispatch(eqm_)).ok; }
bool TDriverSession::Open() { return CallPrivate(driver_, OLESTR("Open"), Variant::Str(OLESTR("dev1"))).ok; }
bool TDriverSession::Close() { return CallPrivate(driver_, OLESTR("Close"), Variant()).ok; }

PublicCall TDriverSession::SetSettings(const TSettingPairs &pairs) {
    return Call(OLESTR("SetSettings"), SettingsInData(pairs));
}

PublicCall TDriverSession::Call(WideStringView name, const Variant &inData) { return CallPublic(driver_, name, inData); }

bool Succeeded(const PublicCall &pc) { return pc.call.hr == S_OK && VarToBool(pc.call.result); }

std::int32_t ResultCode(const PublicCall &pc) {
    if (Succeeded(pc)) return 0;
    // Code is read from OutData index 0, with -1 when no integer is there.
    return ArrayGetInt(pc.outData, 0, -1);
}

WideString ResultText(const PublicCall &pc) { return ArrayGetStr(pc.outData, 1, {}); }

std::vector<emulator::Json> JournalDocuments(emulator::Emulator &emu, const std::string &type) {
    std::vector<emulator::Json> docs;
    for (const std::string &line : emu.Journal()) {
        emulator::Json j;
        if (!emulator::ParseJson(line, j)) continue;
        // Lines that fail to parse are skipped; an empty type keeps every parsed document.
        if (type.empty() || j.value("type", "") == type) docs.push_back(j);
    }
    return docs;
}

std::vector<std::string> TaskCommands(emulator::Emulator &emu) {
    // "<- C1 flags id pw pw cmd ...": the command starts with the sixth byte.
    static const std::string kTask = "<- C1 ";
    // The prefix "<- " is 3 characters and each of the five bytes before the command takes 3 ("C1
    // ", flags, id, two password bytes), giving 18; a line must be longer than that to hold a
    // command.
    constexpr std::size_t kCommandAt = 3 + 5 * 3;
    std::vector<std::string> out;
    for (const std::string &line : emu.Log())
        if (line.compare(0, kTask.size(), kTask) == 0 && line.size() > kCommandAt) out.push_back(line.substr(kCommandAt));
    return out;
}

emulator::EmulatorOptions TestOptions() {
    emulator::EmulatorOptions o;
    o.verbose = true;
    return o;
}

}  // namespace driver_e2e
