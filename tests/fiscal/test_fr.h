// A fiscal registrar for the tests of TBaseFR: the operations the tests look into record what they
// were given and answer with outputs and a code the test chooses; the others keep the base
// behaviour (1003). Plus the fixture that creates it and calls it as the host does.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/array_readers.h"
#include "eqmanager/test_host.h"
#include "fiscal/fiscal_outputs.h"
#include "fiscal/uBaseFR.h"
#include "host_call/host_call.h"

// Every override appends its name to reached, copies its inputs into the public fields below and
// returns code. Those with day, receipt and document number outputs fill them through Document. A
// test therefore sets document, code and the query outputs first, calls through the host, then
// inspects the fields.
class TTestFR : public TBaseFR {
public:
    // Operation names in call order. Each call appends, so a repeated operation appears once per
    // call, and nothing is ever removed.
    std::vector<std::string> reached;
    std::int32_t code = 0;
    // When empty, Document leaves the day, receipt and document numbers and the date as the caller
    // passed them.
    std::optional<TDocumentOutput> document;  // written into the outputs when set
    // What the operations received.
    WideString cashierID, cashierName, text, inn, kpp, qrCodeData, footprint;
    // Shared slots whose meaning depends on the last operation. Encash, PrintText and
    // PrintEGAISSubReport use slot 0, PrintTemplateDocument slots 0 and 1, and PrintExtReport
    // slots 0 to 3; a later call overwrites what an earlier one left.
    std::int32_t ints[6] = {};
    double dates[2] = {};
    // Holds the cut argument of PrintTemplateDocument or PrintText exactly as passed; it is true
    // until one of them runs.
    bool noCut = true;
    Currency sum;
    Variant items, payments, common;
    // Outputs of the information queries.
    std::int32_t recType = -1;
    Currency recSum = Currency::FromScaled(-10000);
    // Zero means CheckUnsentDocuments leaves the caller's quantity untouched; any other value
    // replaces it.
    std::int32_t docQuantity = 0;
    // When empty, GetFPStateInfo leaves all twelve outputs, serial number included, as the caller
    // passed them, and still returns code.
    std::optional<TFPStateInfo> state;
    // The registrar driver's ranges.
    void SetRanges(std::int32_t minDept, std::int32_t maxDept, std::int32_t minTax, std::int32_t maxTax,
                   std::int32_t minPay, std::int32_t maxPay) {
        // Writes the base class's range fields directly; each comma expression assigns left to
        // right.
        FMinDept = minDept, FMaxDept = maxDept, FMinTax = minTax, FMaxTax = maxTax;
        FMinPaymentType = minPay, FMaxPaymentType = maxPay;
    }
    void SetModel(WideStringView name) { FDeviceInfo.ModelName = WideString(name); }

    // The unnamed WideString output of this and the other overrides is never written.
    std::int32_t OpenDay(const WideString &id, const WideString &name, std::int32_t &d, std::int32_t &r,
                         std::int32_t &n, double &date, WideString &) override {
        reached.push_back("OpenDay");
        cashierID = id, cashierName = name;
        return Document(d, r, n, date);
    }
    std::int32_t PrintReceipt(Variant &i, Variant &p, Variant &c, std::int32_t &d, std::int32_t &r, std::int32_t &n,
                              double &date, WideString &) override {
        reached.push_back("PrintReceipt");
        items = i, payments = p, common = c;
        return Document(d, r, n, date);
    }
    std::int32_t Encash(std::int32_t type, Currency s, std::int32_t &d, std::int32_t &r, std::int32_t &n, double &date,
                        WideString &) override {
        reached.push_back("Encash");
        ints[0] = type, sum = s;
        return Document(d, r, n, date);
    }
    // The cashier name comes after the unnamed WideString output here, unlike OpenDay's order.
    std::int32_t PrintXReport(std::int32_t &d, std::int32_t &r, std::int32_t &n, double &date, WideString &,
                              const WideString &name) override {
        reached.push_back("PrintXReport");
        cashierName = name;
        return Document(d, r, n, date);
    }
    std::int32_t PrintExtReport(std::int32_t type, double begin, double end, std::int32_t beginDay,
                                std::int32_t endDay, std::int32_t kpk, std::int32_t &d, std::int32_t &r,
                                std::int32_t &n, double &date, WideString &) override {
        reached.push_back("PrintExtReport");
        ints[0] = type, ints[1] = beginDay, ints[2] = endDay, ints[3] = kpk, dates[0] = begin, dates[1] = end;
        return Document(d, r, n, date);
    }
    // There are no number outputs, so Document is not called, and the template Variant is ignored.
    std::int32_t PrintTemplateDocument(const Variant &, std::int32_t number, std::int32_t destination, bool cut,
                                       WideString &) override {
        reached.push_back("PrintTemplateDocument");
        ints[0] = number, ints[1] = destination, noCut = cut;
        return code;
    }
    std::int32_t GetLastDocInfo(std::int32_t &d, std::int32_t &r, std::int32_t &n, double &date, std::int32_t &type,
                                Currency &s, WideString &) override {
        reached.push_back("GetLastDocInfo");
        // Type and sum are set before Document, so they are reported even when document is empty.
        type = recType, s = recSum;
        return Document(d, r, n, date);
    }
    std::int32_t GetFPStateInfo(std::int32_t &a, std::int32_t &b, std::int32_t &c, std::int32_t &d, std::int32_t &e,
                                std::int32_t &f, std::int32_t &g, std::int32_t &h, std::int32_t &i, std::int32_t &j,
                                std::int32_t &fn, WideString &serial, WideString &) override {
        reached.push_back("GetFPStateInfo");
        if (state) {
            // The first ten state fields map in order to a through j, then FNState goes to fn and
            // SerialNumber to serial.
            a = state->DrawerState, b = state->KeyState, c = state->RecState, d = state->JrnState;
            e = state->SlpEmpty, f = state->DayState, g = state->FMState, h = state->EKLZState;
            i = state->CoverOpen, j = state->FPState, fn = state->FNState, serial = state->SerialNumber;
        }
        return code;
    }
    // The date output is left untouched; only the recorded call and the returned code can be
    // observed.
    std::int32_t GetDateTime(double &, WideString &) override {
        reached.push_back("GetDateTime");
        return code;
    }
    std::int32_t PrintText(const WideString &t, bool cut, std::int32_t destination, WideString &) override {
        reached.push_back("PrintText");
        text = t, noCut = cut, ints[0] = destination;
        return code;
    }
    // recNum is both input and output. Its incoming value goes to ints[0], Document may replace it
    // with document->RecNum, and then 1000 is added. For example, 5 with no document comes back as
    // 1005, and with a document whose RecNum is 7 it comes back as 1007.
    std::int32_t PrintEGAISSubReport(const WideString &i, const WideString &k, std::int32_t &recNum,
                                     const WideString &qr, const WideString &fp, std::int32_t &d, std::int32_t &n,
                                     double &date, WideString &) override {
        reached.push_back("PrintEGAISSubReport");
        inn = i, kpp = k, qrCodeData = qr, footprint = fp, ints[0] = recNum;
        // A local copy is needed because Document takes a receipt-number reference and this
        // operation has no such output of its own.
        std::int32_t r = recNum;
        std::int32_t result = Document(d, r, n, date);
        recNum = r + 1000;  // the operation changes it; the host gets it back
        return result;
    }
    std::int32_t PrintSettlementsCurrentStatus(std::int32_t &d, std::int32_t &r, std::int32_t &n, double &date,
                                               WideString &) override {
        reached.push_back("PrintSettlementsCurrentStatus");
        return Document(d, r, n, date);
    }
    std::int32_t CheckUnsentDocuments(std::int32_t &quantity, double &, WideString &) override {
        reached.push_back("CheckUnsentDocuments");
        if (docQuantity != 0) quantity = docQuantity;
        return code;
    }

private:
    // Fills the four number and date outputs from document only when it is set, and returns code
    // either way.
    std::int32_t Document(std::int32_t &d, std::int32_t &r, std::int32_t &n, double &date) {
        if (document) d = document->DayNum, r = document->RecNum, n = document->DocumentNum, date = document->RecDate;
        return code;
    }
};

// Converts a UTF-8 literal into the WideString the registrar operations take.
inline WideString W(const char *utf8) { return platform::Utf8ToWide(utf8); }

// A fixed clock, the object as the class factory makes it, and host-style calls.
template <class T>
struct FiscalFixtureOf : ::testing::Test {
    // Declared before fr, so the fixed clock is in place when the object is created and still
    // exists when the destructor calls Release.
    test_support::DefaultClockGuard clockGuard;
    T *fr = CreateAutomationObject<T>();
    // Drops the reference taken by CreateAutomationObject.
    ~FiscalFixtureOf() override { fr->Release(); }
    // The guard clock's wall time expressed as an OLE date.
    double Now() const { return platform::LocalTimeToOleDate(clockGuard.clock.WallTime()); }
    PublicCall Call(WideStringView name, const Variant &in = Variant()) { return CallPublic(fr, name, in); }
    // A call counts as succeeded only when the invocation returned S_OK and its result converts to
    // true; a true result under a failing HRESULT is a failure.
    static bool Succeeded(const PublicCall &pc) { return pc.call.hr == S_OK && VarToBool(pc.call.result); }
    // Returns 0 for a succeeded call; otherwise element 0 of outData, or -999 when ArrayGetInt
    // cannot supply it.
    static std::int32_t Code(const PublicCall &pc) {
        if (Succeeded(pc)) return 0;
        return ArrayGetInt(pc.outData, 0, -999);
    }
    // Element 1 of outData, or empty when absent; it is read whether or not the call succeeded.
    static WideString Text(const PublicCall &pc) { return ArrayGetStr(pc.outData, 1, {}); }
};

// Builds one Variant holding an array of the given values in order, ready to pass as a call's
// input.
inline Variant Arr(std::initializer_list<Variant> values) { return VariantArray::Of(values).ToVariant(); }
