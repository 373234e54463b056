// Settings-table fields (0x46 read, 0x50 write) and fiscal requisites (0xE9 read, 0xE8 write).
//
// A requisite is read in blocks of 32 bytes: the answer carries, after 55 00, the number of
// blocks, the block's number, the tag (2 bytes, low first), the block's length and its bytes
// (code page 866). Requisites written go with documents: 1021 (the cashier's name) with every
// document until the mode is left, 1008 (the buyer's address), 1055 (the taxation system) and any
// other tag from 1000 to 1399 to the open receipt, each at most once.
#include "emulator/charset.h"
#include "emulator/registrar.h"
#include "emulator/tables.h"

namespace emulator {
namespace {

constexpr std::size_t kRequisiteBlock = 32;

}  // namespace

Reply VirtualRegistrar::CmdReadField(const Params &p) {
    if (p.Num("rowHigh") != 0) return Reply{0x92, 0, {}, "row above 255"};
    const int table = static_cast<int>(p.Num("table")), row = static_cast<int>(p.Num("row")),
              field = static_cast<int>(p.Num("field"));
    TableField f{};
    if (std::uint8_t e = LookupField(table, row, field, *model_, f))
        return Reply{e, 0, {}, "table " + std::to_string(table) + " row " + std::to_string(row) + " field " +
                                   std::to_string(field) + " does not exist"};
    return Reply{0, 0, ReadFieldBytes(f, state_.tables[TableKey{table, row, field}]), {}};
}

Reply VirtualRegistrar::CmdWriteField(const Params &p) {
    if (p.Num("rowHigh") != 0) return Reply{0x92, 0, {}, "row above 255"};
    const int table = static_cast<int>(p.Num("table")), row = static_cast<int>(p.Num("row")),
              field = static_cast<int>(p.Num("field"));
    const std::string where = "table " + std::to_string(table) + " row " + std::to_string(row) + " field " +
                              std::to_string(field);
    TableField f{};
    if (std::uint8_t e = LookupField(table, row, field, *model_, f)) return Reply{e, 0, {}, where + " does not exist"};
    std::string stored, why;
    if (std::uint8_t e = StoreFieldBytes(f, p.Raw("value"), stored, &why)) return Reply{e, 0, {}, where + ": " + why};
    state_.tables[TableKey{table, row, field}] = stored;
    Persist();
    log_.Add(where + " written");
    return Reply{};
}

Reply VirtualRegistrar::CmdReadRequisite(const Params &p) {
    const int tag = static_cast<int>(LittleEndian(p.Raw("tag")));
    const std::size_t block = p.Num("block");
    auto it = state_.requisites.find(tag);
    if (it == state_.requisites.end()) return Reply{0xDA, 0, {}, "no requisite " + std::to_string(tag)};
    const Bytes value = Utf8ToCp866(it->second);
    const std::size_t blocks = value.empty() ? 1 : (value.size() + kRequisiteBlock - 1) / kRequisiteBlock;
    if (block >= blocks)
        return Reply{0xDA, 0, {}, "requisite " + std::to_string(tag) + " has no block " + std::to_string(block)};
    const Bytes chunk = value.substr(block * kRequisiteBlock, kRequisiteBlock);
    Bytes d{C8(static_cast<int>(blocks)), C8(static_cast<int>(block))};
    d += ToLittleEndian(static_cast<std::uint64_t>(tag), 2);
    d.push_back(C8(static_cast<int>(chunk.size())));
    return Reply{0, 0, d + chunk, {}};
}

Reply VirtualRegistrar::CmdWriteRequisite(const Params &p) {
    const int tag = static_cast<int>(LittleEndian(p.Raw("tag")));
    const Bytes &value = p.Raw("value");
    const std::string what = "requisite " + std::to_string(tag);
    if (p.Num("print") > 1) return Reply{0x13, 0, {}, what + ": print flag " + std::to_string(p.Num("print"))};
    if (LittleEndian(p.Raw("length")) != value.size())
        return Reply{0x14, 0, {}, what + ": length field " + std::to_string(LittleEndian(p.Raw("length"))) +
                                      ", value of " + std::to_string(value.size()) + " bytes"};
    if (tag < 1000 || tag > 1399) return Reply{0xE7, 0, {}, "no " + what};
    if (tag == 1021) {
        cashierName_ = PrintingToUtf8(value);
        return Reply{};
    }
    if (!receipt_) return Reply{0x9A, 0, {}, what + " needs an open receipt"};
    const bool repeated = (tag == 1008 && !receipt_->customer.empty()) ||
                          (tag == 1055 && receipt_->taxSystem >= 0) || receipt_->requisites.count(tag);
    if (repeated) return Reply{0xEE, 201, {}, what + " already written in this receipt"};
    if (tag == 1055) {
        const int v = value.size() == 1 ? U8(value[0]) : -1;
        if (v != 1 && v != 2 && v != 4 && v != 8 && v != 16 && v != 32)
            return Reply{0xEE, 103, {}, "taxation system value " + HexDump(value)};
        receipt_->taxSystem = v;
    } else if (tag == 1008) {
        receipt_->customer = PrintingToUtf8(value);
    } else {
        receipt_->requisites[tag] = PrintingToUtf8(value);
    }
    return Reply{};
}

}  // namespace emulator
