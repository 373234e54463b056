// The command layer fed arbitrary registrar answers: every operation that reads an answer runs
// against answers cut from the fuzzer's bytes, and must end in a result code without reading past
// an answer, overflowing, or waiting on a real clock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/answer_device.h"
#include "platform/clock.h"
#include "registrar/uDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzzing::InstantClock clock;
    platform::SetDefaultClock(&clock);
    fuzzing::AnswerDevice d(std::string_view(reinterpret_cast<const char *>(data), size),
                            fuzzing::AnswerDevice::WhenDone::Fail);
    d.SetClock(&clock);

    std::uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    std::uint16_t w1 = 0, w2 = 0;
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::int64_t i64 = 0;
    double date = 0;
    bool flag = false;
    std::string s1, s2, s3;
    std::string_view view;
    Currency c1, c2;

    d.SetParams();
    d.GetDevType(b1, b2, w1, b3, b4, s1);
    d.GetVersion(w1, b1, b2, w2);
    d.GetECRStateCode(b1, b2);
    d.GetECRState(b1, date, b2, s1, s2, b3, w1, w2, b4, c1);
    d.GetRecDayNums(i1, i2);
    d.GetRegAsInt(0x33, 0, 0, i64, 8);
    d.GetRegAsCurr(0x0A, 1, 0, c1, 8);
    d.GetRegAsDateTime(0x36, 0, 0, date);
    d.GetRegAsTime(0x36, 0, 0, date);
    d.GetFieldAsStr(6, 1, 1, s1);
    d.GetFieldAsHex(3, 30, 1, s1);
    d.GetFieldAsBIN(2, 1, 5, view);
    d.GetFieldAsCurrency(2, 1, 6, c1);
    d.GetOperator(30, s1, s2);
    d.GetSection(1, s1, b1);
    d.GetRequisite("\x01", 0, s1);
    d.GetUserINN(s1);
    d.GetFNSerialNum(s1);
    d.GetFNStatus(b1, s1, b2, b3);
    d.GetFFDVersion(b1);
    d.IsDayOpened(flag);
    d.GetCountUnsentDoc(i1);
    d.GetDateUnsentDoc(date);
    d.GetFiscalParams(i1, i2, i3, date);
    d.GetCash(c1);
    d.PayReceipt(1, Currency::FromScaled(1000000), c1, c2);
    d.XReport(0);
    d.ZReport();
    d.PrintString("fuzz\r\nline");
    (void)s3;
    platform::SetDefaultClock(nullptr);
    return 0;
}
