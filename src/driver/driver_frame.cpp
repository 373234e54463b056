// The frame every fiscal operation of the driver runs in (start line, reconnection of a TCP link,
// the body, disconnection, result text and result line, also when the body throws) and the
// texts of result codes.
#include <exception>

#include "automation/errors.h"
#include "automation/result_codes.h"
#include "common/Common.Log.h"
#include "driver/uDriver.h"
#include "platform/codepage.h"
#include "registrar/registrar_codes.h"
#include "registrar/registrar_error_texts.h"

// Rethrows the exception being handled in order to sort it, so it may only be called from inside a
// catch block. An exception of unknown type gives empty text, and the result text then falls back
// to the code's text.
WideString TDriver::CurrentExceptionText() {
    try {
        throw;
    } catch (const EKestrelError &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return platform::Utf8ToWide(e.what());
    } catch (...) {
        return WideString();
    }
}

// For the extended error code the registrar's own description is used, but only while a device
// object exists.
WideString TDriver::GetDriverResultDescription(std::int32_t ResultCode) {
    if (ResultCode == registrar::kResultExtendedError && FDevice)
        return platform::CodePageToWide(platform::CodePage::Cp1251, FDevice->ExtErrorDescription());
    return registrar::RegistrarResultText(ResultCode);
}

void TDriver::FinishOperation(WideStringView MethodName, std::int32_t Code, const WideString &Note,
                              WideString &ResultDescription) {
    ResultDescription = Note.empty() ? registrar::RegistrarResultText(Code) : Note;
    TLog::ResultLine(kDriverLogCaption, MethodName, ResultDescription, Code);
}

// Writes the start and result lines without touching the device.
std::int32_t TDriver::RefuseOperation(WideStringView MethodName, std::int32_t Code, WideString &ResultDescription) {
    ResultDescription.clear();
    TLog::StartLine(kDriverLogCaption, WideString(OLESTR("Start ")) + WideString(MethodName));
    FinishOperation(MethodName, Code, WideString(), ResultDescription);
    return Code;
}

std::int32_t TDriver::RunOperation(WideStringView MethodName, WideString &ResultDescription,
                                   const TOperationBody &Body) {
    if (!FDevice) return RefuseOperation(MethodName, kResultNoDevice, ResultDescription);
    ResultDescription.clear();
    TLog::StartLine(kDriverLogCaption, WideString(OLESTR("Start ")) + WideString(MethodName));
    WideString note;
    // Only a TCP link is reopened; any other link yields Ok. If reconnecting fails, the body is
    // skipped and that code is reported.
    std::int32_t code = ConnectSocket();
    try {
        if (code == kResultOk) code = Body(*FDevice, note);
    } catch (...) {
        DisconnectSocket();
        FinishOperation(MethodName, kResultUnknownError, CurrentExceptionText(), ResultDescription);
        throw;
    }
    DisconnectSocket();
    FinishOperation(MethodName, code, note, ResultDescription);
    return code;
}
