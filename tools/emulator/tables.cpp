// The settings tables' layout, checks and factory contents.
#include "emulator/tables.h"

#include "emulator/charset.h"

namespace emulator {
namespace {

struct TableShape {
    int table, rows, fields;
};
// Only these tables exist; any other table number gives 0x91. Each entry gives the count of rows
// and fields, both numbered from 1. For example, {3, 30, 2} accepts rows 1..30 and fields 1..2.
constexpr TableShape kTables[] = {{2, 1, 120}, {3, 30, 2}, {6, 20, 1}, {7, 16, 2}, {12, 10, 1}};

// Fields with no case of their own are single bytes accepting the TableField defaults 0..255. The
// header-lines field alone narrows the range, to 0..20.
TableField CommonSettingsField(int field) {
    switch (field) {
    case kFieldLineLength: return {TableFieldKind::Bcd, 1};
    case 88:
    case 89:
    case 90: return {TableFieldKind::Address, 4};
    case 91: return {TableFieldKind::Bcd, 2};
    case kFieldHeaderLines: return {TableFieldKind::Byte, 1, 0, 20};
    default: return {TableFieldKind::Byte, 1};
    }
}

// Because of emplace, FillTableDefaults never overwrites a value loaded from the state file. It is
// also why the loop that zeroes all 120 common fields can run after the specific defaults without
// undoing them.
void Put(std::map<TableKey, std::string> &t, int table, int row, int field, std::string value) {
    t.emplace(TableKey{table, row, field}, std::move(value));  // keeps a value already there
}

std::string Byte1(int v) { return std::string(1, C8(v)); }

}  // namespace

std::uint8_t LookupField(int table, int row, int field, const ModelInfo &model, TableField &out) {
    for (const TableShape &s : kTables) {
        if (s.table != table) continue;
        // The table is matched first, then the row, then the field. For example, table 3 row 31
        // field 9 gives 0x92, not 0x93.
        if (row < 1 || row > s.rows) return 0x92;
        if (field < 1 || field > s.fields) return 0x93;
        // Every text field's width is the model's text length.
        const int text = model.fieldLen;
        switch (table) {
        case 2: out = CommonSettingsField(field); break;
        case 3: out = field == 1 ? TableField{TableFieldKind::Bcd, 4} : TableField{TableFieldKind::Text, text}; break;
        case 7: out = field == 1 ? TableField{TableFieldKind::Text, text} : TableField{TableFieldKind::Byte, 1, 0, 6}; break;
        default: out = TableField{TableFieldKind::Text, text}; break;
        }
        return 0;
    }
    return 0x91;
}

// Non-text values are padded with zero bytes or cut to the field width. Text is converted to the
// table character set and then padded with spaces or cut. For example, width 4 and stored "AB"
// read as "AB  ".
Bytes ReadFieldBytes(const TableField &f, const std::string &stored) {
    if (f.kind != TableFieldKind::Text) {
        Bytes b = stored;
        b.resize(static_cast<std::size_t>(f.width), '\0');
        return b;
    }
    Bytes b = Utf8ToTableSet(stored);
    if (b.size() < static_cast<std::size_t>(f.width)) b.append(static_cast<std::size_t>(f.width) - b.size(), ' ');
    return b.substr(0, static_cast<std::size_t>(f.width));
}

// The text length is checked on the written bytes before conversion, so the UTF-8 kept in stored
// may be longer than the field width.
std::uint8_t StoreFieldBytes(const TableField &f, std::string_view written, std::string &stored, std::string *why) {
    const std::size_t width = static_cast<std::size_t>(f.width);
    switch (f.kind) {
    case TableFieldKind::Text:
        if (written.size() > width) {
            if (why) *why = "text of " + std::to_string(written.size()) + " bytes, the field holds " + std::to_string(width);
            return 0x14;
        }
        stored = PrintingToUtf8(written);
        return 0;
    case TableFieldKind::Address:
        // The address may come right-aligned in a wider field of zeros (8 bytes for 4).
        if (written.size() > width && written.find_first_not_of('\0') >= written.size() - width)
            written.remove_prefix(written.size() - width);
        [[fallthrough]];
    case TableFieldKind::Byte:
    case TableFieldKind::Bcd:
    case TableFieldKind::Raw:
        if (written.size() != width) {
            if (why) *why = "value of " + std::to_string(written.size()) + " bytes, the field holds " + std::to_string(width);
            return 0x14;
        }
        if (f.kind == TableFieldKind::Bcd && !IsBcd(written)) {
            if (why) *why = "value is not BCD: " + HexDump(written);
            return 0x13;
        }
        // The range comes from the TableField. For a section's tax group (table 7 field 2) this is
        // 0..6, so a written 7 gives 0x13.
        if (f.kind == TableFieldKind::Byte && (U8(written[0]) < f.least || U8(written[0]) > f.most)) {
            if (why) *why = "value " + std::to_string(U8(written[0])) + " outside " + std::to_string(f.least) + ".." +
                            std::to_string(f.most);
            return 0x13;
        }
        stored = std::string(written);
        return 0;
    }
    return 0x13;
}

// This must name exactly the fields LookupField makes Text. It ignores the row, so state_file can
// call it for any stored key.
bool IsTextField(int table, int field) {
    return (table == 3 && field == 2) || table == 6 || (table == 7 && field == 1) || table == 12;
}

// Existing values are kept through Put, so calling this after LoadState only adds the fields still
// missing.
void FillTableDefaults(std::map<TableKey, std::string> &t, const ModelInfo &model) {
    // Table 2: common settings.
    Put(t, 2, 1, kFieldPrintCashier, Byte1(1));
    Put(t, 2, 1, kFieldPrintReceiptCaption, Byte1(1));
    Put(t, 2, 1, kFieldHeaderLines, Byte1(4));
    Put(t, 2, 1, kFieldPrintShiftOpening, Byte1(1));
    Put(t, 2, 1, kFieldPrintTextLines, Byte1(1));
    // The line length is kept as one BCD byte of the model's default, matching the Bcd kind of
    // width 1 that CommonSettingsField gives this field.
    Put(t, 2, 1, kFieldLineLength, Byte1(BcdByte(model.defaultLine)));
    Put(t, 2, 1, 88, std::string("\xC0\xA8\x00\x0A", 4));  // 192.168.0.10
    Put(t, 2, 1, 89, std::string("\xFF\xFF\xFF\x00", 4));  // 255.255.255.0
    Put(t, 2, 1, 90, std::string("\xC0\xA8\x00\x01", 4));  // 192.168.0.1
    // The port is a 2-byte BCD value, matching field 91's Bcd width of 2.
    Put(t, 2, 1, 91, IntToBcd(7778, 2));
    // Fills the common fields not set above with zero.
    for (int f = 1; f <= 120; ++f) Put(t, 2, 1, f, Byte1(0));
    // Table 3: operators 1..28 are cashiers, 29 the administrator, 30 the system administrator;
    // the password of operator n is n.
    for (int row = 1; row <= 30; ++row) {
        // The password of row n is n as 4-byte BCD, the Bcd width that LookupField gives table 3
        // field 1.
        Put(t, 3, row, 1, IntToBcd(static_cast<std::uint64_t>(row), 4));
        Put(t, 3, row, 2, row == 30 ? "Системный администратор" : row == 29 ? "Администратор" : "Кассир " + std::to_string(row));
    }
    // Table 6: four header lines, one footer line.
    const char *lines[] = {"ООО \"ПУСТЕЛЬГА\"", "г. Москва, ул. Тестовая, д. 1", "ДОБРО ПОЖАЛОВАТЬ", "",
                           "СПАСИБО ЗА ПОКУПКУ!"};
    // Rows 6..20 hold empty texts, which read back as all spaces.
    for (int row = 1; row <= 20; ++row) Put(t, 6, row, 1, row <= 5 ? lines[row - 1] : "");
    // Table 7: sections.
    for (int row = 1; row <= 16; ++row) {
        Put(t, 7, row, 1, "Отдел " + std::to_string(row));
        Put(t, 7, row, 2, Byte1(0));
    }
    // Table 12: payment types; only type 1 is cash.
    const char *payments[] = {"НАЛИЧНЫМИ", "КАРТОЙ", "БЕЗНАЛИЧНЫМИ"};
    // Rows 4..10 get generated names numbered by row.
    for (int row = 1; row <= 10; ++row) Put(t, 12, row, 1, row <= 3 ? payments[row - 1] : "ВИД ОПЛАТЫ " + std::to_string(row));
}

}  // namespace emulator
