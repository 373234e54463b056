// The host's InData of every fiscal method through Invoke: the first byte picks the method, the
// second how the host calls it (InData by value or by reference; with or without an enabled
// registrar that answers every command with success), the rest builds InData (every type, nulls,
// one to three dimensions, odd bounds, nesting, arrays as large as a host can write).
//
// Whatever InData holds, Invoke returns S_OK and the method either succeeds or fails with a
// result code and a text in OutData; nothing crashes, reads out of bounds or leaks. Most methods
// refuse bad InData before they would talk to a registrar; the rest fail with 1005 without one.
// A value so large that a receipt of it would take minutes to print is given no registrar.
// The first two findings of the long run were such sizes, not faults (see kMaxElements).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "automation/array_readers.h"
#include "common/host_values.h"
#include "driver/driver_host.h"

namespace {

const WideStringView kFiscalMethods[] = {
    OLESTR("OpenDay"),          OLESTR("PrintReceipt"),      OLESTR("Encash"),
    OLESTR("PrintXReport"),     OLESTR("PrintExtReport"),    OLESTR("PrintZReport"),
    OLESTR("PrintTemplateDocument"), OLESTR("GetCountersInfo"), OLESTR("GetLastDocInfo"),
    OLESTR("OpenDrawer"),       OLESTR("GetFPStateInfo"),    OLESTR("GetDateTime"),
    OLESTR("SetDateTime"),      OLESTR("PrintText"),         OLESTR("UploadTemplate"),
    OLESTR("DownloadTemplate"), OLESTR("PrintEGAISSubReport"), OLESTR("PrintSettlementsCurrentStatus"),
    OLESTR("CheckUnsentDocuments"), OLESTR("PrintDocumentCopy"), OLESTR("PrintCorrectionReceipt"),
};

// Invoke copies the host's arguments whole before the method reads them (and the call layer
// copies InData once more): an array of 15 million elements took 15 s, one of 2.6 million over
// 10 s in this build. An array is therefore cut to 65,536 elements (its lower bounds, anywhere in
// the LONG range, stay).
constexpr std::uint64_t kMaxElements = 1u << 16;

// The host's call with InData behind a reference: Name(&InData, &OutData, 0).
PublicCall CallByReference(TDriver &driver, WideStringView name, const Variant &inData) {
    HostArgs args;
    args.ByRef(inData);
    VARIANT &out = args.ByRef();
    args.Value(Variant::Int(0));
    PublicCall pc;
    pc.call = CallByName(&driver, name, args);
    pc.outData = Variant(out);
    return pc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzing::Input in(data, size);
    const WideStringView method = kFiscalMethods[in.Byte() % std::size(kFiscalMethods)];
    const std::uint8_t how = in.Byte();
    fuzzing::HostValues values(in, kMaxElements);
    const Variant inData = values.Value();

    fuzzing::DriverHost host;
    if ((how & 1) && !values.Large() &&
        !fuzzing::Succeeded(host.Enable((how >> 2) & 1, {}, fuzzing::AnswerDevice::WhenDone::Succeed)))
        __builtin_trap();  // a registrar that answers every command with success enables
    const PublicCall pc = how & 2 ? CallByReference(host.Driver(), method, inData) : host.Call(method, inData);

    if (pc.call.hr != S_OK) __builtin_trap();
    if (!fuzzing::Succeeded(pc)) {
        const std::int32_t code = ArrayGetInt(pc.outData, 0, 0);
        if (code == 0 || ArrayGetStr(pc.outData, 1, {}).empty()) __builtin_trap();  // a failure without code or text
        if (code == kResultUnknownError && std::getenv("KESTREL_FUZZ_SHOW_ESCAPES"))
            std::fprintf(stderr, "escaped exception: %s: %s\n", platform::WideToUtf8(method).c_str(),
                         platform::WideToUtf8(ArrayGetStr(pc.outData, 1, {})).c_str());
    }
    return 0;
}
