// Laying out one composite string of a template to a fixed row width: the column widths, the row
// count, each column's block of text (cut, split into rows, aligned) and the assembly of rows.
// Pure functions of numbers and texts; the model (uTemplateObj.h) feeds them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wide_string.h"

namespace templates {

// Widths and row counts beyond these are cut to them, so that no template can make a row or a
// block take unbounded memory.
constexpr int kMaxFieldWidth = 1024;
constexpr int kMaxRows = 1024;

enum : int { haLeft = 0, haRight = 1, haCenter = 2 };
enum : int { vaTop = 0, vaBottom = 1, vaMiddle = 2 };
enum : int { tpWrap = 0, tpOneRow = 1, tpOneRowOrHashes = 2 };
enum : int { dtText = 0, dtBarcode = 1, dtImage = 2 };

struct TColumnSize {
    bool Resizable = false;
    std::int32_t Length = 0;
};

// Fixed columns keep their Length; resizable ones share what the fixed ones leave of the row
// width W in proportion to their Length (rounded half to even), never more than is left.
std::vector<int> ColumnWidths(const std::vector<TColumnSize> &columns, int W);

struct TRowNeed {
    size_t TextLength = 0;
    int TextPlacement = tpWrap;
    int Width = 0;  // a wrapped column of width 0 or less needs no row
};

// MinRows raised to what each column needs, each time capped by MaxRows; at most kMaxRows.
int RowCount(std::int32_t MinRows, std::int32_t MaxRows, const std::vector<TRowNeed> &columns);

// The text cut to n characters: the last n when right-aligned, the middle n when centred, else
// the first n.
WideString CutText(WideStringView text, size_t n, int HorizontalAlign);

struct TBlockLayout {
    int Width = 0;
    int Rows = 0;
    int HorizontalAlign = haLeft;
    int VerticalAlign = vaTop;
    int TextPlacement = tpWrap;
    int DisplayType = dtText;
};

// A column's text laid out as Rows rows of Width characters one after another (text display), or
// the trimmed text as it is (bar code and image, whatever the width). A text block is empty for a
// width or row count of 0 or less.
WideString FieldBlock(WideStringView text, const TBlockLayout &layout);

// Row i's piece of a block: characters i*Width .. (i+1)*Width-1 of a text block, or the whole
// block in row 0 for a bar code or image.
WideStringView BlockPiece(WideStringView block, const TBlockLayout &layout, int row);

}  // namespace templates
