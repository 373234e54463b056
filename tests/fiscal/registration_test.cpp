// TBaseFR's method table and settings, every base operation answering 1003 through the host's
// call, and the device test.
#include "automation/result_codes.h"
#include "test_fr.h"

namespace {

using BaseFRTest = FiscalFixtureOf<TBaseFR>;
using TestFRTest = FiscalFixtureOf<TTestFR>;

// Each name's array index i matches its dispatch ID 10 + i. For example, OpenDay is 10 and
// PrintCorrectionReceipt is 30.
const char *const kFiscalMethods[] = {
    "OpenDay",        "PrintReceipt",     "Encash",
    "PrintXReport",   "PrintExtReport",   "PrintZReport",
    "PrintTemplateDocument", "GetCountersInfo", "GetLastDocInfo",
    "OpenDrawer",     "GetFPStateInfo",   "GetDateTime",
    "SetDateTime",    "PrintText",        "UploadTemplate",
    "DownloadTemplate", "PrintEGAISSubReport", "PrintSettlementsCurrentStatus",
    "CheckUnsentDocuments", "PrintDocumentCopy", "PrintCorrectionReceipt"};

TEST_F(BaseFRTest, FiscalMethodsFollowTheStandardOnesAtDispids10To30) {
    // The 31 methods are ten standard ones, ending with CheckHealth at index 9, followed by the 21
    // fiscal ones at indexes 10 to 30.
    ASSERT_EQ(fr->Methods().size(), 31u);
    EXPECT_EQ(fr->Methods()[9].Name, W("CheckHealth"));
    ASSERT_EQ(fr->FrMethods().size(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        SCOPED_TRACE(kFiscalMethods[i]);
        const TMethodStruct &m = fr->Methods()[10 + i];
        EXPECT_EQ(m.Name, W(kFiscalMethods[i]));
        EXPECT_TRUE(m.IsPublic);
        EXPECT_TRUE(m.IsSpecific);
        // Calling each method by name through the host must resolve to dispatch ID 10 + i, the
        // same position as in the table.
        EXPECT_EQ(CallPublic(fr, W(kFiscalMethods[i]), Variant()).call.dispid, static_cast<DISPID>(10 + i));
    }
    EXPECT_EQ(fr->DeviceInfo().TypeName, W("FiscalPrinter"));
    EXPECT_EQ(fr->LineLen(), 48);
}

TEST_F(BaseFRTest, SettingsAreTheBaseThreeThenTheTenFiscalOnes) {
    struct Row {
        const char *id;
        TDataType type;
        VARTYPE vt;
        int value;
        const char *name;
    };
    // There are thirteen rows: three base settings followed by ten fiscal ones. `value` is
    // compared only for non-string settings, because strings must be empty. Defaults are checked
    // by type only.
    const Row rows[] = {
        {"DefaultTimeOut", dtNumber, VT_UI1, 120, "Таймаут по умолчанию"},
        {"EventLogEnabled", dtBoolean, VT_BOOL, 0, "Журнал событий"},
        {"DebugLogEnabled", dtBoolean, VT_BOOL, 0, "Отладочный лог"},
        {"MaxReceiptRowLength", dtNumber, VT_UI1, 48, "Длина строки чека"},
        {"MaxSlipRowLength", dtNumber, VT_UI1, 100, "Длина строки подкладного документа"},
        {"SlipRows", dtNumber, VT_UI1, 0, "Строк в странице подкладного документа"},
        {"HeaderText", dtString, VT_BSTR, 0, "Заголовок документа"},
        {"FooterText", dtString, VT_BSTR, 0, "Подвал документа"},
        {"FullCutCode", dtNumber, VT_UI1, 21, "Код символа отреза"},
        {"PartialCutCode", dtNumber, VT_UI1, 22, "Код символа частичного отреза"},
        {"INN", dtString, VT_BSTR, 0, "ИНН"},
        {"KPP", dtString, VT_BSTR, 0, "КПП"},
        {"CutString", dtString, VT_BSTR, 0, "Маркер отреза"},
    };
    // The size is asserted first so the indexing below stays within the settings list.
    ASSERT_EQ(fr->Settings().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const TSettingStruct &s = fr->Settings()[i];
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(s.ID, W(rows[i].id));
        EXPECT_EQ(s.ValueType, rows[i].type);
        EXPECT_EQ(s.Value.vt(), rows[i].vt);
        EXPECT_EQ(s.Default.vt(), rows[i].vt);
        if (rows[i].vt == VT_BSTR) {
            EXPECT_EQ(VarToStr(s.Value), W(""));
        } else {
            EXPECT_EQ(VarToInt(s.Value), rows[i].value);
        }
        EXPECT_FALSE(s.ReadOnly);
        EXPECT_EQ(s.Name, W(rows[i].name));
    }
    // Only three descriptions are checked, at indexes 3, 8 and 12.
    EXPECT_EQ(fr->Settings()[3].Description, W("Максимальное количество символов, помещающихся в строке чековой ленты"));
    EXPECT_EQ(fr->Settings()[8].Description, W("Код символа полного отреза бумаги в кодировке ASCII"));
    EXPECT_EQ(fr->Settings()[12].Description,
              W("Маркер отреза бумаги. Для оборудования Tavra:Совместимо, должен содержать строку \"[cut]\". Имеет "
                "приоритет перед кодом символа отреза (устаревшая настройка)"));
}

// Nineteen operations are listed; UploadTemplate and DownloadTemplate are not. Each call returns
// S_OK, and the failure travels in a false result plus a [code, text] output.
TEST_F(BaseFRTest, EveryBaseOperationAnswers1003ThroughTheHostCall) {
    const Variant table = VariantArray::Table(22, 1).ToVariant();
    const Variant payments = VariantArray::Table(5, 1).ToVariant();
    const Variant common = Arr({Variant::Int(0), Variant::Bool(false)});
    struct Case {
        const char *method;
        Variant in;
    };
    const Case cases[] = {
        {"OpenDay", Variant()},
        {"PrintReceipt", Arr({table, payments, common})},
        {"Encash", Arr({Variant::Int(1), Variant::Int(100)})},
        {"PrintXReport", Variant()},
        {"PrintExtReport", Arr({Variant::Int(1)})},
        {"PrintZReport", Variant()},
        {"PrintTemplateDocument", Arr({common, Variant::Int(1), Variant::Int(0)})},
        {"GetCountersInfo", Variant()},
        {"GetLastDocInfo", Variant()},
        {"OpenDrawer", Variant()},
        {"GetFPStateInfo", Variant()},
        {"GetDateTime", Variant()},
        {"SetDateTime", Arr({Variant::Date(Now())})},
        {"PrintText", Arr({Variant::Str(OLESTR("x"))})},
        {"PrintEGAISSubReport", Arr({Variant::Str(OLESTR("1")), Variant::Str(OLESTR("2")), Variant::Int(3),
                                     Variant::Str(OLESTR("q")), Variant::Str(OLESTR("f"))})},
        {"PrintSettlementsCurrentStatus", Variant()},
        {"CheckUnsentDocuments", Variant()},
        {"PrintDocumentCopy", Arr({Variant::Int(5)})},
        {"PrintCorrectionReceipt", Arr({Variant::Int(1), Variant::Int(10), Variant::Int(0)})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        PublicCall pc = Call(W(c.method), c.in);
        ASSERT_EQ(pc.call.hr, S_OK);
        EXPECT_FALSE(VarToBool(pc.call.result));
        EXPECT_EQ(Code(pc), 1003);
        EXPECT_EQ(Text(pc), W("Команда не поддерживается устройством"));
        EXPECT_EQ(ArrayView(pc.outData.Array()).Count(1), 2);  // the pre-set outputs are discarded
    }
}

// The C++ methods are called directly here. The same `i` is passed for all eleven numeric outputs;
// only the text and variant outputs are checked.
TEST_F(BaseFRTest, BaseOperationsClearTheirTextOutputs) {
    WideString serial = W("old"), description = W("old");
    Variant counters = Variant::Int(1), paymentTable = Variant::Int(2);
    std::int32_t i = 0;
    EXPECT_EQ(fr->GetFPStateInfo(i, i, i, i, i, i, i, i, i, i, i, serial, description), 1003);
    EXPECT_EQ(serial, W(""));
    EXPECT_EQ(description, W(""));
    description = W("old");
    EXPECT_EQ(fr->GetCountersInfo(counters, paymentTable, description), 1003);
    // The counters and payment table, preset to integers, come back empty.
    EXPECT_TRUE(counters.IsEmpty());
    EXPECT_TRUE(paymentTable.IsEmpty());
    EXPECT_EQ(description, W(""));
}

TEST_F(BaseFRTest, DeviceTestOfAnOperationThatIsNotSupported) {
    WideString description;
    // The base object returns false and puts the 1003 text into the description.
    EXPECT_FALSE(fr->DeviceTest(description));
    EXPECT_EQ(description, W("Команда не поддерживается устройством"));
}

TEST_F(TestFRTest, DeviceTestPrintsMakerModelAndVersion) {
    fr->SetModel(OLESTR("Kestrel DADIVA"));
    WideString description = W("old");
    EXPECT_TRUE(fr->DeviceTest(description));
    EXPECT_EQ(description, W("Нет ошибок"));
    const TDeviceInfoStruct &info = fr->DeviceInfo();
    // The printed text is the developer name, the model and the version, joined by CRLF. The test
    // object records a full cut (`noCut` false) and a zero first integer.
    EXPECT_EQ(fr->text, info.DeveloperName + W("\r\nKestrel DADIVA\r\n") + VersionText(info));
    EXPECT_FALSE(fr->noCut);
    EXPECT_EQ(fr->ints[0], 0);

    // An error code makes DeviceTest fail with that code's text in place of the success text.
    fr->code = 3001;
    EXPECT_FALSE(fr->DeviceTest(description));
    EXPECT_EQ(description, W("Нет бумаги"));
}

}  // namespace
