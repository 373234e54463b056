// The default answers of the report and clock operations.
#include "ui/registrar_operations.h"

#include "automation/result_codes.h"

// These are bodies of pure virtual functions. A subclass must still override them, but it can call
// TRegistrarOperations::XReport() and the others to answer kResultNotSupported.
std::int32_t TRegistrarOperations::XReport() { return kResultNotSupported; }
std::int32_t TRegistrarOperations::ZReport() { return kResultNotSupported; }
std::int32_t TRegistrarOperations::PrintExtReportDate(double, double, bool) { return kResultNotSupported; }
std::int32_t TRegistrarOperations::PrintExtReportNumber(std::int32_t, std::int32_t, bool) { return kResultNotSupported; }
std::int32_t TRegistrarOperations::SetDateTime(double) { return kResultNotSupported; }
