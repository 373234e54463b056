// The registrar's answers as the driver reads them during its document operations, through
// Invoke: the first byte picks the operation (a fiscal receipt of two items and two payments, a
// non-fiscal one, a correction receipt, the shift opening, cash in and out, the X and Z reports,
// the last document's data), the second the link (serial, or TCP reconnected around every
// operation) and whether the answers start at Enable or only at the operation. The rest is the
// registrar's answers, one after the other (see common/answer_device.h); once they run out every
// command succeeds, so an operation runs to its end.
//
// Whatever the registrar answers, Invoke returns S_OK, and a failed call carries a result code
// and a text in OutData; nothing crashes, reads past an answer, overflows, or waits on a real
// clock. The driver's own waits (the search for a lost document's fate) end on the clock.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "automation/array_readers.h"
#include "driver/driver_host.h"

namespace {

Variant Receipt(bool fiscal) {
    VariantArray items = VariantArray::Table(22, 2);
    const Currency prices[] = {Currency::FromScaled(125000), Currency::FromScaled(9990)};
    for (LONG r = 0; r < 2; ++r) {
        items.Put(0, r, Variant::Str(r == 0 ? OLESTR("Хлеб ржаной") : OLESTR("Молоко 3,2%")));
        items.Put(3, r, Variant::Int(1));
        items.Put(4, r, Variant::Currency(prices[r].scaled));
        items.Put(5, r, Variant::Double(r + 1));
        items.Put(9, r, Variant::Currency(prices[r].scaled * (r + 1)));
        items.Put(10, r, Variant::Int(-1));
        items.Put(19, r, Variant::Int(1 + r));
        items.Put(20, r, Variant::Int(1));
        items.Put(21, r, Variant::Int(4));
    }
    VariantArray payments = VariantArray::Table(5, 2);
    payments.Put(0, 0, Variant::Int(0));
    payments.Put(1, 0, Variant::Currency(100000));
    payments.Put(0, 1, Variant::Int(1));
    payments.Put(1, 1, Variant::Currency(44980));
    VariantArray common(23);
    common.Put(0, Variant::Int(0));
    common.Put(1, Variant::Bool(fiscal));
    common.Put(12, Variant::Str(OLESTR("Иванова")));
    return VariantArray::Of({items.ToVariant(), payments.ToVariant(), common.ToVariant()}).ToVariant();
}

Variant Args(std::initializer_list<Variant> values) { return VariantArray::Of(values).ToVariant(); }

struct Operation {
    WideStringView Method;
    Variant (*InData)();
};

const Operation kOperations[] = {
    {OLESTR("PrintReceipt"), [] { return Receipt(true); }},
    {OLESTR("PrintReceipt"), [] { return Receipt(false); }},
    {OLESTR("PrintCorrectionReceipt"),
     [] { return Args({Variant::Int(0), Variant::Currency(150000), Variant::Int(1)}); }},
    {OLESTR("OpenDay"), [] { return Args({Variant::Str(OLESTR("1")), Variant::Str(OLESTR("Иванова"))}); }},
    {OLESTR("Encash"), [] { return Args({Variant::Int(1), Variant::Currency(5000000)}); }},
    {OLESTR("Encash"), [] { return Args({Variant::Int(0), Variant::Currency(5000000)}); }},
    {OLESTR("PrintXReport"), [] { return Args({}); }},
    {OLESTR("PrintZReport"), [] { return Args({}); }},
    {OLESTR("GetLastDocInfo"), [] { return Args({}); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const Operation &op = kOperations[data[0] % std::size(kOperations)];
    const std::uint8_t how = data[1];
    const std::string_view answers(reinterpret_cast<const char *>(data + 2), size - 2);
    const bool answersFromEnable = how & 2;

    fuzzing::DriverHost host;
    const PublicCall enabled = host.Enable(how & 1, answersFromEnable ? answers : std::string_view(),
                                           fuzzing::AnswerDevice::WhenDone::Succeed);
    if (!answersFromEnable) {
        if (!fuzzing::Succeeded(enabled)) __builtin_trap();  // every command answered with success
        host.Device()->SetAnswers(answers);
    }
    const PublicCall pc = host.Call(op.Method, op.InData());
    if (pc.call.hr != S_OK) __builtin_trap();
    if (!fuzzing::Succeeded(pc) && (ArrayGetInt(pc.outData, 0, 0) == 0 || ArrayGetStr(pc.outData, 1, {}).empty()))
        __builtin_trap();  // a failure without code or text
    return 0;
}
