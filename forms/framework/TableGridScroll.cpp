/*
 * Keeps the grid's record and column scroll bars in step with its cursor and focus column, and
 * turns the user's bar actions into the grid's own row and column moves. UpdateScrollRange sets
 * each bar's range and page step; ShowCurrentPlace and UpdateColumnScrollPos put the thumbs where
 * the grid stands, with the bars' signals blocked so that setting them is not taken as a user
 * action. The two action handlers dispatch steps, pages and drags, and AfterScrollAction then sets
 * the range and thumb back from the grid's actual place.
 */
#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListCount.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGridTexts.h"
#include "forms/framework/core/GridText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

// ---------------------------------------------------------------- scroll bars

void CTableGrid::UpdateScrollRange()
{
    geom.recordRange = RecordScrollRangeFor(cursor.LastPos(), geom.lastVisibleRow);
    // Both bars stay blocked to the end of the method, so a setRange that clamps a value fires
    // nothing back into the grid.
    QSignalBlocker blockRecords(recordBar);
    QSignalBlocker blockColumns(columnBar);
    // A slider repaints on every page step set, also an unchanged one.
    if (recordBar) {
        recordBar->setRange(0, geom.recordRange.maximum);
        if (recordBar->pageStep() != std::max(1, geom.visibleRows))
            recordBar->setPageStep(std::max(1, geom.visibleRows));
    }
    if (columnBar) {
        // Columns run from 0 to columnCount - 1; with no columns the maximum is 0, not -1.
        columnBar->setRange(0, std::max(0, geom.columnCount - 1));
        if (columnBar->pageStep() != std::max(1, geom.visibleColumns))
            columnBar->setPageStep(std::max(1, geom.visibleColumns));
    }
}

void CTableGrid::UpdateScrollPos()
{
    ShowCurrentPlace();
    NotifyState();
}

void CTableGrid::ShowCurrentPlace()
{
    if (recordBar) {
        QSignalBlocker block(recordBar);
        const int pos = RecordScrollPosition(CurrentPos(), geom.recordRange);
        // The slider position and the value are both set, so a thumb the user has dragged also
        // takes the grid's place.
        recordBar->setSliderPosition(pos);
        recordBar->setValue(pos);
    }
    UpdateStatusText();
}

void CTableGrid::UpdateColumnScrollPos()
{
    if (columnBar) {
        QSignalBlocker block(columnBar);
        const int pos = FocusAbsoluteColumn();
        columnBar->setSliderPosition(pos);
        columnBar->setValue(pos);
    }
    NotifyState();
}

void CTableGrid::ScrollToRecord(int p)
{
    // Called first so that a row another user deleted is noted gone before the current position is
    // read.
    CurrentRowStands();
    const long at = CurrentPos();
    const long t = RecordAtScrollPosition(p, cursor.LastPos(), geom.recordRange);
    // No move when the target is already current, or when the list is empty (LastPos -1).
    if (p == at || t == at || cursor.LastPos() < 0) return;
    if (t > at) {
        // Inside the shown page, a scaled bar moves a page and an unscaled one a single row, and
        // the method returns.
        if (page.focusRow < geom.lastVisibleRow) {
            if (geom.recordRange.scaled)
                PageDown();
            else
                MoveNext();
            return;
        }
        // Leaving the page first commits and saves the pending edit; a refused save leaves the
        // grid where it was.
        if (!CommitAndSave()) return;
        ShowPlace(t, page.focusRow);
    } else {
        if (!geom.recordRange.scaled && page.focusRow > 0) {
            MovePrev();
            return;
        }
        // A scaled bar whose current record lies within one page of the list's end pages up
        // instead of jumping.
        if (geom.recordRange.scaled && at + geom.lastVisibleRow > cursor.LastPos()) {
            PageUp();
            return;
        }
        if (!CommitAndSave()) return;
        SetFocusCell(0, page.focusColumn);
        // Position 0 goes to record 0 exactly, whatever the scaled mapping gives, with the focus
        // on the top row.
        ShowPlace(p == 0 ? 0 : t, 0);
    }
    TrackFocusRow();
    NotifyPosition(GridRowNotice::Moved);
    UpdateScrollPos();
}

void CTableGrid::ScrollToColumn(int p)
{
    // Each thumb action moves the focus one column toward the target, which is clamped to the last
    // column.
    const int target = std::min(p, geom.columnCount - 1);
    const int absolute = FocusAbsoluteColumn();
    if (target > absolute)
        MoveSideways(1, ColumnMoveKind::Thumb);
    else if (target < absolute)
        MoveSideways(-1, ColumnMoveKind::Thumb);
}

void CTableGrid::AfterScrollAction(QScrollBar* bar)
{
    UpdateScrollRange();
    thumbTracking = false;
    UpdateRuleHint();
    NotifyColumn(GridColumnNotice::FocusColumn);
    TakeKeyboard();
    // The bar shows the grid's position, not where the user let it go.
    if (bar) {
        const int pos =
            bar == recordBar ? RecordScrollPosition(CurrentPos(), geom.recordRange) : FocusAbsoluteColumn();
        QSignalBlocker block(bar);
        bar->setSliderPosition(pos);
    }
}

void CTableGrid::OnRecordBarAction(int action)
{
    // A step or a page goes by the keys near it; the thumb by the count.
    const bool near =
        action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderSingleStepAdd ||
        action == QAbstractSlider::SliderPageStepSub || action == QAbstractSlider::SliderPageStepAdd;
    listCount->PutOff();
    // A step or a page only needs the last position settled two pages past the current record; a
    // drag needs it fully. If it cannot be settled, or a row is being added, the thumb goes back
    // to the current place.
    if (!SettleLastPos(near ? CurrentPos() + 2 * geom.visibleRows : AnyReach) || InAddMode()) {
        QSignalBlocker block(recordBar);
        recordBar->setSliderPosition(RecordScrollPosition(CurrentPos(), geom.recordRange));
        return;
    }
    if (cursor.LastPos() != -1) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            // At the first record a step back moves nothing, except in the one-row layout.
            if (geom.oneRowLayout || CurrentPos() > 0) MovePrev();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            MoveNext();
            break;
        case QAbstractSlider::SliderPageStepSub:
            if (geom.oneRowLayout || CurrentPos() > 0) PageUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            PageDown();
            break;
        case QAbstractSlider::SliderMove: {
            const int p = recordBar->sliderPosition();
            if (geom.oneRowLayout || p != RecordScrollPosition(CurrentPos(), geom.recordRange))
                ScrollToRecord(p);
            break;
        }
        default:
            // Other actions return before AfterScrollAction, leaving the bar as it is.
            return;
        }
    }
    AfterScrollAction(recordBar);
}

void CTableGrid::OnColumnBarAction(int action)
{
    // An empty list in the one-row layout moves no column, but the bar is still reset.
    if (cursor.LastPos() != -1 || !geom.oneRowLayout) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            MoveSideways(-1);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            MoveSideways(1);
            break;
        case QAbstractSlider::SliderPageStepSub:
            MoveSideways(-1, ColumnMoveKind::Page);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            MoveSideways(1, ColumnMoveKind::Page);
            break;
        case QAbstractSlider::SliderMove:
            ScrollToColumn(columnBar->sliderPosition());
            break;
        default:
            return;
        }
    }
    AfterScrollAction(columnBar);
}
