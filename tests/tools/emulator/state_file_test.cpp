// The state file and the journal's JSON: a file saved before the JSON went through the library
// still loads and saves again byte for byte; its journal lines read and write back unchanged,
// amounts and quantities with their decimals; a damaged member stops the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulator/json.h"
#include "emulator/state.h"

namespace emulator_test {
namespace {

// Reads the bytes unchanged; binary mode keeps line endings as they are, which the byte-for-byte
// comparison depends on.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets an emptied directory under the system temporary directory, which is removed again
// afterwards.
class StateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / "kestrel_state_file_test";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char *name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(StateFileTest, EarlierFileLoadsAndSavesTheSameBytes) {
    // KESTREL_EMULATOR_TEST_DATA names the directory that holds the saved file.
    const std::string saved = std::string(KESTREL_EMULATOR_TEST_DATA) + "/saved_state.json";
    emulator::RegisterState s;
    std::string error;
    ASSERT_TRUE(emulator::LoadState(s, saved, &error)) << error;
    EXPECT_EQ(s.lastDocument, 6);
    EXPECT_EQ(s.lastClosedShift, 1);
    EXPECT_TRUE(s.shiftOpen);
    EXPECT_EQ(s.shift.cashIn, 25050);
    ASSERT_EQ(s.shifts.size(), 1u);
    EXPECT_EQ(s.shifts[0].totals.sumByType.at(1), 28600);
    EXPECT_EQ(s.requisites.at(1048), "Общество с ограниченной ответственностью \"Пустельга и партнёры\"");
    // Saving what was loaded must reproduce the saved file exactly, member order, spacing and
    // decimals included.
    ASSERT_TRUE(emulator::SaveState(s, Path("again.json"), &error)) << error;
    EXPECT_EQ(Slurp(Path("again.json")), Slurp(saved));

    // Every document's journal line must survive ParseJson followed by DumpLine unchanged.
    for (const emulator::DocumentRecord &d : s.documents) {
        emulator::Json line;
        ASSERT_TRUE(emulator::ParseJson(d.journal, line)) << d.journal;
        EXPECT_EQ(emulator::DumpLine(line), d.journal);
    }
    emulator::Json receipt;
    ASSERT_TRUE(emulator::ParseJson(s.documents[2].journal, receipt));
    // NumberText returns a number as its written literal, so the quantity keeps its three
    // decimals, 2.000, and the amounts keep two.
    EXPECT_EQ(emulator::NumberText(receipt, "total"), "286.00");
    EXPECT_EQ(emulator::NumberText(receipt.at("items")[0], "quantity"), "2.000");
    EXPECT_EQ(emulator::NumberText(receipt.at("items")[1], "discount"), "5.00");
}

TEST_F(StateFileTest, DecimalsKeepTheirLiteralAndTextItsEscapes) {
    const emulator::Json j = {{"sum", emulator::Decimal("200.00")},
                              {"quantity", emulator::Decimal("1.500")},
                              {"n", 7},
                              {"name", "Хлеб \"Бородинский\"\n\t\x01"},
                              {"list", {emulator::Decimal("-0.50"), true, nullptr}}};
    const std::string text = emulator::DumpLine(j);
    EXPECT_EQ(text, "{\"sum\":200.00,\"quantity\":1.500,\"n\":7,\"name\":\"Хлеб \\\"Бородинский\\\"\\n\\t\\u0001\","
                    "\"list\":[-0.50,true,null]}");
    emulator::Json back;
    ASSERT_TRUE(emulator::ParseJson(text, back));
    EXPECT_EQ(emulator::DumpLine(back), text);
    EXPECT_EQ(emulator::NumberText(back, "n"), "7");
    // A member that is not there gives an empty NumberText.
    EXPECT_EQ(emulator::NumberText(back, "missing"), "");
    std::string error;
    // An object cut off after a comma fails to parse and leaves a message in error.
    EXPECT_FALSE(emulator::ParseJson("{\"a\": 1,", back, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(emulator::DumpLine(emulator::Json("\xFF")), "\"\xEF\xBF\xBD\"") << "not UTF-8: U+FFFD";
}

TEST_F(StateFileTest, MemberOfAnotherTypeStopsTheLoadAndChangesNothing) {
    // The file is valid JSON, but cash is a string. The load fails, and lastDocument keeps 42
    // rather than taking the file's 5.
    std::ofstream(Path("wrong.json")) << "{\"last_document\": 5, \"cash\": \"a lot\"}";
    emulator::RegisterState s;
    s.lastDocument = 42;
    std::string error;
    EXPECT_FALSE(emulator::LoadState(s, Path("wrong.json"), &error));
    EXPECT_NE(error.find("damaged state file"), std::string::npos) << error;
    EXPECT_EQ(s.lastDocument, 42);
}

}  // namespace
}  // namespace emulator_test
