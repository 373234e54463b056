// TDevice, the registrar command layer: one operation per registrar command (or small group of
// commands) that builds the command code and parameter bytes, hands them to the link through the
// virtual RunCommand, keeps the answer in FResponse and turns its error byte into a result code
// (0 = success). It knows nothing of frames, checksums or ports; the serial and TCP connection
// classes derived from it (TComDevice, TSocketDevice, at the end of this file) implement
// RunCommand over the link classes.
//
// Byte strings are std::string. Texts that come from or go to the host side are code page 1251
// byte strings unless a parameter says otherwise. Amounts are Currency (value times 10000), dates
// OLE automation dates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/currency.h"
#include "platform/clock.h"
#include "platform/wide_string.h"

class TCustomCOMProtocol;
class TCustomSocketProtocol;
class TComPort;

class TDevice {
public:
    TDevice();
    virtual ~TDevice();
    TDevice(const TDevice &) = delete;
    TDevice &operator=(const TDevice &) = delete;

    // ---- Link contract (the connection classes override these) ----
    // Sends Cmd followed by Data; Timeout in ms (0 = the link's default); WaitResponse False when
    // the answer is not needed. On 0 FResponse holds the answer payload. Here: 0, nothing sent.
    virtual std::int32_t RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                                    bool WaitResponse);
    virtual std::int32_t Enable(std::int32_t Port, std::int32_t Baud);
    virtual std::int32_t Enable(const std::string &IPAddress, std::int32_t TCPPort);
    virtual void Disable();
    virtual void CheckProtocol();
    virtual std::string GetIPAddress();
    virtual void SetIPAddress(const std::string &Value);
    virtual std::int32_t GetTCPPort();
    virtual void SetTCPPort(std::int32_t Value);
    virtual std::int32_t GetPortNumber();
    virtual void SetPortNumber(std::int32_t Value);
    virtual std::int32_t GetBaudRate();
    virtual void SetBaudRate(std::int32_t Value);

    // ---- Fields and passwords ----
    std::string GetConnectPwd() const;  // 4 hexadecimal digits
    void SetConnectPwd(std::string_view Digits);
    std::string GetOperatorPwd() const;  // 8 hexadecimal digits
    void SetOperatorPwd(std::string_view Digits);
    // The access password as the link sends it: two bytes of packed BCD.
    const std::string &ConnectPwdBytes() const { return FConnectPwd; }
    std::uint8_t GetLineLen() const { return FLineLen; }
    void SetLineLen(std::uint8_t Value) { FLineLen = Value; }
    bool GetPrintItemName() const { return FPrintItemName; }
    void SetPrintItemName(bool Value) { FPrintItemName = Value; }
    std::int32_t GetConnectionType() const { return FConnectionType; }
    void SetConnectionType(std::int32_t Value) { FConnectionType = Value; }
    // Index 1..5; any other index reads 0 and writes nothing.
    std::int32_t GetFieldLen(int Index) const;
    void SetFieldLen(int Index, std::int32_t Value);
    std::int32_t GetModel() const { return FModel; }
    std::uint8_t GetFRLineLenValue() const { return FFRLineLen; }
    std::uint8_t GetRecType() const { return FRecType; }
    const std::string &ExtErrorDescription() const { return FExtErrorDescription; }
    const std::string &Response() const { return FResponse; }
    // The clock for the waits and "now"; nullptr means platform::DefaultClock().
    void SetClock(platform::Clock *Clock) { FClock = Clock; }

    // ---- Execution, modes, identification, state ----
    std::int32_t CheckResultCode();
    std::int32_t EnterMode(std::uint8_t Mode, const std::string &Password);
    std::int32_t ExitMode();
    std::int32_t GetDevType(std::uint8_t &MajorVer, std::uint8_t &MinorVer, std::uint16_t &Build,
                            std::uint8_t &LngCode, std::uint8_t &ModelIndex, std::string &ModelName);
    std::int32_t GetVersion(std::uint16_t &MajorVer, std::uint8_t &MinorVer, std::uint8_t &LngCode,
                            std::uint16_t &Build);
    std::int32_t GetFRLineLen();
    std::int32_t SetParams();
    std::int32_t GetECRStateCode(std::uint8_t &State, std::uint8_t &Flags);
    std::int32_t GetECRState(std::uint8_t &Cashier, double &ECRDateTime, std::uint8_t &Flags, std::string &SerialNum,
                             std::string &SoftVersion, std::uint8_t &ECRMode, std::uint16_t &RecNumber,
                             std::uint16_t &DayNumber, std::uint8_t &RecState, Currency &RecSum);
    std::int32_t GetECRSerialNum(std::string &SerialNum);
    std::int32_t GetRecDayNums(std::int32_t &RecNumber, std::int32_t &DayNumber);
    std::int32_t Beep();

    // ---- Registers ----
    std::int32_t GetReg(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::string &Data);
    std::int32_t GetRegValue(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::uint8_t Size);
    std::int32_t GetRegAsByte(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::uint8_t &Value);
    std::int32_t GetRegAsInt(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, std::int64_t &Value,
                             std::uint8_t Size);
    std::int32_t GetRegAsCurr(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, Currency &Value,
                              std::uint8_t Size);
    std::int32_t GetRegAsDateTime(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, double &Value);
    std::int32_t GetRegAsTime(std::uint8_t Reg, std::uint8_t Par1, std::uint8_t Par2, double &Value);

    // ---- Settings-table fields (Row: only its low byte is sent) ----
    std::int32_t GetFieldAsByte(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::uint8_t &Value);
    std::int32_t GetFieldAsCurrency(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, Currency &Value);
    std::int32_t GetFieldAsStr(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::string &Value);
    std::int32_t GetFieldAsHex(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::string &Value);
    // Value views the whole answer (field bytes from byte 2); valid until the next command.
    std::int32_t GetFieldAsBIN(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::string_view &Value);
    std::int32_t SetFieldAsByte(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::uint8_t Value);
    std::int32_t SetFieldAsBCD(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, std::int64_t Value);
    std::int32_t SetFieldAsCurrency(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, Currency Value);
    std::int32_t SetFieldAsStr(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, const std::string &Value);
    std::int32_t SetFieldAsHex(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, const std::string &Value,
                               std::uint8_t Size);

    // ---- Table helpers ----
    std::int32_t GetCommonValueBool(std::uint8_t Num, bool &Value);
    std::int32_t SetCommonValueBool(std::uint8_t Num, bool Value);
    std::int32_t GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value);
    std::int32_t SetCommonValueByte(std::uint8_t Num, std::uint8_t Value);
    std::int32_t GetCommonValueHex(std::uint8_t Num, std::string &Value);
    std::int32_t SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size);
    std::int32_t SetCommonValueBCD(std::uint8_t Num, std::int64_t Value);
    std::int32_t GetCommonValueBIN(std::uint8_t Num, std::string_view &Value);
    std::int32_t GetHeaderFooter(std::uint16_t Line, std::string &Text);
    std::int32_t SetHeaderFooter(std::uint16_t Line, const std::string &Text);
    std::int32_t GetOperator(std::uint16_t Num, std::string &Password, std::string &Name);
    std::int32_t SetOperator(std::uint16_t Num, const std::string &Password, const std::string &Name);
    std::int32_t GetSection(std::uint16_t Num, std::string &Name, std::uint8_t &Tax);
    std::int32_t SetSection(std::uint16_t Num, const std::string &Name, std::uint8_t Tax);
    std::int32_t GetPaymentType(std::uint16_t Num, std::string &Name);
    std::int32_t SetPaymentType(std::uint16_t Num, const std::string &Name);

    // ---- Requisites and fiscal storage ----
    // Cmd: the two tag bytes (little-endian). Data: the requisite in code page 1251, trimmed.
    std::int32_t GetRequisite(const std::string &Cmd, char BlockNum, std::string &Data);
    std::int32_t SetRequisite(const std::string &Cmd, const std::string &Data);
    std::int32_t GetSerialNum(std::string &Data);
    std::int32_t GetUserINN(std::string &Data);
    std::int32_t GetKKTRegNum(std::string &Data);
    std::int32_t GetUserName(std::string &Data);
    std::int32_t GetFNSerialNum(std::string &Data);
    // Flag is the plain status byte, so its bit 7 (the fiscal storage's warning) can be tested.
    std::int32_t GetFNStatus(std::uint8_t &DocType, std::string &DocNum, std::uint8_t &CodeState, std::uint8_t &Flag);
    std::int32_t GetFFDVersion(std::uint8_t &Value);
    std::int32_t IsDayOpened(bool &IsOpened);
    std::int32_t GetCountUnsentDoc(std::int32_t &DocCount);
    std::int32_t GetDateUnsentDoc(double &DocDate);
    std::int32_t GetFiscalParams(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                 double &RecDate);
    std::int32_t GetCash(Currency &Summ);
    std::int32_t SetDateTime(double Value);

    // ---- Receipts ----
    std::int32_t OpenReceipt(std::uint8_t RecType, bool IsElectrDoc);
    std::int32_t RegisterItem(const std::string &Name, Currency Price, Currency Quantity, Currency DiscountSum,
                              std::uint8_t Tax, std::uint8_t Department, Currency DiscountPercent,
                              std::int32_t RecType, const std::string &BarCode);
    std::int32_t RegisterItemCorrection(Currency Summ);
    std::int32_t StartItem();
    std::int32_t CompleteItem(const std::string &Name, Currency Price, Currency Quantity, Currency Sum,
                              Currency DiscountSum, std::uint8_t Tax, Currency TaxSum, std::uint8_t Department,
                              std::uint8_t SignSubjectCalc, std::uint8_t SignMethodCalc);
    std::int32_t Discount(std::uint8_t Range, std::uint8_t DiscType, Currency Value);
    std::int32_t PayReceipt(std::uint8_t PaymentType, Currency Summ, Currency &Balace, Currency &Change);
    std::int32_t CloseReceipt(std::uint8_t PaymentType, Currency Summ);
    std::int32_t CancelReceipt();
    std::int32_t SetCustomerAddress(const std::string &CustomerAddress);
    std::int32_t SetOperatorName(const std::string &OperatorName);
    std::int32_t SetTaxSystem(std::int32_t TaxSystem);
    std::int32_t SetPaymentRequisite(std::int32_t Tag, Currency Summ);

    // ---- Shift, reports, documents ----
    std::int32_t OpenDay();
    std::int32_t XReport(std::uint8_t ReportType);
    std::int32_t ZReport();
    std::int32_t WaitEndPrintXReport();
    std::int32_t WaitEndPrintZReport();
    std::int32_t PrintRepByDates(double BeginDate, double EndDate, bool Extended);
    std::int32_t PrintRepByDays(std::int32_t BeginNum, std::int32_t EndNum, bool Extended);
    std::int32_t PrintDayJournal(std::int32_t DayNum);
    std::int32_t PrintDocByNum(std::int32_t Num);
    std::int32_t Encash(Currency Summ);
    std::int32_t OpenDrawer();

    // ---- Text printing ----
    std::int32_t PrintString(const std::string &Text);
    std::int32_t PrintField(const std::string &Text);
    std::int32_t PrintQRCode(WideStringView BarcodeData);
    std::int32_t PrintHeader();
    std::int32_t PrintFooter();
    std::int32_t Cut(bool FullCut);

protected:
    // Runs one command with the default time-out, waiting for its answer, and checks the answer.
    std::int32_t Execute(const std::string &Cmd, const std::string &Data = std::string());
    // Runs one command without CheckResultCode: the link's result only.
    std::int32_t Send(const std::string &Cmd, const std::string &Data = std::string(), std::uint32_t Timeout = 0,
                      bool WaitResponse = true);
    std::int32_t ReadField(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col);
    std::int32_t WriteField(std::uint8_t Table, std::uint16_t Row, std::uint8_t Col, const std::string &Bytes);
    // The full state answer (0x3F) of at least 30 bytes, without CheckResultCode.
    std::int32_t QueryState();
    // Text cut to FieldLen(Index) and padded with spaces to exactly that length.
    std::string FitToField(const std::string &Text, int Index) const;
    std::int32_t ReadTagRequisite(std::uint16_t Tag, std::string &Data);
    std::int32_t WriteTagRequisite(const std::string &Header, std::uint16_t Tag, const std::string &Value);
    // The bit tests after a report: out of paper, printer link, printer mechanism.
    static std::int32_t PrinterFlagsResult(std::uint8_t Flags);
    platform::Clock &Clock() const;
    double Now() const;

    std::unique_ptr<TCustomCOMProtocol> FCOMProtocol3Impl;       // serial link (TComDevice)
    std::unique_ptr<TCustomSocketProtocol> FSocketProtocol3Impl;  // TCP link (TSocketDevice)
    std::int32_t FConnectionType = 0;
    std::int32_t FModel = -1;
    std::string FResponse;
    std::uint8_t FRecType = 0;
    bool FPrintItemName = true;
    std::uint8_t FLineLen = 0;
    std::uint8_t FFRLineLen = 0;
    std::array<std::int32_t, 5> FFieldLen{};
    std::string FOperatorPwd;
    std::string FConnectPwd;
    std::int32_t FPortNumber = 0;
    std::int32_t FBaudRate = 0;
    std::string FIPAddress;
    std::int32_t FTCPPort = 0;
    std::string FExtErrorDescription;
    platform::Clock *FClock = nullptr;
};

// The registrar on a serial port: owns the port and the link protocol v3 object over it. Enable
// opens the port and initialises the registrar (SetParams); the port stays open until Disable.
class TComDevice : public TDevice {
public:
    TComDevice();
    ~TComDevice() override;
    using TDevice::Enable;

    std::int32_t RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                            bool WaitResponse) override;
    // Opens COM<Port> at Baud bit/s (1011 when it will not open) and runs SetParams; a failure
    // of SetParams closes the port again.
    std::int32_t Enable(std::int32_t Port, std::int32_t Baud) override;
    // On an open port: the byte 0x04 (end of session), then the port is closed.
    void Disable() override;
    void CheckProtocol() override;
    std::int32_t GetPortNumber() override { return FPortNumber; }
    void SetPortNumber(std::int32_t Value) override { FPortNumber = Value; }
    std::int32_t GetBaudRate() override { return FBaudRate; }
    void SetBaudRate(std::int32_t Value) override { FBaudRate = Value; }

    TComPort &ComPort() { return *FComPort; }

private:
    std::unique_ptr<TComPort> FComPort;
};

// The registrar over TCP: owns the link protocol v3 object and its connection. Enable connects
// only; the driver runs SetParams itself afterwards.
class TSocketDevice : public TDevice {
public:
    TSocketDevice();
    ~TSocketDevice() override;
    using TDevice::Enable;

    std::int32_t RunCommand(const std::string &Cmd, const std::string &Data, std::uint32_t Timeout,
                            bool WaitResponse) override;
    // 0, or the link's connect failure (4008, 4005, 4001, 4002).
    std::int32_t Enable(const std::string &IPAddress, std::int32_t TCPPort) override;
    // Disconnects; the outcome is not reported.
    void Disable() override;
    void CheckProtocol() override;
    std::string GetIPAddress() override { return FIPAddress; }
    void SetIPAddress(const std::string &Value) override { FIPAddress = Value; }
    std::int32_t GetTCPPort() override { return FTCPPort; }
    void SetTCPPort(std::int32_t Value) override { FTCPPort = Value; }
};
