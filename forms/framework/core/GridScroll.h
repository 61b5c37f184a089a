#pragma once
// Scroll-bar and column-shift arithmetic of the table grid. Scroll positions
// are 16-bit, so a table of more than 32766 records is mapped onto 0..32766.

inline constexpr long RecordScrollLimit = 32766;

struct RecordScrollRange
{
    int maximum = 0; // the range is 0..maximum
    bool scaled = false;
    double scale = 1.0; // records per scroll step when scaled
    long lastPos = 0;
};

RecordScrollRange RecordScrollRangeFor(long lastPos, int lastVisibleRow);
int RecordScrollPosition(long currentPos, const RecordScrollRange& range);
// The record a thumb position stands for, at most lastPos.
long RecordAtScrollPosition(int position, long lastPos, const RecordScrollRange& range);

// Which columns show and which holds the focus, before and after a step.
struct ColumnView
{
    int firstColumn = 0; // absolute column in visible position 0
    int focusColumn = 0; // visible column of the focus cell
    int columnCount = 1;
    int visibleColumns = 1;
    int columnsPerView = 1;
    bool columnsScroll = false;
};

enum class ColumnMoveKind
{
    Step,  // a cursor key or a scroll line
    Page,  // a page move over the columns
    Thumb, // the column thumb is dragged
};

struct ColumnMove
{
    int firstColumn = 0;
    int focusColumn = 0;
    int recordStep = 0; // -1: the previous record follows; +1: the next one
};

// One column to the left or right within the focus row; past the ends the
// focus wraps and a record move follows.
ColumnMove PlanMoveLeft(const ColumnView& view, ColumnMoveKind kind);
ColumnMove PlanMoveRight(const ColumnView& view, ColumnMoveKind kind);

// The shift alone (before the one-column step), exposed for the tests.
ColumnView ShiftColumnsLeft(ColumnView view, ColumnMoveKind kind);
ColumnView ShiftColumnsRight(ColumnView view, ColumnMoveKind kind);
