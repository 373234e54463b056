// `kestrel settings`: the table with passwords masked, values read as each setting's type, the
// driver's full set stored owner-only and given back to the next object of the same device.
#include <filesystem>

#include "cli_fixture.h"

namespace {

using SettingsTest = CliFixture;

TEST_F(SettingsTest, SetStoreAndShow) {
    // Each --set is ID=VALUE and is read as that setting's type. The lower-case "inn" is still
    // accepted, and its value appears in the listing.
    CliResult set = Kestrel({"--device", "KKT3", "settings", "--set", "MaxReceiptRowLength=42", "--set",
                             "inn=7701234567", "--set", "DebugLogEnabled=false", "--set", "OperatorPassword=29"});
    ASSERT_EQ(set.code, 0) << set.err;
    // The driver's settings are stored per device under devices/<device ID>/settings.json in the
    // fixture's folder.
    std::filesystem::path file = folder.Path() / "devices" / "KKT3" / "settings.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    // Masked with perms::all, only owner read and write may remain: no group or other access and
    // no execute bit.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    CliResult shown = Kestrel({"--device", "KKT3", "settings"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("MaxReceiptRowLength  42"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("7701234567"), std::string::npos);
    EXPECT_NE(shown.out.find("OperatorPassword     ***"), std::string::npos) << shown.out;
    // Without --show-secrets the stored password 29 must appear nowhere; "29 " is searched so that
    // other numbers ending in 29 do not match.
    EXPECT_EQ(shown.out.find("29 "), std::string::npos);
    EXPECT_NE(Kestrel({"--device", "KKT3", "--show-secrets", "settings"}).out.find("OperatorPassword     29"),
              std::string::npos);

    // Another device keeps the defaults; a run on KKT3 gets the stored values back.
    EXPECT_NE(Kestrel({"--device", "KKT4", "settings"}).out.find("MaxReceiptRowLength  48"), std::string::npos);
    CliResult run = Kestrel({"-q", "--device", "KKT3", "run", Write("r.json", R"({"calls": [{"method": "GetSettings"}]})")});
    EXPECT_NE(run.out.find(R"([{"bstr":"MaxReceiptRowLength"},{"i4":42})"), std::string::npos) << run.out;
}

TEST_F(SettingsTest, BadAssignmentsAreExitTwo) {
    const std::pair<const char *, const char *> cases[] = {
        {"Bogus=1", "kestrel: --set Bogus=1: the driver has no setting \"Bogus\""},
        {"MaxReceiptRowLength=wide", "kestrel: --set MaxReceiptRowLength=wide: \"MaxReceiptRowLength\" is a Number"},
        {"DebugLogEnabled=yes", "kestrel: --set DebugLogEnabled=yes: \"DebugLogEnabled\" is a Boolean"},
        {"=5", "kestrel: --set =5: write ID=VALUE"},
    };
    // Without --device the default is KKT1. Every refused assignment exits 2 before anything is
    // stored, so KKT1's file must still be absent.
    for (const auto &[assignment, message] : cases) {
        CliResult r = Kestrel({"settings", "--set", assignment});
        EXPECT_EQ(r.code, 2) << assignment;
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "devices" / "KKT1" / "settings.json"));
    }
}

TEST_F(SettingsTest, DamagedStoredSettingsAreBadInput) {
    std::filesystem::create_directories(folder.Path() / "devices" / "KKT1");
    // A stored file holds {"settings": {ID: typed value}}. A bad value there is bad input and is
    // reported as the file name, then settings.<ID>.
    Write("devices/KKT1/settings.json", R"({"settings": {"INN": {"i4": "x"}}})");
    CliResult r = Kestrel({"settings"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("settings.json: settings.INN: \"i4\" needs a whole number"), std::string::npos) << r.err;
}

}  // namespace
