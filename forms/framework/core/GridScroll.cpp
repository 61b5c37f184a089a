/*
 * Maps record positions onto a scroll range within the 16-bit limit and back again, and plans
 * column moves within the focus row. RecordScrollRangeFor decides from the table size whether
 * positions are scaled. The two position functions must be given that same range. The Shift
 * functions move the visible window when the focus sits at an edge, and the Plan functions then
 * step the focus one visible column, wrapping with a record step when it leaves the window.
 */
#include "forms/framework/core/GridScroll.h"

#include <algorithm>

RecordScrollRange RecordScrollRangeFor(long lastPos, int lastVisibleRow)
{
    RecordScrollRange range;
    if (lastPos <= lastVisibleRow)
        range.maximum = lastVisibleRow == 0 ? 1 : lastVisibleRow;
    else if (lastPos <= RecordScrollLimit)
        range.maximum = int(lastPos);
    else {
        range.maximum = int(RecordScrollLimit);
        range.scaled = true;
        // Example: lastPos 65532 gives scale 2.0 and maximum 32766.
        range.scale = double(lastPos) / double(RecordScrollLimit);
        range.lastPos = lastPos;
    }
    return range;
}

int RecordScrollPosition(long currentPos, const RecordScrollRange& range)
{
    // A negative position puts the thumb at 0.
    if (currentPos < 0) return 0;
    // Exact integer arithmetic: the last record must land on the bar's end.
    if (range.scaled) return int((long long)currentPos * RecordScrollLimit / range.lastPos);
    return int(currentPos);
}

long RecordAtScrollPosition(int position, long lastPos, const RecordScrollRange& range)
{
    // The 64-bit product keeps 100000 * 32766 from overflowing an int. With lastPos 65532, thumb
    // 16383 gives record 32766. The min caps unscaled ranges, which can reach lastVisibleRow
    // beyond lastPos.
    const long target =
        range.scaled ? long((long long)position * range.lastPos / RecordScrollLimit) : long(position);
    return std::min(target, lastPos);
}

ColumnView ShiftColumnsLeft(ColumnView v, ColumnMoveKind kind)
{
    if (!v.columnsScroll) return v;
    const int lastVisible = v.visibleColumns - 1;
    const bool thumb = kind == ColumnMoveKind::Thumb;
    // The window moves only when the focus is on visible column 0 or on a page move. Example: 10
    // columns, 4 visible, first 6, focus 0, Step: first becomes 3 and focus 3. PlanMoveLeft then
    // focuses visible column 2, which is absolute column 5.
    if (v.focusColumn == 0 || kind == ColumnMoveKind::Page) {
        if (v.firstColumn == 0 && !thumb) {
            // From the first window, a Step or Page wraps to the last window; Thumb does not wrap.
            v.firstColumn = v.columnCount - v.visibleColumns;
        } else if (v.firstColumn < lastVisible) {
            const int absolute = v.firstColumn + v.focusColumn;
            v.firstColumn = 0;
            v.focusColumn = absolute;
        } else {
            v.firstColumn -= lastVisible;
            v.focusColumn = thumb ? lastVisible - 1 : lastVisible;
        }
        // Page leaves the focus at 1, so the plan's step lands on visible column 0.
        if (kind == ColumnMoveKind::Page) v.focusColumn = 1;
    }
    v.firstColumn = std::clamp(v.firstColumn, 0, std::max(0, v.columnCount - v.visibleColumns));
    v.focusColumn = std::clamp(v.focusColumn, 0, lastVisible);
    return v;
}

ColumnView ShiftColumnsRight(ColumnView v, ColumnMoveKind kind)
{
    if (!v.columnsScroll) return v;
    const int lastVisible = v.visibleColumns - 1;
    const bool page = kind == ColumnMoveKind::Page;
    if (v.focusColumn == lastVisible || page) {
        if (page && v.focusColumn != lastVisible) {
            // The first page step only goes to the last visible column.
            v.focusColumn = lastVisible - 1;
        } else {
            // a is the absolute focus column. At the last column the window returns to the start
            // and the focus stays on lastVisible, so the plan wraps it to 0 with the next record.
            const int a = v.firstColumn + v.focusColumn;
            const int last = v.columnCount - 1;
            if (a == last) {
                v.firstColumn = 0;
            } else {
                int step = 1;
                if (kind == ColumnMoveKind::Thumb)
                    step = 1;
                else if (page && a + v.columnsPerView - 1 < last)
                    step = v.columnsPerView - 1;
                else {
                    step = 1;
                    // Picks the largest jump from 5 down to 2 that keeps a + s short of the last
                    // column, else 1. Example: 10 columns, 4 visible, first 0, focus 3 gives step
                    // 5. The focus is not above 5, so it becomes 0 and first becomes 3, and the
                    // plan then focuses absolute column 4.
                    for (int s = 5; s >= 2; --s)
                        if (a + s < last) {
                            step = s;
                            break;
                        }
                }
                if (page) {
                    v.firstColumn += step;
                    v.focusColumn = lastVisible - 1;
                } else if (v.focusColumn > step) {
                    v.firstColumn += step;
                    v.focusColumn -= step;
                } else {
                    const int former = v.focusColumn;
                    v.focusColumn = 0;
                    if (a + 2 < last) v.firstColumn += former;
                }
            }
        }
    }
    v.firstColumn = std::clamp(v.firstColumn, 0, std::max(0, v.columnCount - v.visibleColumns));
    v.focusColumn = std::clamp(v.focusColumn, 0, std::max(0, lastVisible));
    return v;
}

ColumnMove PlanMoveLeft(const ColumnView& view, ColumnMoveKind kind)
{
    const ColumnView v = ShiftColumnsLeft(view, kind);
    ColumnMove move{v.firstColumn, v.focusColumn - 1, 0};
    // Stepping left off visible column 0 wraps to the last visible column of the previous record.
    if (move.focusColumn < 0) {
        move.focusColumn = v.visibleColumns - 1;
        move.recordStep = -1;
    }
    return move;
}

ColumnMove PlanMoveRight(const ColumnView& view, ColumnMoveKind kind)
{
    const ColumnView v = ShiftColumnsRight(view, kind);
    ColumnMove move{v.firstColumn, v.focusColumn + 1, 0};
    if (move.focusColumn > v.visibleColumns - 1) {
        move.focusColumn = 0;
        move.recordStep = 1;
    }
    return move;
}
