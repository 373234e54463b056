// TComm, the program's serial port, and TComPort, the registrar link's port with its own
// defaults. A thin object over platform::SerialPort: opens a COM port by number, applies the
// line settings and time-outs, reads and writes bytes. Every operation reports success as a
// Boolean and keeps the text of the last failure in ExtResultDescription; nothing throws.
// Waits of its own (the timed ReadByte, the sleep after WriteStr) go through a platform::Clock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/wide_string.h"

// The order is also the order of the rate table (RateOfBaud, BaudOfRate).
enum TBaudRate {
    br110, br300, br600, br1200, br2400, br4800, br9600,
    br14400, br19200, br38400, br56000, br57600, br115200
};
enum TParity { prNone, prOdd, prEven, prMark, prSpace };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TControlDtr { dtrDisable, dtrEnable, dtrHandshake };
enum TControlRts { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };

struct TFlowControl {
    bool FOutCtsFlow = false;
    bool FOutDsrFlow = false;
    TControlDtr FControlDtr = dtrDisable;
    TControlRts FControlRts = rtsDisable;
    bool FXonXoffOut = false;
    bool FXonXoffIn = false;
};

// The five COMMTIMEOUTS values in milliseconds: read interval, read total multiplier, read
// total constant, write total multiplier, write total constant.
using TCommTimeouts = platform::SerialTimeouts;

class TComm {
public:
    TComm();
    virtual ~TComm();
    TComm(const TComm &) = delete;
    TComm &operator=(const TComm &) = delete;

    // Opens COM<PortNumber> with the stored settings; True at once when already open.
    bool Open();
    // Clears DTR, purges with abort and closes; always True.
    bool Close();
    bool Opened() const { return FHandle.IsOpen(); }
    bool Purge(bool Abort);

    bool WriteByte(std::uint8_t Value);
    bool WriteChar(char Value);
    bool WriteStr(const std::string &Data, std::uint32_t SleepTime = 0);
    bool ReadByte(std::uint8_t &Value);
    bool ReadByte(std::uint8_t &Value, std::uint32_t Timeout);
    bool ReadChar(char &Value);
    bool ReadChar(char &Value, std::uint32_t Timeout);
    bool ReadString(std::uint32_t Count, std::string &Buff);

    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate Value);
    std::int32_t BaudRateAsInt() const;
    void SetBaudRateAsInt(std::int32_t Value);
    std::int32_t PortNumber() const { return FPortNumber; }
    void SetPortNumber(std::int32_t Value) { FPortNumber = Value; }
    const TCommTimeouts &Timeouts() const { return FTimeouts; }
    void SetTimeouts(const TCommTimeouts &Value) { FTimeouts = Value; }
    const WideString &ExtResultDescription() const { return FExtResultDescription; }
    TParity Parity() const { return FParity; }
    void SetParity(TParity Value) { FParity = Value; }
    const TFlowControl &FlowControl() const { return FFlowControl; }
    void SetFlowControl(const TFlowControl &Value) { FFlowControl = Value; }
    std::uint8_t DataBits() const { return FDataBits; }
    void SetDataBits(std::uint8_t Value) { FDataBits = Value; }
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits Value) { FStopBits = Value; }
    char EvtChar() const { return FEvtChar; }
    void SetEvtChar(char Value) { FEvtChar = Value; }
    bool AbortOnError() const { return FAbortOnError; }
    void SetAbortOnError(bool Value) { FAbortOnError = Value; }
    std::uint16_t XonLimit() const { return FXonLimit; }
    void SetXonLimit(std::uint16_t Value) { FXonLimit = Value; }
    std::uint16_t XoffLimit() const { return FXoffLimit; }
    void SetXoffLimit(std::uint16_t Value) { FXoffLimit = Value; }

    // The clock of the timed reads and of the sleep after a write; nullptr: the default clock.
    void SetClock(platform::Clock *clock) { FClock = clock; }
    platform::Clock &Clock() const { return FClock ? *FClock : platform::DefaultClock(); }
    // The port itself, for the link's wait on its input.
    platform::SerialPort &Port() { return FHandle; }

    // The rate of a member (0 outside the table) and the member of a rate (false: none).
    static std::int32_t RateOfBaud(TBaudRate Value);
    static bool BaudOfRate(std::int32_t Rate, TBaudRate &Value);

protected:
    char FEvtChar = 0;
    std::uint16_t FXonLimit = 256;
    std::uint16_t FXoffLimit = 256;
    platform::SerialPort FHandle;
    TBaudRate FBaudRate = br9600;
    std::int32_t FPortNumber = 1;
    TCommTimeouts FTimeouts{100, 0, 100, 50, 100};
    TParity FParity = prNone;
    TFlowControl FFlowControl;
    bool FAbortOnError = false;
    std::uint8_t FDataBits = 8;
    TStopBits FStopBits = sbOneStopBit;
    WideString FExtResultDescription;

private:
    bool ApplyLineSettings();
    bool OpenIfClosed();
    bool Fail(const WideString &text);
    bool FailFromPort();
    platform::SerialLineSettings LineSettings() const;

    platform::Clock *FClock = nullptr;
};

// The registrar link's port: 115200 bit/s; a read of n bytes waits at most n x 1000 ms and
// returns early after a 50 ms gap; a write gives up after 500 ms.
class TComPort : public TComm {
public:
    TComPort();
};
