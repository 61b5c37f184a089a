#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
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
    geometry.recordRange = RecordScrollRangeFor(cursor.lastPos, geometry.lastVisibleRow);
    QSignalBlocker blockRecords(recordBar);
    QSignalBlocker blockColumns(columnBar);
    // A slider repaints on every page step set, also an unchanged one.
    if (recordBar) {
        recordBar->setRange(0, geometry.recordRange.maximum);
        if (recordBar->pageStep() != std::max(1, geometry.visibleRows))
            recordBar->setPageStep(std::max(1, geometry.visibleRows));
    }
    if (columnBar) {
        columnBar->setRange(0, std::max(0, geometry.columnCount - 1));
        if (columnBar->pageStep() != std::max(1, geometry.visibleColumns))
            columnBar->setPageStep(std::max(1, geometry.visibleColumns));
    }
}

void CTableGrid::UpdateScrollPos()
{
    if (recordBar) {
        QSignalBlocker block(recordBar);
        const int pos = RecordScrollPosition(cursor.currentPos, geometry.recordRange);
        recordBar->setSliderPosition(pos);
        recordBar->setValue(pos);
    }
    UpdateStatusText();
    NotifyState();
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
    PlaceCurrentRow();
    const long t = RecordAtScrollPosition(p, cursor.lastPos, geometry.recordRange);
    if (p == cursor.currentPos || t == cursor.currentPos || cursor.lastPos < 0) return;
    if (t > cursor.currentPos) {
        if (page.focusRow < geometry.lastVisibleRow) {
            if (geometry.recordRange.scaled)
                PageDown();
            else
                MoveNext();
            return;
        }
        if (!CommitAndSave()) return;
        cursor.currentPos = t;
        FillRows();
    } else {
        if (!geometry.recordRange.scaled && page.focusRow > 0) {
            MovePrev();
            return;
        }
        if (geometry.recordRange.scaled && cursor.currentPos + geometry.lastVisibleRow > cursor.lastPos) {
            PageUp();
            return;
        }
        if (!CommitAndSave()) return;
        cursor.currentPos = p == 0 ? 0 : t;
        SetFocusCell(0, page.focusColumn);
        FillRows();
    }
    TrackFocusRow();
    NotifyPosition(GridRowNotice::Moved);
    UpdateScrollPos();
}

void CTableGrid::ScrollToColumn(int p)
{
    const int target = std::min(p, geometry.columnCount - 1);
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
        const int pos = bar == recordBar ? RecordScrollPosition(cursor.currentPos, geometry.recordRange)
                                         : FocusAbsoluteColumn();
        QSignalBlocker block(bar);
        bar->setSliderPosition(pos);
    }
}

void CTableGrid::OnRecordBarAction(int action)
{
    SettleLastPos();
    if (InAddMode()) {
        QSignalBlocker block(recordBar);
        recordBar->setSliderPosition(RecordScrollPosition(cursor.currentPos, geometry.recordRange));
        return;
    }
    if (cursor.lastPos != -1) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            if (geometry.oneRowLayout || cursor.currentPos > 0) MovePrev();
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            MoveNext();
            break;
        case QAbstractSlider::SliderPageStepSub:
            if (geometry.oneRowLayout || cursor.currentPos > 0) PageUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            PageDown();
            break;
        case QAbstractSlider::SliderMove: {
            const int p = recordBar->sliderPosition();
            if (geometry.oneRowLayout || p != RecordScrollPosition(cursor.currentPos, geometry.recordRange))
                ScrollToRecord(p);
            break;
        }
        default:
            return;
        }
    }
    AfterScrollAction(recordBar);
}

void CTableGrid::OnColumnBarAction(int action)
{
    if (cursor.lastPos != -1 || !geometry.oneRowLayout) {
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
