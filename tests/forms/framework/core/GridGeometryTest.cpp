/*
 * Checks the pure geometry of the data grid. DefaultColumnWidth picks a width from the type, size,
 * attributes and name. ClampVisibleRows bounds the row count, and FitColumns decides how many
 * columns fit a width. ComputeGridSize gives the grid's outer size for a GridShape, and LayOutGrid
 * places headers, cells, markers and bars inside that size. Both the multi-row layout and the
 * one-record layout are covered. The last test checks the fixed positions of entries in
 * GridColumnSettings.
 */
#include "forms/framework/core/GridGeometry.h"
#include "forms/framework/core/GridColumnSettings.h"

#include <gtest/gtest.h>

namespace {
// Only the name, type, size and attributes are set. The name alone decides date and date-time
// widths: PriceDate gets 68 and LastOrderDateTime gets 95.
GridColumn Col(const char* name, int type, long size, long attributes = 0)
{
    GridColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.attributes = attributes;
    return c;
}
} // namespace

// Text widths follow the size: 20 gives 80, 21 gives 84 and 50 gives 200, yet 100 gives 80.
// Boolean and Byte get 4, and a plain memo gets 0. The extra argument adds to the width: 2 turns
// 80 into 88.
TEST(GridGeometry, DefaultWidthsFollowTypeSizeAndKind)
{
    struct Case
    {
        GridColumn column;
        int extra;
        int width;
    } cases[] = {
        {Col("HowMany", FieldType::Integer, 2), 0, 80},
        {Col("Rating", FieldType::Long, 4), 0, 80},
        {Col("PriceDate", FieldType::Long, 4), 0, 68},
        {Col("LastOrderDateTime", FieldType::Long, 4), 0, 95},
        {Col("NumHours", FieldType::Single, 4), 0, 80},
        {Col("UnitCost", FieldType::Currency, 8), 0, 72},
        {Col("Discount", FieldType::Double, 8), 0, 72},
        {Col("Stamp", FieldType::Date, 8), 0, 64},
        {Col("SupplName", FieldType::Text, 50), 0, 200},
        {Col("Address", FieldType::Text, 100), 0, 80},
        {Col("Phone", FieldType::Text, 20), 0, 80},
        {Col("Code", FieldType::Text, 21), 0, 84},
        {Col("Preferred", FieldType::Boolean, 1), 0, 4},
        {Col("Flag", FieldType::Byte, 1), 0, 4},
        {Col("Notes", FieldType::Memo, 0), 0, 0},
        {Col("WebSite", FieldType::Memo, 0, FieldAttribute::Hyperlink), 0, 80},
        {Col("Rating", FieldType::Long, 4), 2, 88},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultColumnWidth(c.column, c.extra), c.width) << c.column.name;
}

// Requests above 35 become 35. Zero and negative requests become 2, while a request of 1 stays 1.
TEST(GridGeometry, VisibleRowsStayWithinWhatTheGridHolds)
{
    struct Case
    {
        int requested, rows;
    } cases[] = {{1, 1}, {0, 2}, {-4, 2}, {2, 2}, {10, 10}, {35, 35}, {36, 35}, {400, 35}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampVisibleRows(c.requested), c.rows) << c.requested;
}

TEST(GridGeometry, ColumnsThatDoNotFitCostARowAndBringAColumnBar)
{
    const std::vector<int> widths{200, 80, 80, 80};
    // 200+80+80 + 3 + 11 + 27 = 401 reaches 400: columns 0 and 1 only.
    ColumnFit fit = FitColumns(widths, 400);
    EXPECT_EQ(fit.columnsPerView, 2);
    EXPECT_TRUE(fit.loseRow);
    // At 1000 pixels, all four columns fit (200 + 80 + 80 + 80 + 41 = 481), so no row is lost.
    fit = FitColumns(widths, 1000);
    EXPECT_EQ(fit.columnsPerView, 4);
    EXPECT_FALSE(fit.loseRow);
}

// For the multi-row shape, the width is 11 plus the column widths plus 2, plus 18 for the column
// bar. The height is 17 per row plus 32 + 6 + 12, and a hint line adds 16. In the one-record
// layout, each visible column becomes a 17-pixel row.
TEST(GridGeometry, SizeOfBothLayouts)
{
    GridShape multi;
    multi.visibleRows = 9;
    multi.visibleColumns = 2;
    multi.columnsScroll = true;
    GridSize size = ComputeGridSize(multi, {200, 80});
    EXPECT_EQ(size.width, 11 + 280 + 2 + 18);
    EXPECT_EQ(size.height, 9 * 17 + 32 + 6 + 12);
    multi.hintLine = true;
    EXPECT_EQ(ComputeGridSize(multi, {200, 80}).height, 9 * 17 + 32 + 6 + 12 + 16);

    GridShape single;
    single.oneRowLayout = true;
    single.visibleColumns = 5;
    single.columnsScroll = true;
    size = ComputeGridSize(single, {120, 120, 120, 120, 120});
    EXPECT_EQ(size.width, 360 + 17);
    EXPECT_EQ(size.height, 17 * 5 + 16 + 6 + 12);
    single.recordBar = false; // one record only: no record bar, 12 pixels lower
    EXPECT_EQ(ComputeGridSize(single, {120}).height, 17 * 5 + 16 + 6);
}

// The first value starts at x 126, the same as the width given to each column. No value may pass
// the column bar's left edge, or the status area's width when there is no bar.
TEST(GridGeometry, SingleRecordValuesEndWithinTheGrid)
{
    for (const bool columnsScroll : {false, true}) {
        GridShape single;
        single.oneRowLayout = true;
        single.visibleColumns = 4;
        single.columnsScroll = columnsScroll;
        const std::vector<int> widths(4, 126);
        const GridSize size = ComputeGridSize(single, widths);
        const GridLayout layout = LayOutGrid(single, size, widths);
        const int edge = columnsScroll ? layout.columnBar.x : layout.status.width;
        for (const GridRect& cell : layout.cells[0])
            EXPECT_LE(cell.x + cell.width, edge) << (columnsScroll ? "with" : "without") << " a column bar";
        EXPECT_EQ(layout.cells[0][0].x, 126);
    }
}

// Data rows start at y 33 and each takes 17 pixels. Headers start at x 10 and are 3 and 2 pixels
// wider than their columns. Cells start at x 11, and each next column sits one pixel past the
// previous one's width. LastColumnStretch gives the spare width: 0 when the widths fill the grid,
// 50 when two columns totalling 100 stand in a grid sized for 150.
TEST(GridGeometry, MultiRowChildrenStandInRowsAndColumns)
{
    GridShape shape;
    shape.visibleRows = 3;
    shape.visibleColumns = 2;
    const std::vector<int> widths{100, 50};
    const GridSize size = ComputeGridSize(shape, widths);
    const GridLayout layout = LayOutGrid(shape, size, widths);
    EXPECT_EQ(layout.dataTop, 33);
    EXPECT_EQ(layout.headers[0].x, 10);
    EXPECT_EQ(layout.headers[0].width, 103);
    EXPECT_EQ(layout.headers[1].x, 112);
    EXPECT_EQ(layout.headers[1].width, 52);
    EXPECT_EQ(layout.cells[2][1].x, 11 + 101);
    EXPECT_EQ(layout.cells[2][1].y, 33 + 2 * 17);
    EXPECT_EQ(layout.markers[1].y, 32 + 17);
    EXPECT_EQ(LastColumnStretch(size, widths), 0);
    EXPECT_EQ(LastColumnStretch(size, {60, 40}), 50);
    EXPECT_EQ(layout.recordBar.x + layout.recordBar.width, size.width);
}

// GridColumnSettings is a flat array of 83 entries. Column width k sits at 34 + k, the modified
// flag k at 50 + k, and the link flag k at 18 + k.
TEST(GridGeometry, SettingsEntriesHaveTheirFixedPlaces)
{
    GridColumnSettings s;
    s.ColumnWidth(3) = 90;
    s.SetModified(15, true);
    s.SetLink(0, true);
    EXPECT_EQ(s[37], 90);
    EXPECT_EQ(s[65], 1);
    EXPECT_EQ(s[18], 1);
    EXPECT_EQ(GridColumnSettings::Size, 83);
}
