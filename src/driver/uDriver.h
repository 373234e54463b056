// TDriver: the Kestrel DADIVA registrar driver, the class of the host's object
// "TavraEq.KestrelONLINE". It derives from TBaseFR (the fiscal method set), owns at most one
// registrar object of the command layer (TComDevice on a serial port, TSocketDevice over TCP) and
// turns every host call into registrar commands.
//
// Creating it. The class factory, the command-line host and every test create the object the
// same way, with one reference owned by the caller:
//
//     TDriver *driver = CreateDriverObject();   // InitDefaults, device info, methods, settings
//     ... Init, Open, SetSettings, Enable through IDispatch::Invoke ...
//     driver->Release();                        // the last release disables the device
//
// Where things live (one .cpp file per area, all in src/driver):
//   driver_object.cpp      creation, defaults, the 12 settings, device information, properties
//   driver_connection.cpp  ConnectDevice (enable), DisconnectDevice, ConnectSocket/DisconnectSocket
//   driver_frame.cpp       the operation frame every fiscal operation runs in, result texts
//   driver_tables.cpp      the registrar-table operations of the settings dialogs, modes, model
//   driver_test.cpp        TestConnection and GetStateReport
//   driver_receipt.cpp     PrintReceipt (fiscal and non-fiscal)
//   driver_correction.cpp  PrintCorrectionReceipt, ReadFiscalParams
//   receipt_layout.*       the printed-line helpers (separator, two columns, centred, amounts)
//   receipt_tax.*          host tax code -> registrar tax number, tax names
//   document_fate.*        what became of a document whose closing answer was lost
//
// Writing a new fiscal operation: override it in the marked section below, in its own .cpp file,
// and run its body in RunOperation:
//
//     std::int32_t TDriver::OpenDrawer(WideString &ResultDescription) {
//         return RunOperation(OLESTR("OpenDrawer"), ResultDescription,
//                             [&](TDevice &Device, WideString &) { return Device.OpenDrawer(); });
//     }
//
// RunOperation fails with 1005 (and touches no link) while there is no registrar object: before
// the first Enable and after Disable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/result_codes.h"
#include "driver/document_fate.h"
#include "fiscal/uBaseFR.h"
#include "registrar/uDevice.h"

class TDriver : public TBaseFR {
public:
    TDriver();
    ~TDriver() override;

    // ---- object set-up (driver_object.cpp) -------------------------------------------------------
    void InitDefaults() override;
    void RegisterSettings() override;
    void OnSetDeviceInfo() override;

    // ---- results (driver_frame.cpp) --------------------------------------------------------------
    // 3739: the registrar's own extended error text of the last answer; else the registrar table.
    WideString GetDriverResultDescription(std::int32_t ResultCode) override;

    // ---- connection (driver_connection.cpp) ------------------------------------------------------
    std::int32_t ConnectDevice(WideString &ResultDescription) override;
    std::int32_t DisconnectDevice(WideString &ResultDescription) override;

    // ---- receipts (driver_receipt.cpp, driver_correction.cpp) ------------------------------------
    std::int32_t PrintReceipt(Variant &ItemTable, Variant &PaymentTable, Variant &CommonParameters,
                              std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                              WideString &ResultDescription) override;
    std::int32_t PrintCorrectionReceipt(std::int32_t RecType, Currency Summ, std::int32_t PaymentType,
                                        std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                        double &RecDate, WideString &ResultDescription) override;

    // ---- shift, reports, information, clock, text ------------------------------------------------
    // The shift and cash (driver_shift.cpp): each runs in the operation frame.
    std::int32_t OpenDay(const WideString &CashierID, const WideString &CashierName, std::int32_t &DayNum,
                         std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                         WideString &ResultDescription) override;
    std::int32_t PrintXReport(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                              WideString &ResultDescription, const WideString &CashierName) override;
    std::int32_t PrintZReport(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                              WideString &ResultDescription, const WideString &CashierName) override;
    std::int32_t Encash(std::int32_t EncashmentType, Currency Sum, std::int32_t &DayNum, std::int32_t &RecNum,
                        std::int32_t &DocumentNum, double &RecDate, WideString &ResultDescription) override;
    std::int32_t PrintSettlementsCurrentStatus(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum,
                                               double &RecDate, WideString &ResultDescription) override;
    std::int32_t CheckUnsentDocuments(std::int32_t &DocQuantity, double &DocDate,
                                      WideString &ResultDescription) override;

    // The further reports (driver_reports.cpp). PrintExtReport writes no log lines; on a TCP link
    // of connection type 1 it opens and closes the link around its commands as the frame does.
    std::int32_t PrintExtReport(std::int32_t ReportType, double BeginDate, double EndDate, std::int32_t BeginDay,
                                std::int32_t EndDay, std::int32_t EKLZKPKNumber, std::int32_t &DayNum,
                                std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                                WideString &ResultDescription) override;
    // The reports dialog's operations: the dialog enters the mode (2, 3, 6) and leaves it; these
    // send the report only. 1005 while there is no registrar object.
    std::int32_t XReport();
    std::int32_t ZReport();
    std::int32_t PrintExtReportDate(double BeginDate, double EndDate, bool Extended);
    std::int32_t PrintExtReportNumber(std::int32_t BeginNum, std::int32_t EndNum, bool Extended);

    // Information and clock (driver_info.cpp): each runs in the operation frame, enters no mode.
    std::int32_t GetCountersInfo(Variant &CountersTable, Variant &PaymentTable, WideString &ResultDescription) override;
    std::int32_t GetFPStateInfo(std::int32_t &DrawerState, std::int32_t &KeyState, std::int32_t &RecState,
                                std::int32_t &JrnState, std::int32_t &SlpEmpty, std::int32_t &DayState,
                                std::int32_t &FMState, std::int32_t &EKLZState, std::int32_t &CoverOpen,
                                std::int32_t &FPState, std::int32_t &FNState, WideString &SerialNumber,
                                WideString &ResultDescription) override;
    std::int32_t GetLastDocInfo(std::int32_t &DayNum, std::int32_t &RecNum, std::int32_t &DocumentNum, double &RecDate,
                                std::int32_t &RecType, Currency &RecSum, WideString &ResultDescription) override;
    std::int32_t GetDateTime(double &FPDate, WideString &ResultDescription) override;
    // The host's call: ResultDescription stays empty, the result line carries the text.
    std::int32_t SetDateTime(double FPDate, WideString &ResultDescription) override;
    // The settings dialog's call, in the programming mode the dialog entered; no frame.
    std::int32_t SetDateTime(double FPDate);
    std::int32_t OpenDrawer(WideString &ResultDescription) override;

    // Text (driver_text.cpp) and the EGAIS sub-report (driver_egais.cpp).
    std::int32_t PrintText(const WideString &Text, bool NoCut, std::int32_t PrintDestination,
                           WideString &ResultDescription) override;
    std::int32_t PrintTemplateDocument(const Variant &TemplateParameters, std::int32_t TemplateNumber,
                                       std::int32_t PrintDestination, bool NoCut,
                                       WideString &ResultDescription) override;
    std::int32_t PrintDocumentCopy(std::int32_t Num, WideString &ResultDescription) override;
    std::int32_t PrintEGAISSubReport(const WideString &INN, const WideString &KPP, std::int32_t &RecNum,
                                     const WideString &QRCodeData, const WideString &Footprint, std::int32_t &DayNum,
                                     std::int32_t &DocumentNum, double &RecDate,
                                     WideString &ResultDescription) override;

    // One entry of a printed list: a text line, or the data of a QR code.
    struct TPrintLine {
        WideString Text;
        bool IsQRCode = false;
    };

protected:
    // Cut(False) unless the registrar cuts by itself or cutting is switched off.
    void UsualCut(TDevice &Device);
    // Count empty lines; stops at the first failure and returns it.
    std::int32_t FeedLines(TDevice &Device, int Count);
    // Prints the entries in order: QR codes (their result ignored) and text lines; the first
    // failing text line ends the list with its code.
    std::int32_t PrintLines(TDevice &Device, const std::vector<TPrintLine> &List);
    // Cash in or out whose answer was lost: registered (0), not registered (CashCode), or unknown
    // (3011 with Note asking the cashier to check before repeating). Before and ShiftWasOpen were
    // read before the command (Before nullptr when that read failed); a closed shift is opened by
    // the cash document itself, one document more.
    std::int32_t SettleLostCash(TDevice &Device, const TDocumentMark *Before, bool ShiftWasOpen,
                                std::int32_t CashCode, WideString &Note);
    // The shift command (opening, or the Z report) failed with Code: when the failure leaves the
    // outcome open (a link failure), asks the registrar (reconnecting if need be) whether the shift
    // is now as the command leaves it (open when OpenWanted); 0 when it is, else Code.
    std::int32_t SettleLostShiftChange(TDevice &Device, std::int32_t Code, bool OpenWanted);

public:
    // ---- end of shift, reports, information, clock, text -----------------------------------------

    // ---- modes and model (driver_tables.cpp) -----------------------------------------------------
    // Each returns 1005 while there is no registrar object.
    std::int32_t EnterMode(std::uint8_t Mode);
    void ExitMode();
    // The connected registrar's model code; -1 before identification or without a registrar object.
    std::int32_t GetModel() const;

    // ---- registrar tables for the settings dialogs (driver_tables.cpp) ---------------------------
    // Texts are code page 1251 byte strings, as the command layer takes them.
    std::int32_t GetCommonValueBool(std::uint8_t Num, bool &Value);
    std::int32_t SetCommonValueBool(std::uint8_t Num, bool Value);
    std::int32_t GetCommonValueByte(std::uint8_t Num, std::uint8_t &Value);
    std::int32_t SetCommonValueByte(std::uint8_t Num, std::uint8_t Value);
    std::int32_t GetCommonValueHex(std::uint8_t Num, std::string &Value);
    std::int32_t SetCommonValueHex(std::uint8_t Num, const std::string &Value, std::uint8_t Size);
    std::int32_t SetCommonValueBCD(std::uint8_t Num, std::int64_t Value);
    std::int32_t GetCommonValueBIN(std::uint8_t Num, std::string &Value);
    std::int32_t GetHeaderFooter(std::uint16_t Num, std::string &Text);
    std::int32_t SetHeaderFooter(std::uint16_t Num, const std::string &Text);
    std::int32_t GetOperator(std::uint16_t Num, std::string &Name, std::string &Password);
    std::int32_t SetOperator(std::uint16_t Num, const std::string &Name, const std::string &Password);
    std::int32_t GetSection(std::uint16_t Num, std::string &Name, std::uint8_t &Tax);
    std::int32_t SetSection(std::uint16_t Num, const std::string &Name, std::uint8_t Tax);
    std::int32_t GetPaymentType(std::uint16_t Num, std::string &Name);
    std::int32_t SetPaymentType(std::uint16_t Num, const std::string &Name);

    // ---- connection test (driver_test.cpp) -------------------------------------------------------
    // Replace the registrar object by a test object, open its link, report the registrar's state,
    // close the link again. IPAddress and Password are code page 1251 text.
    std::int32_t TestConnection(const std::string &IPAddress, std::int32_t TCPPort, const std::string &Password,
                                WideString &ResultDescription);
    std::int32_t TestConnection(std::int32_t Port, std::int32_t Baud, const std::string &Password,
                                WideString &ResultDescription);
    // Thirteen lines about the connected registrar, joined by CR LF.
    std::int32_t GetStateReport(WideString &Text);

    // ---- properties ------------------------------------------------------------------------------
    std::int32_t Model() const { return GetModel(); }
    const std::string &ECRSerialNum() const { return FECRSerialNum; }
    const std::string &KKTRegNum() const { return FKKTRegNum; }
    const std::string &FNSerialNum() const { return FFNSerialNum; }
    const std::string &UserName() const { return FUserName; }
    const std::string &UserINN() const { return FUserINN; }
    bool AutoCut() const { return FAutoCut; }
    bool DisableCut() const { return FDisableCut; }
    const WideString &CutMarker() const { return FCutMarker; }
    // The registrar object, or nullptr; owned by the driver.
    TDevice *Device() const { return FDevice.get(); }

    // Makes the registrar object for a connection type on every Enable (not the connection test). Unset
    // (the product): TComDevice for 0, TSocketDevice otherwise. A harness sets one whose link
    // answers from memory, so the whole driver runs against answers it chooses.
    using TDeviceMaker = std::function<std::unique_ptr<TDevice>(std::int32_t ConnectionType)>;
    void SetDeviceMaker(TDeviceMaker Maker) { FDeviceMaker = std::move(Maker); }

protected:
    // ---- the operation frame (driver_frame.cpp) --------------------------------------------------
    // The body gets the registrar object and may set Note: a description that replaces the text
    // of its code (used where the code's table text alone would mislead the cashier).
    using TOperationBody = std::function<std::int32_t(TDevice &Device, WideString &Note)>;
    // Clears ResultDescription, writes "Start <MethodName>", reconnects a TCP link (connection
    // type 1), runs the body, and always (also when the body throws) disconnects that link, sets
    // ResultDescription to the text of the code and writes the result line.
    std::int32_t RunOperation(WideStringView MethodName, WideString &ResultDescription, const TOperationBody &Body);
    // The start line and the result line of an operation that ended before it could run (an input
    // that could not be read): nothing is sent.
    std::int32_t RefuseOperation(WideStringView MethodName, std::int32_t Code, WideString &ResultDescription);
    // The result text and the result line of a finished operation.
    void FinishOperation(WideStringView MethodName, std::int32_t Code, const WideString &Note,
                         WideString &ResultDescription);
    // The message of the exception being handled, for a result line; call it in a handler only.
    static WideString CurrentExceptionText();
    std::int32_t ConnectSocket();
    void DisconnectSocket();

    // ---- documents (driver_correction.cpp) -------------------------------------------------------
    // The registrar's shift (plus one: the open one), receipt and document numbers and its date.
    std::int32_t ReadFiscalParams(TDevice &Device, std::int32_t &DayNum, std::int32_t &RecNum,
                                  std::int32_t &DocumentNum, double &RecDate);
    // After the command that closes a document failed with CloseCode: when the failure leaves the
    // outcome open (a link failure), learns what the registrar did (reconnecting if need be).
    // Returns 0 when the document was registered; CloseCode when it was not (Fate tells whether it
    // is still open); 3011 with Note "may have been registered, check" when it cannot be learned.
    std::int32_t SettleLostClose(TDevice &Device, const TDocumentMark &Before, std::int32_t CloseCode,
                                 WideString &Note, TDocumentFate &Fate);
    // Opens the link of the registrar object again: the socket, or the serial port.
    std::int32_t RestoreLink(TDevice &Device);
    // Cancels the receipt a failed operation may have left open; when the link itself failed, opens
    // it again first, so a closed connection does not leave the receipt open.
    void CancelAfterFailure(TDevice &Device);

    // ---- fields ----------------------------------------------------------------------------------
    std::unique_ptr<TDevice> FDevice;
    std::string FECRSerialNum;
    std::string FKKTRegNum;
    std::string FFNSerialNum;
    std::string FUserINN;
    std::string FUserName;
    std::int32_t FFullCutCode = 21;
    std::int32_t FPartialCutCode = 22;
    bool FAutoCut = false;
    bool FDisableCut = false;
    WideString FCutMarker;

private:
    // Frees the registrar object, closing its link.
    void FreeDevice();
    // The registrar object for a connection type: the device maker's, else TComDevice for 0 and
    // TSocketDevice otherwise.
    std::unique_ptr<TDevice> MakeDevice(std::int32_t ConnectionType) const;
    TDeviceMaker FDeviceMaker;
    void ReadRegistrarIdentity(TDevice &Device);
    std::int32_t OpenConfiguredLink(TDevice &Device);
    void StartProtocolLog();
    // The connection test with a new registrar object that gets only the access password: Open
    // opens its link; the state report on success; the link closed again either way.
    std::int32_t RunConnectionTest(std::unique_ptr<TDevice> Device, const std::string &Password,
                                   const std::function<std::int32_t(TDevice &)> &Open, WideString &ResultDescription);
};

// Creates a driver object as the class factory does; the caller owns its one reference.
TDriver *CreateDriverObject();

// "Устройство не найдено или не проинициализировано": an operation before the first Enable or
// after Disable, when there is no registrar object to talk to.
inline constexpr std::int32_t kResultNoDevice = 1005;

// The class name written in the protocol log's operation lines.
inline constexpr OLECHAR kDriverLogCaption[] = OLESTR("TDriver");
