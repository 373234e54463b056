// The host's life cycle through Invoke against the emulator: Init, Open, SetSettings, Enable (the
// connection hook and what it leaves in the registrar), fiscal calls, Disable, Close; calls made
// with no registrar object; the protocol log of enable and disable.
#include "e2e_test.h"

#include "common/Common.Log.h"

namespace driver_e2e {
namespace {

using LifeCycle = DriverE2E;

TEST_P(LifeCycle, EnableConnectsIdentifiesAndProgramsTableTwo) {
    StartOrFail({{OLESTR("WriteProtocolLog"), Variant::Bool(true)}});
    TDriver &d = *s->Driver();
    // Step by step: identification and line length, the identity reads, the cancel, mode 4, the
    // automatic cut flag, fields 3-5 set to 2, and the mode left.
    const std::vector<std::string> sent = TaskCommands(Emu());
    std::vector<std::string> codes;
    for (const std::string &c : sent) codes.push_back(c.substr(0, 2));
    const std::vector<std::string> tail(codes.end() - 10, codes.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"3F", "48", "48", "56", "46", "50", "50", "50", "48", "48"}))
        << ::testing::PrintToString(codes);
    EXPECT_EQ(sent[sent.size() - 7], "56 04 ** ** ** **");
    EXPECT_EQ(sent[sent.size() - 6], "46 02 00 01 18");
    EXPECT_EQ(sent[sent.size() - 5], "50 02 00 01 03 02");
    EXPECT_EQ(sent[sent.size() - 3], "50 02 00 01 05 02");
    for (int field : {3, 4, 5}) EXPECT_EQ(CommonField(field), std::string(1, '\x02')) << field;
    EXPECT_EQ(Emu().Mode(), 0);
    EXPECT_EQ(d.FNSerialNum(), "9999078900001234");
    EXPECT_EQ(d.UserINN(), "7707123456");
    EXPECT_FALSE(d.ECRSerialNum().empty());
    EXPECT_EQ(d.LineLen(), 32);  // model 67's default width
    EXPECT_EQ(d.Model(), 67);
    EXPECT_FALSE(d.AutoCut());
    EXPECT_EQ(d.CutMarker(), WideString(1, static_cast<OLECHAR>(21)));

    ASSERT_TRUE(Succeeded(s->Disable()));
    EXPECT_EQ(d.Device(), nullptr);
    EXPECT_TRUE(s->Close());
    const std::string log = s->AllLogs();
    for (const char *line : {"TDriver: \tStart Enable", "TDriver: \tEnable [0] - ", "TDriver: \tStart Disable",
                             "TDriver: \tDisable [0] - "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_P(LifeCycle, FiscalCallsWithoutARegistrarObjectFailAndTouchNoLink) {
    ASSERT_TRUE(s->StartEmulator()) << s->Error();
    ASSERT_TRUE(s->Init() && s->Open());
    const auto noDevice = [&] {
        const std::size_t tasks = TaskCommands(Emu()).size();
        const int connections = Emu().Connections();
        const PublicCall pc =
            s->Call(OLESTR("PrintReceipt"), ReceiptInData({Item("Хлеб", "10")}, {Payment(0, "10")}, TCommon{}));
        EXPECT_EQ(ResultCode(pc), 1005);
        EXPECT_EQ(ResultText(pc), W("Устройство не найдено или не проинициализировано"));
        const PublicCall correction = s->Call(
            OLESTR("PrintCorrectionReceipt"), VariantArray::Of({Variant::Int(0), Variant::Currency(10000), Variant::Int(0)}).ToVariant());
        EXPECT_EQ(ResultCode(correction), 1005);
        EXPECT_EQ(TaskCommands(Emu()).size(), tasks);
        EXPECT_EQ(Emu().Connections(), connections);
    };
    noDevice();  // before the first Enable
    ASSERT_TRUE(Succeeded(s->SetSettings(s->LinkSettings())));
    ASSERT_TRUE(Succeeded(s->Enable()));
    ASSERT_TRUE(Succeeded(s->Disable()));
    noDevice();  // after Disable
    EXPECT_TRUE(Emu().Journal().empty());
}

TEST_P(LifeCycle, DisableWithoutEnableSucceeds) {
    ASSERT_TRUE(s->Init() && s->Open());
    const PublicCall pc = s->Disable();
    EXPECT_TRUE(Succeeded(pc));
}

TEST_P(LifeCycle, EnableWithAWrongAccessPasswordFailsWithTheRegistrarsText) {
    ASSERT_FALSE(s->Start({{OLESTR("ConnectPassword"), Variant::Str(OLESTR("1234"))}}));
    const PublicCall pc = s->Enable();
    EXPECT_EQ(ResultCode(pc), 3501 + 0x8C);
    EXPECT_FALSE(ResultText(pc).empty());
    // A later enable with the right password builds a new registrar object and works.
    ASSERT_TRUE(Succeeded(s->SetSettings({{OLESTR("ConnectPassword"), Variant::Str(OLESTR("0000"))}})));
    EXPECT_TRUE(Succeeded(s->Enable()));
}

KESTREL_BOTH_LINKS(LifeCycle);

}  // namespace
}  // namespace driver_e2e
