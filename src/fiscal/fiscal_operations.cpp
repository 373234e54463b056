// TBaseFR's base fiscal operations: each clears its text outputs and answers 1003 ("Команда не
// поддерживается устройством"), for the registrar driver to override; UploadTemplate and
// DownloadTemplate keep templates in the process-wide store under this object's device ID.
#include "automation/result_codes.h"
#include "fiscal/uBaseFR.h"
#include "templates/template_store.h"

namespace {

// Every unsupported operation ends here: the description is emptied and 1003 is returned, so the
// handler packs no OutData.
std::int32_t NotSupported(WideString &ResultDescription) {
    ResultDescription.clear();
    return kResultNotSupported;
}

}  // namespace

// Numeric and date outputs are left untouched, so they keep whatever the handler preset.
std::int32_t TBaseFR::OpenDay(const WideString &, const WideString &, std::int32_t &, std::int32_t &, std::int32_t &,
                              double &, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

// The receipt tables are taken by non-const reference but are neither read nor changed here.
std::int32_t TBaseFR::PrintReceipt(Variant &, Variant &, Variant &, std::int32_t &, std::int32_t &, std::int32_t &,
                                   double &, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

std::int32_t TBaseFR::Encash(std::int32_t, Currency, std::int32_t &, std::int32_t &, std::int32_t &, double &,
                             WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

// In both X and Z report signatures, the cashier name comes last, after ResultDescription.
std::int32_t TBaseFR::PrintXReport(std::int32_t &, std::int32_t &, std::int32_t &, double &,
                                   WideString &ResultDescription, const WideString &) {
    return NotSupported(ResultDescription);
}

// The report type, date range, day range and the number passed last are all ignored; only the
// description is touched.
std::int32_t TBaseFR::PrintExtReport(std::int32_t, double, double, std::int32_t, std::int32_t, std::int32_t,
                                     std::int32_t &, std::int32_t &, std::int32_t &, double &,
                                     WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

std::int32_t TBaseFR::PrintZReport(std::int32_t &, std::int32_t &, std::int32_t &, double &,
                                   WideString &ResultDescription, const WideString &) {
    return NotSupported(ResultDescription);
}

// The template parameters array is received by const reference and is not read.
std::int32_t TBaseFR::PrintTemplateDocument(const Variant &, std::int32_t, std::int32_t, bool,
                                            WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

// Unlike the other outputs, the two tables are cleared, so they hold nothing from before the call.
std::int32_t TBaseFR::GetCountersInfo(Variant &CountersTable, Variant &PaymentTable, WideString &ResultDescription) {
    CountersTable.Clear();
    PaymentTable.Clear();
    return NotSupported(ResultDescription);
}

// RecType and RecSum are left alone and keep the handler's -1 presets.
std::int32_t TBaseFR::GetLastDocInfo(std::int32_t &, std::int32_t &, std::int32_t &, double &, std::int32_t &,
                                     Currency &, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

std::int32_t TBaseFR::OpenDrawer(WideString &ResultDescription) { return NotSupported(ResultDescription); }

std::int32_t TBaseFR::GetFPStateInfo(std::int32_t &, std::int32_t &, std::int32_t &, std::int32_t &, std::int32_t &,
                                     std::int32_t &, std::int32_t &, std::int32_t &, std::int32_t &, std::int32_t &,
                                     std::int32_t &, WideString &SerialNumber, WideString &ResultDescription) {
    // The serial number is the only state output cleared; the numeric state fields keep what the
    // caller put in them.
    SerialNumber.clear();
    return NotSupported(ResultDescription);
}

// FPDate is not written, so the handler's current-date preset stands.
std::int32_t TBaseFR::GetDateTime(double &, WideString &ResultDescription) { return NotSupported(ResultDescription); }

std::int32_t TBaseFR::SetDateTime(double, WideString &ResultDescription) { return NotSupported(ResultDescription); }

// The text, NoCut and destination are ignored, and nothing is printed.
std::int32_t TBaseFR::PrintText(const WideString &, bool, std::int32_t, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

// This operation is not left to the driver: the store's code is returned as is, and the template
// is filed together with this object's FDeviceID.
std::int32_t TBaseFR::UploadTemplate(std::int32_t TemplateNumber, const WideString &TemplateDescription,
                                     const Variant &Sections, WideString &ResultDescription) {
    ResultDescription.clear();
    return templates::StoreTemplate(TemplateNumber, TemplateDescription, Sections.get(), FDeviceID);
}

std::int32_t TBaseFR::DownloadTemplate(std::int32_t TemplateNumber, WideString &TemplateDescription,
                                       Variant &Sections, WideString &ResultDescription) {
    // Lookup is by both template number and FDeviceID; the store fills Sections and
    // TemplateDescription, and its code is returned unchanged.
    ResultDescription.clear();
    return templates::FindTemplate(TemplateNumber, FDeviceID, Sections, TemplateDescription);
}

// RecNum arrives holding the host's value from the handler and, since nothing is done here, goes
// back unchanged.
std::int32_t TBaseFR::PrintEGAISSubReport(const WideString &, const WideString &, std::int32_t &, const WideString &,
                                          const WideString &, std::int32_t &, std::int32_t &, double &,
                                          WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

std::int32_t TBaseFR::PrintSettlementsCurrentStatus(std::int32_t &, std::int32_t &, std::int32_t &, double &,
                                                    WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

std::int32_t TBaseFR::PrintDocumentCopy(std::int32_t, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

// DocQuantity and DocDate keep the handler's 0 and current date.
std::int32_t TBaseFR::CheckUnsentDocuments(std::int32_t &, double &, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}

std::int32_t TBaseFR::PrintCorrectionReceipt(std::int32_t, Currency, std::int32_t, std::int32_t &, std::int32_t &,
                                             std::int32_t &, double &, WideString &ResultDescription) {
    return NotSupported(ResultDescription);
}
