#pragma once
// Column widths, column fitting and the pixel layout of a table grid. The
// grid's size is what its rows, header and scroll bars need, so that the forms
// can place their next controls right below it.

#include "forms/framework/core/GridColumn.h"

#include <vector>

struct GridRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

namespace GridMetrics {
inline constexpr int RowHeight = 16;
inline constexpr int MarkerWidth = 11;
inline constexpr int MaxVisibleRows = 35;
inline constexpr int MaxColumns = 16;
// The record scroll bar of a multi-row grid and the column bar of a
// single-record grid stand at the right; the other bar at the bottom.
inline constexpr int VerticalBarWidth = 17;
inline constexpr int HorizontalBarHeight = 12;
} // namespace GridMetrics

// The width a column gets when its width entry is 0. Long and Single columns
// of the Date kind are narrower, of the DateTime kind wider.
int DefaultColumnWidth(const GridColumn& column, int widthExtra);

// The rows a grid shows: 1 keeps the single-record layout; a multi-row grid
// shows 2 to 35 rows whatever the form's size settings ask for.
int ClampVisibleRows(int requested);

struct ColumnFit
{
    int columnsPerView = 0;
    bool loseRow = false; // a row gives way to the column scroll bar
};

// Multi-row grids: the columns from 0 that fit the owner's client width.
ColumnFit FitColumns(const std::vector<int>& widths, int clientWidth);

struct GridShape
{
    bool oneRowLayout = false;
    int visibleRows = 1;
    int visibleColumns = 1;
    bool columnsScroll = false;
    bool hintLine = false;
    bool recordBar = true; // false for a grid limited to one record
};

struct GridSize
{
    int width = 0;
    int height = 0;
};

// widths: the widths of the visible columns, from visible column 0.
GridSize ComputeGridSize(const GridShape& shape, const std::vector<int>& widths);

struct GridLayout
{
    GridRect status;
    GridRect hint;                            // zero size without a hint line
    GridRect corner;                          // zero size in the single-record layout
    std::vector<GridRect> headers;            // by visible column
    std::vector<std::vector<GridRect>> cells; // [visible row][visible column]
    std::vector<GridRect> markers;            // by visible row; none in the single-record layout
    GridRect recordBar;                       // zero size when there is none
    GridRect columnBar;
    int dataTop = 0;
};

// The children of a grid of the given size. stretch widens (or narrows) the
// last visible column of a multi-row grid so that it ends at the client edge.
GridLayout LayOutGrid(const GridShape& shape, const GridSize& size, const std::vector<int>& widths,
                      int stretch = 0);

// The stretch that makes the last visible column of a multi-row grid end at
// the client edge that its first layout had.
int LastColumnStretch(const GridSize& size, const std::vector<int>& widths);
