/*
 * Checks the scroll arithmetic of the grid. RecordScrollRangeFor sizes the record bar and switches
 * to scaling when the record count is too large for it. RecordScrollPosition and
 * RecordAtScrollPosition convert between record and thumb position through that range.
 * PlanMoveLeft and PlanMoveRight turn one column move into a new first column, a focus column and
 * a record step. A record step of -1 or +1 moves to the previous or next record when a move wraps.
 */
#include "forms/framework/core/GridScroll.h"

#include <gtest/gtest.h>

TEST(GridScroll, RecordBarRangeAndScaling)
{
    // With few records, the maximum is the row count instead: 9 here, and at least 1. Up to 32766
    // it is the last record index. Past that, the maximum stays 32766 and positions are scaled.
    // For example, 50000 * 32766 / 99999 comes to about 16383.2, which is cut to 16383. A position
    // of -1 is clamped to 0.
    RecordScrollRange r = RecordScrollRangeFor(2, 9); // 3 records in a 10-row grid
    EXPECT_EQ(r.maximum, 9);
    EXPECT_FALSE(r.scaled);
    EXPECT_EQ(RecordScrollRangeFor(0, 0).maximum, 1);
    EXPECT_EQ(RecordScrollRangeFor(500, 9).maximum, 500);
    EXPECT_EQ(RecordScrollRangeFor(32766, 9).maximum, 32766);

    r = RecordScrollRangeFor(99999, 9);
    EXPECT_EQ(r.maximum, 32766);
    ASSERT_TRUE(r.scaled);
    EXPECT_EQ(RecordScrollPosition(50000, r), 16383);
    EXPECT_EQ(RecordScrollPosition(99999, r), 32766);
    EXPECT_EQ(RecordScrollPosition(-1, r), 0);
    EXPECT_EQ(RecordAtScrollPosition(32766, 99999, r), 99999);
    EXPECT_EQ(RecordAtScrollPosition(0, 99999, r), 0);
    EXPECT_LE(RecordAtScrollPosition(32766, 99998, r), 99998);
}

// There are ten columns with four visible, so the first visible column ranges from 0 to 6. A page
// move shifts by a view less one, 3 columns. Wrapping from column 0 lands on first column 6 with
// focus on the last visible column.
TEST(GridScroll, ColumnStepsWrapAndShift)
{
    ColumnView v;
    v.columnCount = 10;
    v.visibleColumns = 4;
    v.columnsPerView = 4;
    v.columnsScroll = true;

    struct Case
    {
        const char* what;
        int first, focus;
        bool right;
        ColumnMoveKind kind;
        int newFirst, newFocus, step;
    } cases[] = {
        {"left at column 0 of a row wraps to the last columns and the previous record", 0, 0, false,
         ColumnMoveKind::Step, 6, 3, -1},
        {"left inside the view moves one column", 0, 2, false, ColumnMoveKind::Step, 0, 1, 0},
        {"left at the view's edge near the start shows the first columns", 2, 0, false, ColumnMoveKind::Step,
         0, 1, 0},
        {"left at the view's edge shifts back by a view", 6, 0, false, ColumnMoveKind::Step, 3, 2, 0},
        {"right at the last column wraps to column 0 and the next record", 6, 3, true, ColumnMoveKind::Step,
         0, 0, 1},
        {"right at the view's edge shifts the view on", 0, 3, true, ColumnMoveKind::Step, 3, 1, 0},
        {"right inside the view moves one column", 0, 1, true, ColumnMoveKind::Step, 0, 2, 0},
        {"page right first goes to the last visible column", 0, 1, true, ColumnMoveKind::Page, 0, 3, 0},
        {"page right from there shifts by a view less one", 0, 3, true, ColumnMoveKind::Page, 3, 3, 0},
        {"page left lands on visible column 0", 6, 2, false, ColumnMoveKind::Page, 3, 0, 0},
        {"a dragged thumb shifts by one", 2, 3, true, ColumnMoveKind::Thumb, 3, 3, 0},
    };
    for (const auto& c : cases) {
        v.firstColumn = c.first;
        v.focusColumn = c.focus;
        const ColumnMove m = c.right ? PlanMoveRight(v, c.kind) : PlanMoveLeft(v, c.kind);
        EXPECT_EQ(m.firstColumn, c.newFirst) << c.what;
        EXPECT_EQ(m.focusColumn, c.newFocus) << c.what;
        EXPECT_EQ(m.recordStep, c.step) << c.what;
        // However a move is planned, the view never runs past the last column.
        EXPECT_LE(m.firstColumn + v.visibleColumns, v.columnCount) << c.what;
    }

    // When every column is visible, the view never shifts. Only the focus moves, and it wraps at
    // either end with a record step.
    ColumnView all; // every column visible: plain steps with wrap
    all.columnCount = all.visibleColumns = all.columnsPerView = 3;
    all.focusColumn = 2;
    ColumnMove m = PlanMoveRight(all, ColumnMoveKind::Step);
    EXPECT_EQ(m.focusColumn, 0);
    EXPECT_EQ(m.recordStep, 1);
    all.focusColumn = 0;
    m = PlanMoveLeft(all, ColumnMoveKind::Step);
    EXPECT_EQ(m.focusColumn, 2);
    EXPECT_EQ(m.recordStep, -1);
}
