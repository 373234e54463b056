// The outputs the host receives from the fiscal methods: the document output (pre-set and
// filled), GetLastDocInfo's empty elements, GetFPStateInfo's twelve values, GetDateTime,
// CheckUnsentDocuments' [0], PrintEGAISSubReport's INN/KPP defaults and RecNum round trip.
#include "test_fr.h"

namespace {

using OutputsTest = FiscalFixtureOf<TTestFR>;

// The output must be a one-dimensional, zero-based array of exactly four elements: three VT_I4
// values and a VT_DATE. The date is compared with EXPECT_DOUBLE_EQ, so a preset of Now() only
// matches if Now() gives the same value when the output is built and when this check runs.
void ExpectDocument(const Variant &out, std::int32_t day, std::int32_t rec, std::int32_t doc, double date) {
    ArrayView v(out.Array());
    ASSERT_TRUE(v.Valid());
    ASSERT_EQ(v.Dims(), 1u);
    EXPECT_EQ(v.Lower(1), 0);
    ASSERT_EQ(v.Count(1), 4);
    const VARTYPE types[] = {VT_I4, VT_I4, VT_I4, VT_DATE};
    // The streamed index tells which element had the wrong type when the check fails.
    for (LONG i = 0; i < 4; ++i) EXPECT_EQ(v.Get(i).vt(), types[i]) << i;
    EXPECT_EQ(VarToInt(v.Get(0)), day);
    EXPECT_EQ(VarToInt(v.Get(1)), rec);
    EXPECT_EQ(VarToInt(v.Get(2)), doc);
    EXPECT_DOUBLE_EQ(VarToDateTime(v.Get(3)), date);
}

// Each of the three methods is called twice: first with `fr->document` cleared, which must give
// the preset output (-1, -1, -1, Now()), then with a document set, which must return exactly those
// four values.
TEST_F(OutputsTest, DocumentOutputIsPresetThenFilledByTheOperation) {
    const char *const methods[] = {"OpenDay", "PrintXReport", "PrintSettlementsCurrentStatus"};
    for (const char *m : methods) {
        SCOPED_TRACE(m);
        // The reset is needed because the previous iteration left the document at {12, 34, 56,
        // 45000.25}. Without it, the second and third methods would report those values on their
        // first call instead of the preset.
        fr->document.reset();
        PublicCall untouched = Call(W(m));
        ASSERT_TRUE(Succeeded(untouched));
        ExpectDocument(untouched.outData, -1, -1, -1, Now());
        fr->document = TDocumentOutput{12, 34, 56, 45000.25};
        PublicCall filled = Call(W(m));
        ASSERT_TRUE(Succeeded(filled));
        ExpectDocument(filled.outData, 12, 34, 56, 45000.25);
    }
    // Each method is reached once per call, so six entries in call order. This shows the preset
    // output also comes after the operation has run, not from skipping it.
    EXPECT_EQ(fr->reached, (std::vector<std::string>{"OpenDay", "OpenDay", "PrintXReport", "PrintXReport",
                                                     "PrintSettlementsCurrentStatus", "PrintSettlementsCurrentStatus"}));
}

// An error code set together with a document shrinks the output to two elements, [code,
// description]. The document's four values are dropped.
TEST_F(OutputsTest, AFailedOperationGivesOnlyCodeAndDescription) {
    fr->code = 3005;
    fr->document = TDocumentOutput{1, 2, 3, 4};
    PublicCall pc = Call(OLESTR("OpenDay"));
    // The call reports failure, so `result` is read directly rather than through Succeeded.
    EXPECT_FALSE(VarToBool(pc.call.result));
    ArrayView v(pc.outData.Array());
    ASSERT_EQ(v.Count(1), 2);
    EXPECT_EQ(VarToInt(v.Get(0)), 3005);
    EXPECT_EQ(VarToStr(v.Get(1)), W("Смена закрыта"));
}

// With these cases, type -1 empties both the type and the sum, even though its sum is -10000. Type
// 1 with scaled sum -1 keeps the type but empties the sum. A zero sum still comes back as VT_CY.
TEST_F(OutputsTest, LastDocInfoLeavesUnknownTypeAndSumEmpty) {
    struct Case {
        std::int32_t recType;
        std::int64_t recSum;
        VARTYPE typeVt, sumVt;
    };
    const Case cases[] = {{-1, -10000, VT_EMPTY, VT_EMPTY}, {0, 0, VT_I4, VT_CY}, {2, 1234500, VT_I4, VT_CY},
                          {1, -1, VT_I4, VT_EMPTY}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recType);
        fr->recType = c.recType;
        // Currency values are held scaled by 10,000, so 1234500 is 123.45. The check on `.scaled`
        // below compares that raw integer.
        fr->recSum = Currency::FromScaled(c.recSum);
        PublicCall pc = Call(OLESTR("GetLastDocInfo"));
        ASSERT_TRUE(Succeeded(pc));
        ArrayView v(pc.outData.Array());
        ASSERT_EQ(v.Count(1), 6);
        // Element 0 is -1 in every case; it is not filled from recType or recSum.
        EXPECT_EQ(VarToInt(v.Get(0)), -1);
        EXPECT_EQ(v.Get(3).vt(), VT_DATE);
        EXPECT_EQ(v.Get(4).vt(), c.typeVt);
        EXPECT_EQ(v.Get(5).vt(), c.sumVt);
        if (c.typeVt == VT_I4) {
            EXPECT_EQ(VarToInt(v.Get(4)), c.recType);
        }
        if (c.sumVt == VT_CY) {
            EXPECT_EQ(VarToCurr(v.Get(5)).scaled, c.recSum);
        }
    }
}

// The preset holds twelve values: eleven VT_I4 set to -1 and an empty VT_BSTR at index 10.
TEST_F(OutputsTest, FPStateInfoHasTwelveValuesWithTheSerialNumberEleventh) {
    PublicCall preset = Call(OLESTR("GetFPStateInfo"));
    ASSERT_TRUE(Succeeded(preset));
    ArrayView p(preset.outData.Array());
    ASSERT_EQ(p.Count(1), 12);
    for (LONG i = 0; i < 12; ++i) {
        if (i == 10) continue;
        EXPECT_EQ(p.Get(i).vt(), VT_I4) << i;
        EXPECT_EQ(VarToInt(p.Get(i)), -1) << i;
    }
    EXPECT_EQ(p.Get(10).vt(), VT_BSTR);
    EXPECT_EQ(VarToStr(p.Get(10)), W(""));

    // The struct lists eleven numbers and then the serial number. The output places the serial at
    // index 10 and moves the eleventh number (10) to index 11.
    fr->state = TFPStateInfo{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, W("0012345678")};
    PublicCall filled = Call(OLESTR("GetFPStateInfo"));
    ArrayView f(filled.outData.Array());
    for (LONG i = 0; i < 10; ++i) EXPECT_EQ(VarToInt(f.Get(i)), i);
    EXPECT_EQ(VarToStr(f.Get(10)), W("0012345678"));
    EXPECT_EQ(VarToInt(f.Get(11)), 10);  // FNState last
}

TEST_F(OutputsTest, DateTimeIsPresetToNow) {
    PublicCall pc = Call(OLESTR("GetDateTime"));
    ASSERT_TRUE(Succeeded(pc));
    ArrayView v(pc.outData.Array());
    ASSERT_EQ(v.Count(1), 1);
    EXPECT_EQ(v.Get(0).vt(), VT_DATE);
    EXPECT_DOUBLE_EQ(VarToDateTime(v.Get(0)), Now());
}

// With no unsent documents, the output is a single VT_UI1 zero. With a positive count, it becomes
// two elements: the count as VT_I4 and a date preset to Now().
TEST_F(OutputsTest, UnsentDocuments) {
    PublicCall none = Call(OLESTR("CheckUnsentDocuments"));
    ASSERT_TRUE(Succeeded(none));
    ArrayView n(none.outData.Array());
    ASSERT_EQ(n.Count(1), 1);
    EXPECT_EQ(n.Get(0).vt(), VT_UI1);
    EXPECT_EQ(VarToInt(n.Get(0)), 0);

    // For a negative count only the length is asserted: it stays one element. Its type and value
    // are not checked.
    fr->docQuantity = -3;
    EXPECT_EQ(ArrayView(Call(OLESTR("CheckUnsentDocuments")).outData.Array()).Count(1), 1);

    fr->docQuantity = 4;
    PublicCall some = Call(OLESTR("CheckUnsentDocuments"));
    ArrayView s(some.outData.Array());
    ASSERT_EQ(s.Count(1), 2);
    EXPECT_EQ(s.Get(0).vt(), VT_I4);
    EXPECT_EQ(VarToInt(s.Get(0)), 4);
    EXPECT_EQ(s.Get(1).vt(), VT_DATE);
    EXPECT_DOUBLE_EQ(VarToDateTime(s.Get(1)), Now());
}

// INN and KPP left empty in the input are taken from the INN and KPP settings, while non-empty
// ones are used as given. The RecNum (third input) reaches the operation as `ints[0]`.
TEST_F(OutputsTest, EgaisReportTakesInnKppFromSettingsAndReturnsTheRecNumTheOperationLeaves) {
    fr->SetSettingValue(OLESTR("INN"), Variant::Str(OLESTR("7701234567")));
    fr->SetSettingValue(OLESTR("KPP"), Variant::Str(OLESTR("770101001")));
    fr->document = TDocumentOutput{5, 0, 9, 45000};
    auto in = [](const OLECHAR *inn, const OLECHAR *kpp) {
        return Arr({Variant::Str(inn), Variant::Str(kpp), Variant::Int(17), Variant::Str(OLESTR("https://qr")),
                    Variant::Str(OLESTR("подпись"))});
    };
    PublicCall pc = Call(OLESTR("PrintEGAISSubReport"), in(OLESTR(""), OLESTR("")));
    ASSERT_TRUE(Succeeded(pc));
    EXPECT_EQ(fr->inn, W("7701234567"));
    EXPECT_EQ(fr->kpp, W("770101001"));
    EXPECT_EQ(fr->ints[0], 17);  // the host's RecNum goes in
    EXPECT_EQ(fr->qrCodeData, W("https://qr"));
    EXPECT_EQ(fr->footprint, W("подпись"));
    // The expected 1000 differs from both the document's preset 0 and the input 17, so the
    // returned value is the one the operation wrote.
    ExpectDocument(pc.outData, 5, 1000, 9, 45000);  // and comes back as the operation left it

    // Non-empty input values take precedence over the settings stored above.
    ASSERT_TRUE(Succeeded(Call(OLESTR("PrintEGAISSubReport"), in(OLESTR("5001"), OLESTR("5002")))));
    EXPECT_EQ(fr->inn, W("5001"));
    EXPECT_EQ(fr->kpp, W("5002"));
}

}  // namespace
