// TComm and TComPort: opening, line settings, purge, reads and writes of the serial port.
#include "link/uCommManager.h"

#include "link/input_wait.h"

namespace {

// Failure texts kept in ExtResultDescription: the first for a failed or short write, the second
// for an untimed read on a closed port or one that gets no byte, the third for a failed timed wait
// and for ReadString on a closed port.
const WideString kWriteFailed = OLESTR("Не удалось записать данные в порт");
const WideString kNoAnswer = OLESTR("Устройство не отвечает");
const WideString kReadFailed = OLESTR("Ошибка при чтении данных из порта");

constexpr std::int32_t kRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};
constexpr std::uint32_t kQueueSize = 4096;

// The port's input queue as a source for the link's wait.
class PortInput final : public linkv3::InputSource {
public:
    explicit PortInput(platform::SerialPort &port) : port_(port) {}
    long PendingInput() override { return port_.InputReady(); }
    bool HasInputEvent() const override { return platform::SerialPort::HasInputEvent(); }
    void WaitInputEvent(std::uint32_t ms) override { port_.WaitForInput(ms); }

private:
    platform::SerialPort &port_;
};

}  // namespace

TComm::TComm() = default;

TComm::~TComm() { Close(); }

// Index lookup: br9600 is member 6 and gives 9600; a value cast from outside 0-12 gives 0.
std::int32_t TComm::RateOfBaud(TBaudRate Value) {
    const auto i = static_cast<int>(Value);
    return i >= 0 && i < static_cast<int>(std::size(kRates)) ? kRates[i] : 0;
}

bool TComm::BaudOfRate(std::int32_t Rate, TBaudRate &Value) {
    for (std::size_t i = 0; i < std::size(kRates); ++i)
        if (kRates[i] == Rate) {
            Value = static_cast<TBaudRate>(i);
            return true;
        }
    return false;
}

std::int32_t TComm::BaudRateAsInt() const { return RateOfBaud(FBaudRate); }

// An unknown rate such as 12345 keeps the current member; a known one is only stored, and it
// reaches the port when the settings are next applied, as in Open.
void TComm::SetBaudRateAsInt(std::int32_t Value) {
    TBaudRate member;
    if (BaudOfRate(Value, member)) FBaudRate = member;
}

void TComm::SetBaudRate(TBaudRate Value) {
    if (Value == FBaudRate) return;
    FBaudRate = Value;
    ApplyLineSettings();
}

// Always returns false, so callers can write return Fail(...) or ok || Fail(...) and record the
// text in the same step.
bool TComm::Fail(const WideString &text) {
    FExtResultDescription = text;
    return false;
}

bool TComm::FailFromPort() { return Fail(FHandle.LastErrorText()); }

platform::SerialLineSettings TComm::LineSettings() const {
    platform::SerialLineSettings s;
    s.baudRate = static_cast<std::uint32_t>(RateOfBaud(FBaudRate));
    s.dataBits = FDataBits;
    s.parity = static_cast<platform::SerialParity>(FParity);
    s.stopBits = static_cast<platform::SerialStopBits>(FStopBits);
    s.flow.outCtsFlow = FFlowControl.FOutCtsFlow;
    s.flow.outDsrFlow = FFlowControl.FOutDsrFlow;
    s.flow.dtr = static_cast<platform::SerialDtrControl>(FFlowControl.FControlDtr);
    s.flow.rts = static_cast<platform::SerialRtsControl>(FFlowControl.FControlRts);
    s.flow.xonXoffOut = FFlowControl.FXonXoffOut;
    s.flow.xonXoffIn = FFlowControl.FXonXoffIn;
    s.abortOnError = FAbortOnError;
    s.evtChar = FEvtChar;
    s.xonLimit = FXonLimit;
    s.xoffLimit = FXoffLimit;
    return s;
}

bool TComm::ApplyLineSettings() {
    // A closed port reports success: the stored settings are applied when Open runs.
    if (!Opened()) return true;
    return FHandle.ApplyLineSettings(LineSettings()) || FailFromPort();
}

// A failure after the handle is obtained closes it again, so that a failed Open never leaves
// the port counted as open (and held exclusively) with settings that were not applied.
bool TComm::Open() {
    if (Opened()) return true;
    if (!FHandle.Open(FPortNumber)) return FailFromPort();
    // The steps run in this order and && stops at the first that fails, so the error text taken
    // below belongs to that step.
    const bool ok = FHandle.SetQueueSizes(kQueueSize, kQueueSize) && FHandle.Purge(true) &&
                    FHandle.ApplyLineSettings(LineSettings()) && FHandle.ApplyTimeouts(FTimeouts);
    if (ok) return true;
    // Takes the port's error text before the handle is closed.
    FailFromPort();
    FHandle.Close();
    return false;
}

bool TComm::Close() {
    if (Opened()) {
        FHandle.ClearDtr();
        FHandle.Purge(true);
        FHandle.Close();
    }
    return true;
}

bool TComm::OpenIfClosed() { return Opened() || Open(); }

bool TComm::Purge(bool Abort) {
    if (!OpenIfClosed()) return false;
    return FHandle.Purge(Abort) || FailFromPort();
}

bool TComm::WriteByte(std::uint8_t Value) {
    if (!OpenIfClosed()) return false;
    std::size_t written = 0;
    if (!FHandle.Write(&Value, 1, &written) || written != 1) return Fail(kWriteFailed);
    return true;
}

bool TComm::WriteChar(char Value) { return WriteByte(static_cast<std::uint8_t>(Value)); }

bool TComm::WriteStr(const std::string &Data, std::uint32_t SleepTime) {
    // Empty data succeeds without opening the port.
    if (Data.empty()) return true;
    if (!OpenIfClosed()) return false;
    std::size_t written = 0;
    // A partial write counts as a failure; the sleep follows only a complete write.
    if (!FHandle.Write(Data.data(), Data.size(), &written) || written < Data.size()) return Fail(kWriteFailed);
    if (SleepTime > 0) Clock().SleepMs(SleepTime);
    return true;
}

bool TComm::ReadByte(std::uint8_t &Value) {
    std::size_t got = 0;
    // The untimed reads do not open the port on demand, unlike the writes and Purge.
    if (!FHandle.IsOpen()) return Fail(kNoAnswer);
    if (!FHandle.Read(&Value, 1, &got)) return FailFromPort();
    // A successful Read that returns no byte is reported as no answer.
    return got == 1 || Fail(kNoAnswer);
}

bool TComm::ReadByte(std::uint8_t &Value, std::uint32_t Timeout) {
    if (!FHandle.IsOpen()) return Fail(kReadFailed);
    PortInput input(FHandle);
    // Any outcome but Ready fails with the read text before a byte is taken; only then does the
    // untimed read fetch the byte.
    if (linkv3::WaitForInput(Clock(), Timeout, input) != linkv3::WaitOutcome::Ready) return Fail(kReadFailed);
    return ReadByte(Value);
}

bool TComm::ReadChar(char &Value) {
    std::uint8_t b = 0;
    // Value is assigned whatever the result, so it means nothing when ok is false.
    const bool ok = ReadByte(b);
    Value = static_cast<char>(b);
    return ok;
}

bool TComm::ReadChar(char &Value, std::uint32_t Timeout) {
    std::uint8_t b = 0;
    const bool ok = ReadByte(b, Timeout);
    Value = static_cast<char>(b);
    return ok;
}

bool TComm::ReadString(std::uint32_t Count, std::string &Buff) {
    // Sized to Count and then cut to the bytes received, so fewer than Count bytes still return
    // True.
    Buff.assign(Count, '\0');
    std::size_t got = 0;
    const bool ok = FHandle.IsOpen() && FHandle.Read(Buff.data(), Count, &got);
    Buff.resize(got);
    // A closed port gets the read text, a failed read the port's own error text.
    if (!ok) return FHandle.IsOpen() ? FailFromPort() : Fail(kReadFailed);
    return true;
}

TComPort::TComPort() {
    FBaudRate = br115200;
    FTimeouts = TCommTimeouts{50, 1000, 0, 0, 500};
}
