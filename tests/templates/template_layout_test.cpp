// Layout arithmetic of composite strings: column widths, row counts, cutting, blocks and pieces.
#include <gtest/gtest.h>

#include "templates/template_layout.h"

using namespace templates;

namespace {

// Converts a wide result to UTF-8 so failures print readably.
std::string U8(WideStringView w) { return platform::WideToUtf8(w); }

TEST(ColumnWidths, FixedKeepResizableShareTheRest) {
    // Traced: 48 - 4 - 6 = 38 is left, shared 1:1 as 19 and 19.
    EXPECT_EQ(ColumnWidths({{false, 4}, {true, 1}, {true, 1}, {false, 6}}, 48), (std::vector<int>{4, 19, 19, 6}));
    // 38 left for 1:2 -> 12.67 and 25.33, rounded to 13 and 25.
    EXPECT_EQ(ColumnWidths({{false, 10}, {true, 1}, {true, 2}}, 48), (std::vector<int>{10, 13, 25}));
    // Halves go to the even neighbour, and never more than is left: 7 left for 1:1 -> 3.5 each.
    EXPECT_EQ(ColumnWidths({{false, 13}, {true, 1}, {true, 1}}, 20), (std::vector<int>{13, 4, 3}));
    // No resizable length: they get nothing.
    EXPECT_EQ(ColumnWidths({{false, 5}, {true, 0}}, 20), (std::vector<int>{5, 0}));
    // Fixed columns wider than the row leave the resizable ones nothing (0 or less).
    const auto over = ColumnWidths({{false, 30}, {true, 1}}, 20);
    // Only the sign is checked, since the test fixes no exact value below 0.
    EXPECT_LE(over[1], 0);
    // Absurd widths are bounded.
    EXPECT_EQ(ColumnWidths({{false, 2000000000}, {true, 1}}, 2000000000)[0], kMaxFieldWidth);
}

// Each column is given as {length, placement, width}. A wrapped column of length 10 in width 4
// needs ceil(10/4) = 3 rows, which raises MinRows 1 to 3.
TEST(RowCount, MinRowsRaisedByNeedsAndCappedByMaxRows) {
    EXPECT_EQ(RowCount(1, 10, {{10, tpWrap, 4}}), 3);
    EXPECT_EQ(RowCount(5, 10, {{10, tpWrap, 4}}), 5);
    EXPECT_EQ(RowCount(1, 2, {{10, tpWrap, 4}}), 2);
    // MaxRows 0 wins over MinRows 3.
    EXPECT_EQ(RowCount(3, 0, {{1, tpWrap, 4}}), 0);
    // One-row placements need a single row, whatever the length.
    EXPECT_EQ(RowCount(1, 10, {{100, tpOneRow, 4}, {8, tpOneRowOrHashes, 4}}), 1);
    EXPECT_EQ(RowCount(1, 10, {{100, tpWrap, 0}, {100, tpWrap, -3}}), 1);  // no division by a zero width
    EXPECT_EQ(RowCount(0, 10, {{100, tpWrap, 0}}), 0);
    EXPECT_EQ(RowCount(0, 10, {{100, tpOneRow, 0}}), 1);  // one row needs no division
    EXPECT_EQ(RowCount(0, 10, {}), 0);
    // The result is bounded by kMaxRows.
    EXPECT_EQ(RowCount(2000000000, 2000000000, {{1, tpWrap, 1}}), kMaxRows);
}

// CutText keeps width characters chosen by the alignment. For centre, (7-3)/2 = 2 characters are
// dropped in front, giving "cde".
TEST(CutText, ByAlignment) {
    EXPECT_EQ(U8(CutText(OLESTR("abcdefg"), 3, haLeft)), "abc");
    EXPECT_EQ(U8(CutText(OLESTR("abcdefg"), 3, haRight)), "efg");
    EXPECT_EQ(U8(CutText(OLESTR("abcdefg"), 3, haCenter)), "cde");
    EXPECT_EQ(U8(CutText(OLESTR("abcdef"), 3, haCenter)), "bcd");  // (6-3) div 2 dropped in front
    // Text no longer than the width comes back unchanged, even with an unknown alignment such as
    // 7.
    EXPECT_EQ(U8(CutText(OLESTR("ab"), 3, 7)), "ab");
}

// A layout is {width, rows, horizontal, vertical, placement, display type}. The block is its rows
// joined, each width characters long, so 4 × 3 gives 12 characters.
struct BlockCase {
    const char *text;
    TBlockLayout layout;
    const char *block;
};

class Block : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Block, LaidOut) {
    EXPECT_EQ(U8(FieldBlock(platform::Utf8ToWide(GetParam().text), GetParam().layout)), GetParam().block);
}

// Traced: 14 characters into 12 places keep the first 12 when aligned left and the last 12 when
// aligned right. "ab" in the middle of 4 rows goes to row (4-1)/2 = 1. A barcode or image is
// trimmed of whitespace and kept whole. A width or row count of 0 gives an empty block. Unknown
// display type 9 is padded like text.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Block,
    ::testing::Values(
        BlockCase{"abcdefghij", {4, 3, haRight, vaTop, tpWrap, dtText}, "abcdefgh  ij"},
        BlockCase{"abcdefghijklmn", {4, 3, haLeft, vaTop, tpWrap, dtText}, "abcdefghijkl"},
        BlockCase{"abcdefghijklmn", {4, 3, haRight, vaTop, tpWrap, dtText}, "cdefghijklmn"},
        BlockCase{"ab", {4, 3, haLeft, vaTop, tpWrap, dtText}, "ab          "},
        BlockCase{"ab", {4, 3, haLeft, vaBottom, tpWrap, dtText}, "        ab  "},
        BlockCase{"ab", {4, 3, haCenter, vaMiddle, tpWrap, dtText}, "     ab     "},
        BlockCase{"ab", {4, 4, haLeft, vaMiddle, tpWrap, dtText}, "    ab          "},
        BlockCase{"abcdef", {4, 2, haLeft, vaTop, tpOneRow, dtText}, "abcd    "},
        BlockCase{"abcdef", {4, 2, haCenter, vaBottom, tpOneRow, dtText}, "    bcde"},
        BlockCase{"abcde", {4, 1, haLeft, vaTop, tpOneRowOrHashes, dtText}, "####"},
        BlockCase{"abcd", {4, 1, haLeft, vaTop, tpOneRowOrHashes, dtText}, "abcd"},
        BlockCase{"\t 123 \r", {2, 3, haLeft, vaTop, tpWrap, dtBarcode}, "123"},
        BlockCase{" 123 ", {0, 1, haLeft, vaTop, tpOneRow, dtImage}, "123"},  // whatever the width
        BlockCase{"abc", {0, 3, haLeft, vaTop, tpWrap, dtText}, ""},
        BlockCase{"abc", {3, 0, haLeft, vaTop, tpWrap, dtText}, ""},
        BlockCase{"", {3, 1, haLeft, vaTop, tpWrap, 9}, "   "}));

// BlockPiece returns the width-sized slice of the given row.
TEST(BlockPiece, RowsOfTextAndWholeBarcodeInRowZero) {
    const TBlockLayout text{4, 3, haLeft, vaTop, tpWrap, dtText};
    EXPECT_EQ(U8(BlockPiece(OLESTR("abcdefgh  ij"), text, 2)), "  ij");
    // "abcd" fills only row 0, so row 1 is empty.
    EXPECT_EQ(U8(BlockPiece(OLESTR("abcd"), text, 1)), "");
    const TBlockLayout image{4, 3, haLeft, vaTop, tpWrap, dtImage};
    // An image keeps all its data in row 0 and gives nothing for any other row.
    EXPECT_EQ(U8(BlockPiece(OLESTR("long image data"), image, 0)), "long image data");
    EXPECT_EQ(U8(BlockPiece(OLESTR("long image data"), image, 1)), "");
}

}  // namespace
