// An in-memory registrar behind TRegistrarOperations for the presenters' error paths: tables
// as plain values, every call written to a journal, and a failure code the test attaches to any
// call ("GetOperator 3" answers 3502). The device it hands out carries the driver's connection
// settings.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/registrar_operations.h"
#include "ui/table_dialog.h"
#include "ui_fakes.h"

// A fiscal registrar with the driver's connection settings.
class TPageTestFR : public TUiTestFR {
public:
    void RegisterSettings() override {
        TUiTestFR::RegisterSettings();
        AddSetting(OLESTR("ConnectionType"), dtNumber, Variant::Int(0), false, OLESTR("Тип подключения к ФР"), {});
        AddSetting(OLESTR("TCPPort"), dtNumber, Variant::Int(7778), false, OLESTR("Порт TCP"), {});
        AddSetting(OLESTR("IPAddress"), dtString, Variant::Str(OLESTR("0.0.0.0")), false, OLESTR("IP адрес"), {});
        AddSetting(OLESTR("PortNumber"), dtNumber, Variant::Int(1), false, OLESTR("Порт"), {});
        AddSetting(OLESTR("BaudRate"), dtNumber, Variant::Int(115200), false, OLESTR("Скорость"), {});
    }
};

// Each operation writes one line built from its name and arguments to journal, then looks that
// exact line up in failures; a hit returns the mapped code and leaves the tables unchanged. A test
// therefore arms a failure by its journal text, e.g. failures["SetOperator 2=/"] makes only the
// second operator's write fail.
class FakeOperations : public TRegistrarOperations {
public:
    // Created through CreateAutomationObject and released once in the destructor; Device() hands
    // out this object to the presenters.
    TPageTestFR *device = CreateAutomationObject<TPageTestFR>();
    std::vector<std::string> journal;
    // Keyed by the full journal line, so "GetOperator 3" fails while "GetOperator 4" still answers
    // 0.
    std::map<std::string, std::int32_t> failures;
    // Bool and byte fields hold one byte; reads use operator[], so reading an unset field inserts
    // an empty entry and answers false or 0.
    std::map<int, std::string> common;  // field -> bytes (hex fields as hex text)
    // Row n lives at header[n - 1]; a test may assign a shorter vector, and then rows past its end
    // answer kResultNoSuchRow.
    std::vector<WideString> header = std::vector<WideString>(20);
    std::vector<std::pair<WideString, WideString>> operators = std::vector<std::pair<WideString, WideString>>(30);
    std::vector<std::pair<WideString, std::uint8_t>> sections = std::vector<std::pair<WideString, std::uint8_t>>(16);
    std::vector<WideString> payments = std::vector<WideString>(10);
    // Answer of both TestConnection overloads when failures holds no entry for the journal line.
    std::int32_t testCode = 0;

    ~FakeOperations() override { device->Release(); }

    TBaseDevice &Device() override { return *device; }
    // Gives "текст <code>", so a test sees which code reached the error box, e.g. 3502 becomes
    // "текст 3502".
    WideString GetDriverResultDescription(std::int32_t code) override {
        return W(("текст " + std::to_string(code)).c_str());
    }
    std::int32_t EnterMode(std::uint8_t m) override { return Call("EnterMode " + std::to_string(m)); }
    // Returns nothing, so it is journaled without a failures lookup.
    void ExitMode() override { journal.push_back("ExitMode"); }

    std::int32_t GetCommonValueBool(std::uint8_t n, bool &v) override {
        const std::int32_t r = Call("GetBool " + std::to_string(n));
        // v is written only on success; a stored byte other than 0 reads as true, an empty field
        // as false.
        if (r == 0) v = !common[n].empty() && common[n][0] != 0;
        return r;
    }
    std::int32_t SetCommonValueBool(std::uint8_t n, bool v) override {
        // std::to_string(bool) prints 1 or 0, so the line reads e.g. "SetBool 29=1", and the
        // stored byte is 1 or 0.
        return Store("SetBool " + std::to_string(n) + "=" + std::to_string(v), n, std::string(1, v ? 1 : 0));
    }
    std::int32_t GetCommonValueByte(std::uint8_t n, std::uint8_t &v) override {
        const std::int32_t r = Call("GetByte " + std::to_string(n));
        if (r == 0) v = common[n].empty() ? 0 : static_cast<std::uint8_t>(common[n][0]);
        return r;
    }
    std::int32_t SetCommonValueByte(std::uint8_t n, std::uint8_t v) override {
        return Store("SetByte " + std::to_string(n) + "=" + std::to_string(v), n, std::string(1, static_cast<char>(v)));
    }
    std::int32_t GetCommonValueHex(std::uint8_t n, std::string &v) override {
        // Cleared before the call, so a failed read hands back an empty string; the Ethernet test
        // relies on this for the mask.
        v.clear();
        const std::int32_t r = Call("GetHex " + std::to_string(n));
        if (r == 0) v = common[n];
        return r;
    }
    std::int32_t SetCommonValueHex(std::uint8_t n, const std::string &v, std::uint8_t size) override {
        // The size follows a slash in the journal, e.g. "SetHex 88=0A000002/4"; only the text is
        // stored.
        return Store("SetHex " + std::to_string(n) + "=" + v + "/" + std::to_string(size), n, v);
    }
    std::int32_t SetCommonValueBCD(std::uint8_t n, std::int64_t v) override {
        // Only journaled: nothing is stored, so a later GetBIN of the same field does not see it.
        return Call("SetBCD " + std::to_string(n) + "=" + std::to_string(v));
    }
    std::int32_t GetCommonValueBIN(std::uint8_t n, std::string &v) override {
        const std::int32_t r = Call("GetBIN " + std::to_string(n));
        // Hands back the raw stored bytes, e.g. the four bytes of field 91 that the Ethernet
        // dialog turns into a port.
        if (r == 0) v = common[n];
        return r;
    }
    std::int32_t GetHeaderFooter(std::uint16_t n, WideString &t) override {
        t.clear();
        // A row past the end is still journaled; it answers kResultNoSuchRow unless failures holds
        // that line. With three rows, "GetHeader 4" ends a read this way.
        if (n > header.size()) return Call("GetHeader " + std::to_string(n), kResultNoSuchRow);
        const std::int32_t r = Call("GetHeader " + std::to_string(n));
        if (r == 0) t = header[n - 1u];
        return r;
    }
    std::int32_t SetHeaderFooter(std::uint16_t n, const WideString &t) override {
        // The journal line has no "=text" here, which is why the header test expects a bare
        // "SetHeader 4".
        if (n > header.size()) return Call("SetHeader " + std::to_string(n), kResultNoSuchRow);
        const std::int32_t r = Call("SetHeader " + std::to_string(n) + "=" + U8(t));
        if (r == 0) header[n - 1u] = t;
        return r;
    }
    std::int32_t GetOperator(std::uint16_t n, WideString &name, WideString &pwd) override {
        const std::int32_t r = Call("GetOperator " + std::to_string(n));
        // The comma operator fills both outputs only on success.
        if (r == 0) name = operators[n - 1u].first, pwd = operators[n - 1u].second;
        return r;
    }
    std::int32_t SetOperator(std::uint16_t n, const WideString &name, const WideString &pwd) override {
        const std::int32_t r = Call("SetOperator " + std::to_string(n) + "=" + U8(name) + "/" + U8(pwd));
        if (r == 0) operators[n - 1u] = {name, pwd};
        return r;
    }
    std::int32_t GetSection(std::uint16_t n, WideString &name, std::uint8_t &tax) override {
        const std::int32_t r = Call("GetSection " + std::to_string(n));
        if (r == 0) name = sections[n - 1u].first, tax = sections[n - 1u].second;
        return r;
    }
    std::int32_t SetSection(std::uint16_t n, const WideString &name, std::uint8_t tax) override {
        const std::int32_t r = Call("SetSection " + std::to_string(n) + "=" + U8(name) + "/" + std::to_string(tax));
        if (r == 0) sections[n - 1u] = {name, tax};
        return r;
    }
    std::int32_t GetPaymentType(std::uint16_t n, WideString &name) override {
        const std::int32_t r = Call("GetPayment " + std::to_string(n));
        if (r == 0) name = payments[n - 1u];
        return r;
    }
    std::int32_t SetPaymentType(std::uint16_t n, const WideString &name) override {
        // Only journaled: payments is not updated by a write.
        return Call("SetPayment " + std::to_string(n) + "=" + U8(name));
    }
    std::int32_t TestConnection(const WideString &ip, std::int32_t port, const WideString &pwd, WideString &d) override {
        // The description is filled before the call, so the page gets "отчет" whether the test
        // succeeds or fails.
        d = W("отчет");
        return Call("Test " + U8(ip) + ":" + std::to_string(port) + " " + U8(pwd), testCode);
    }
    std::int32_t TestConnection(std::int32_t port, std::int32_t baud, const WideString &pwd, WideString &d) override {
        d = W("отчет");
        // E.g. port 3 at 57600 with password "0000" journals "Test COM3@57600 0000".
        return Call("Test COM" + std::to_string(port) + "@" + std::to_string(baud) + " " + U8(pwd), testCode);
    }
    std::int32_t XReport() override { return Call("XReport"); }
    std::int32_t ZReport() override { return Call("ZReport"); }
    std::int32_t PrintExtReportDate(double b, double e, bool x) override {
        // Dates are cut to whole days by the cast: 46000.0 and 46003.0 with x set give
        // "ReportDates 46000-46003 full".
        return Call("ReportDates " + std::to_string(static_cast<long>(b)) + "-" + std::to_string(static_cast<long>(e)) +
                    (x ? " full" : " short"));
    }
    std::int32_t PrintExtReportNumber(std::int32_t b, std::int32_t e, bool x) override {
        return Call("ReportShifts " + std::to_string(b) + "-" + std::to_string(e) + (x ? " full" : " short"));
    }
    // 46000.5 journals "SetDateTime 46000", the key the clock test arms.
    std::int32_t SetDateTime(double d) override { return Call("SetDateTime " + std::to_string(static_cast<long>(d))); }

private:
    std::int32_t Call(const std::string &what, std::int32_t otherwise = 0) {
        // Journaled before the lookup, so failing calls appear in the journal too.
        journal.push_back(what);
        const auto it = failures.find(what);
        return it != failures.end() ? it->second : otherwise;
    }
    // Writes the field only when the call answered 0; value is moved into common.
    std::int32_t Store(const std::string &what, int field, std::string value) {
        const std::int32_t r = Call(what);
        if (r == 0) common[field] = std::move(value);
        return r;
    }
};

// Records what the table presenters do to the grid: progress visibility, every progress position
// and the current row.
class FakeDialogView : public RecordingHost<TTableDialogView> {
public:
    bool progressVisible = false;
    std::vector<int> positions;
    std::vector<int> rows;  // highlighted current rows in order
    // Starts at -2 so a test can tell "never set" from the -1 that the common-parameters dialog
    // sets.
    int currentRow = -2;
    bool highlighted = false;
    void ShowProgress(bool v) override { progressVisible = v; }
    void SetProgress(int p) override { positions.push_back(p); }
    void SetCurrentRow(int r, bool h) override {
        currentRow = r, highlighted = h;
        // Only highlighted rows are appended; the final unhighlighted reset changes currentRow
        // alone.
        if (h) rows.push_back(r);
    }
    void ContentChanged() override {}
};
