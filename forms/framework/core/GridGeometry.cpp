/*
 * Turns column data and a grid shape into pixel measures: default widths by field type, the number
 * of columns that fit, the grid's outer size, and the rectangle of each child. ComputeGridSize and
 * LayOutGrid are meant to get the same visible widths. LastColumnStretch compares them so that
 * widths changed after sizing still end at the client edge. The multi-row layout lays rows down
 * and columns across. The single-record layout puts one column per line, with the header on the
 * left and the value on the right, and swaps the places of the two scroll bars.
 */
#include "forms/framework/core/GridGeometry.h"

#include "forms/framework/core/FieldKind.h"

#include <algorithm>

using namespace GridMetrics;

int DefaultColumnWidth(const GridColumn& column, int widthExtra)
{
    const long size = column.size;
    switch (column.type) {
    case FieldType::Integer:
        // Widths scale with the field size. With widthExtra 0, an Integer of size 2 gets 80
        // pixels.
        return int(size * (40 + widthExtra));
    case FieldType::Long:
    case FieldType::Single: {
        int width = int(size * (20 + widthExtra));
        const FieldKind kind = FieldKindOf(column.name);
        // A Long of size 4 gives 80 pixels, then 68 for the Date kind or 95 for the DateTime kind.
        if (kind == FieldKind::Date)
            width -= 12;
        else if (kind == FieldKind::DateTime)
            width += 15;
        return width;
    }
    case FieldType::Currency:
    case FieldType::Double:
        return int(size * (9 + widthExtra));
    case FieldType::Date:
        return int(size * (8 + widthExtra));
    case FieldType::Memo:
        // A memo has no size; a hyperlink memo gets the width of the widest
        // text so that it can be double-clicked. A plain memo stays hidden
        // unless its owner gives it a width (forms show memos elsewhere).
        return column.IsHyperlink() && size == 0 ? 80 : size <= 80 ? int(size * 4) : 80;
    default:
        // A Text field of size 20 gets 80 pixels, and a size of 0 gives a zero width.
        return size <= 80 ? int(size * 4) : 80;
    }
}

int ClampVisibleRows(int requested)
{
    // A request of 0 or less becomes 2, and a request of 50 becomes 35. Only exactly 1 keeps a
    // single row.
    if (requested == 1) return 1;
    return std::clamp(requested, 2, MaxVisibleRows);
}

ColumnFit FitColumns(const std::vector<int>& widths, int clientWidth)
{
    ColumnFit fit;
    int sum = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        sum += widths[i];
        // Each column costs its width plus one separator pixel, and the marker plus 27 more pixels
        // are reserved. Example: widths 100, 100 and 100 in a client 250 wide reach 341 at column
        // 2, so 2 columns fit and a row is lost.
        if (sum + (i + 1) + MarkerWidth + 27 >= clientWidth) {
            fit.columnsPerView = i;
            fit.loseRow = true;
            return fit;
        }
    }
    fit.columnsPerView = int(widths.size());
    return fit;
}

GridSize ComputeGridSize(const GridShape& shape, const std::vector<int>& widths)
{
    const int r = RowHeight;
    GridSize size;
    if (!shape.oneRowLayout) {
        int sum = 0;
        for (int i = 0; i < shape.visibleColumns && i < int(widths.size()); ++i)
            sum += widths[i];
        size.width = MarkerWidth + sum + shape.visibleColumns + 18;
        // Example: 10 rows of 17 pixels plus 2 * 16 + 6 for the status and header lines give 208,
        // or 220 with a column bar.
        size.height = shape.visibleRows * (r + 1) + 2 * r + 6 + (shape.columnsScroll ? 12 : 0);
    } else {
        const int w0 = widths.empty() ? 0 : widths[0];
        // The header takes w0 and the value up to 2 * w0, hence 3 * w0 across.
        size.width = 3 * w0 + (shape.columnsScroll ? 17 : 0);
        size.height = (r + 1) * shape.visibleColumns + r + 6 + (shape.recordBar ? 12 : 0);
    }
    if (shape.hintLine) size.height += r;
    return size;
}

int LastColumnStretch(const GridSize& size, const std::vector<int>& widths)
{
    // Cells end one pixel short of the client edge (width - 18).
    int right = MarkerWidth;
    for (size_t k = 0; k < widths.size(); ++k)
        right += widths[k] + 1;
    // With the widths ComputeGridSize was given, this is 0. A column widened by 10 after sizing
    // gives -10.
    return (size.width - 18) - right;
}

GridLayout LayOutGrid(const GridShape& shape, const GridSize& size, const std::vector<int>& widthsIn,
                      int stretch)
{
    const int r = RowHeight;
    const int m = MarkerWidth;
    std::vector<int> w(widthsIn.begin(),
                       widthsIn.begin() + std::min<size_t>(widthsIn.size(), size_t(shape.visibleColumns)));
    GridLayout layout;
    if (!shape.oneRowLayout) {
        // The last column never shrinks below 1 pixel, however negative the stretch.
        if (!w.empty()) w.back() = std::max(1, w.back() + stretch);
        layout.status = {0, 0, size.width - 17, r + 2};
        int headerY = r + 1;
        if (shape.hintLine) {
            layout.hint = {0, r + 1, size.width - 17, r + 1};
            headerY = 2 * r + 1;
        }
        layout.dataTop = headerY + r;
        layout.corner = {0, headerY, m, r};
        int x = m - 1;
        for (size_t j = 0; j < w.size(); ++j) {
            // Header 0 starts one pixel left of the cells and is 3 wider; the other headers are 2
            // wider, so neighbours share a border. Example: w0 = 50 puts header 0 at x 10 with
            // width 53, and header 1 at 62, where cell 1 also starts (11 + 50 + 1).
            const int width = (j == 0) ? w[j] + 3 : w[j] + 2;
            layout.headers.push_back({x, headerY, width, r});
            x += (j == 0) ? w[0] + 2 : w[j] + 1;
        }
        layout.cells.resize(size_t(shape.visibleRows));
        for (int row = 0; row < shape.visibleRows; ++row) {
            int cx = m;
            for (size_t j = 0; j < w.size(); ++j) {
                layout.cells[size_t(row)].push_back({cx, layout.dataTop + row * (r + 1), w[j], r});
                cx += w[j] + 1;
            }
            // Markers start one pixel above their row and are 2 pixels taller, so adjacent markers
            // overlap.
            layout.markers.push_back({0, layout.dataTop - 1 + row * (r + 1), m, r + 2});
        }
        const int bottomBar = shape.columnsScroll ? HorizontalBarHeight : 0;
        if (shape.recordBar)
            layout.recordBar = {size.width - VerticalBarWidth, 0, VerticalBarWidth, size.height - bottomBar};
        if (shape.columnsScroll)
            layout.columnBar = {0, size.height - HorizontalBarHeight,
                                size.width - (shape.recordBar ? VerticalBarWidth : 0), HorizontalBarHeight};
    } else {
        const int w0 = w.empty() ? 0 : w[0];
        layout.status = {0, 0, shape.columnsScroll ? size.width - 17 : size.width - 2, r + 2};
        int top = r + 1;
        if (shape.hintLine) {
            layout.hint = {0, r + 1, layout.status.width, r + 1};
            top = 2 * r + 1;
        }
        layout.dataTop = top;
        layout.cells.resize(1);
        // One line per visible column, even when fewer widths were given. Every line uses w0.
        for (int j = 0; j < shape.visibleColumns; ++j) {
            const int y = top + j * (r + 1);
            layout.headers.push_back({0, y, w0, r + 2});
            // Without a column bar the value ends inside the grid's edge, as
            // the status line does, not on it.
            layout.cells[0].push_back({w0, y, std::min(2 * w0, layout.status.width - w0), r});
        }
        // In this layout the column bar stands at the right and the record bar along the bottom.
        if (shape.columnsScroll)
            layout.columnBar = {size.width - VerticalBarWidth, 0, VerticalBarWidth,
                                size.height - (shape.recordBar ? HorizontalBarHeight : 0)};
        if (shape.recordBar)
            layout.recordBar = {0, size.height - HorizontalBarHeight,
                                size.width - (shape.columnsScroll ? VerticalBarWidth : 0),
                                HorizontalBarHeight};
    }
    return layout;
}
