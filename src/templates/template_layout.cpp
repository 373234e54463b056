// Widths, row counts, blocks and pieces of composite strings.
#include "templates/template_layout.h"

#include <algorithm>
#include <cmath>

#include "templates/template_text.h"

namespace templates {

namespace {

// NaN gives 0. Other values are clamped to -1..kMaxFieldWidth and truncated, so 2000.7 gives 1024
// and any negative width gives -1, which FieldBlock treats as empty.
int ClampWidth(double w) {
    if (std::isnan(w)) return 0;
    return static_cast<int>(std::clamp(w, -1.0, static_cast<double>(kMaxFieldWidth)));
}

// A piece longer than width is kept whole. Centring puts the smaller half on the left: a pad of 5
// gives 2 spaces before and 3 after.
WideString Aligned(WideStringView piece, size_t width, int HorizontalAlign) {
    const size_t pad = width > piece.size() ? width - piece.size() : 0;
    WideString out;
    out.reserve(width);
    if (HorizontalAlign == haRight) {
        out.append(pad, ' ');
        out.append(piece);
    } else if (HorizontalAlign == haCenter) {
        out.append(pad / 2, ' ');
        out.append(piece);
        out.append(pad - pad / 2, ' ');
    } else {
        out.append(piece);
        out.append(pad, ' ');
    }
    return out;
}

}  // namespace

std::vector<int> ColumnWidths(const std::vector<TColumnSize> &columns, int W) {
    double fixedTotal = 0, resizableTotal = 0;
    for (const TColumnSize &c : columns) (c.Resizable ? resizableTotal : fixedTotal) += c.Length;
    const double room = W - fixedTotal;
    const double ratio = resizableTotal > 0 ? room / resizableTotal : 0;
    std::vector<int> widths;
    widths.reserve(columns.size());
    double given = 0;
    for (const TColumnSize &c : columns) {
        if (!c.Resizable) {
            widths.push_back(ClampWidth(c.Length));
            continue;
        }
        // The cap by what is left stops rounding from overshooting: lengths 1 and 1 with room 3
        // give ratio 1.5, so nearbyint gives 2, then min(2, 1) gives 1.
        const double w = std::min(std::nearbyint(c.Length * ratio), room - given);
        widths.push_back(ClampWidth(w));
        given += w;
    }
    return widths;
}

int RowCount(std::int32_t MinRows, std::int32_t MaxRows, const std::vector<TRowNeed> &columns) {
    std::int64_t rows = MinRows;
    for (const TRowNeed &c : columns) {
        // A one-row column needs its row whatever its width; a wrapped column of width 0 or less
        // would divide by it and needs none.
        std::int64_t need = 1;
        // Ceiling division: 25 characters at width 10 need (25 + 9) / 10 = 3 rows.
        if (c.TextPlacement == tpWrap)
            need = c.Width > 0 ? static_cast<std::int64_t>((c.TextLength + c.Width - 1) / c.Width) : 0;
        // MaxRows caps after every column, so a MinRows above MaxRows drops to MaxRows once any
        // column is seen; with no columns MinRows is returned, capped only by kMaxRows.
        rows = std::min<std::int64_t>(std::max(rows, need), MaxRows);
    }
    return static_cast<int>(std::min<std::int64_t>(rows, kMaxRows));
}

WideString CutText(WideStringView text, size_t n, int HorizontalAlign) {
    if (text.size() <= n) return WideString(text);
    const size_t drop = text.size() - n;
    if (HorizontalAlign == haRight) return WideString(text.substr(drop));
    // Centring drops the smaller half at the start: 10 characters cut to 6 drop 4 and keep
    // characters 2 to 7.
    if (HorizontalAlign == haCenter) return WideString(text.substr(drop / 2, n));
    return WideString(text.substr(0, n));
}

WideString FieldBlock(WideStringView text, const TBlockLayout &layout) {
    // A bar code or an image is printed whole in the first row, whatever the column's width.
    if (layout.DisplayType == dtBarcode || layout.DisplayType == dtImage) return TrimText(text);
    if (layout.Width <= 0 || layout.Rows <= 0) return {};
    const size_t w = static_cast<size_t>(layout.Width);
    const size_t r = static_cast<size_t>(layout.Rows);
    WideString cut;
    if (layout.TextPlacement == tpOneRow)
        cut = CutText(text, w, layout.HorizontalAlign);
    else if (layout.TextPlacement == tpOneRowOrHashes)
        cut = text.size() > w ? WideString(w, '#') : WideString(text);
    else
        cut = CutText(text, w * r, layout.HorizontalAlign);
    WideString pieces;
    // Each piece is padded to w, so pieces holds whole rows; with tpOneRow or tpOneRowOrHashes the
    // cut is at most w and fills only the first row.
    for (size_t k = 0; k < r && k * w < cut.size(); ++k)
        pieces += Aligned(WideStringView(cut).substr(k * w, w), w, layout.HorizontalAlign);
    // Unfilled rows: width 5, 4 rows and 12 characters give 3 pieces of 15 characters, so (20 -
    // 15) / 5 = 1.
    const size_t empty = (w * r - pieces.size()) / w;
    if (layout.VerticalAlign == vaBottom) return WideString(empty * w, ' ') + pieces;
    // Half the empty rows, rounded down, go above and the rest below: 3 empty rows give 1 above
    // and 2 below.
    if (layout.VerticalAlign == vaMiddle) {
        WideString out = WideString(empty / 2 * w, ' ') + pieces;
        out.append(w * r - out.size(), ' ');
        return out;
    }
    return pieces + WideString(empty * w, ' ');
}

// The piece is a view into block, which must outlive it; a row past the block's end gives an empty
// view.
WideStringView BlockPiece(WideStringView block, const TBlockLayout &layout, int row) {
    if (layout.DisplayType == dtBarcode || layout.DisplayType == dtImage) return row == 0 ? block : WideStringView();
    if (layout.Width <= 0) return {};
    const size_t start = static_cast<size_t>(row) * static_cast<size_t>(layout.Width);
    if (start >= block.size()) return {};
    return block.substr(start, static_cast<size_t>(layout.Width));
}

}  // namespace templates
