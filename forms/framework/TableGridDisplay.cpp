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

#include <algorithm>

// ---------------------------------------------------------------- display

FieldKind CTableGrid::KindForDisplay(int c)
{
    if (c < 0 || c >= int(kindChecks.size())) return FieldKind::None;
    const ColumnKindCheck& check = kindChecks[size_t(c)];
    if (!check.warning.empty()) {
        invalidEntry = true;
        if (!displayWarned[size_t(c)]) {
            displayWarned[size_t(c)] = true;
            EndReadScope();
            AfxMessageBox(check.warning, MB_OK | MB_ICONEXCLAMATION, std::string("ERROR"));
        }
    }
    return check.kind;
}

long CTableGrid::LastPositionInPlace()
{
    cursor.lastPosEstimated = false;
    try {
        if (recordset->IsBOF() && recordset->IsEOF()) return -1;
        bool exact = true;
        const long count = recordset->GetRecordCountEstimate(&exact);
        cursor.lastPosEstimated = !exact;
        return count - 1;
    } catch (const CDaoException&) {
        return -1;
    }
}

void CTableGrid::SettleLastPos(long reach)
{
    if (!cursor.lastPosEstimated || !recordset) return;
    long last = cursor.lastPos;
    bool counted = true;
    try {
        if (reach != AnyReach && recordset->HoldsPlace(std::max(0L, reach))) {
            // Reading the keys on may have made the list whole, or taken the
            // estimate past its old end.
            last = recordset->GetRecordCountEstimate(&counted) - 1;
        } else {
            last = recordset->GetRecordCount() - 1;
        }
    } catch (const CDaoException&) {
        return;
    }
    if (counted) {
        listCount->Stop();
        cursor.lastPosEstimated = false;
    }
    if (last != cursor.lastPos && (counted || last > cursor.lastPos)) TakeLastPos(last, counted);
}

void CTableGrid::TakeSlicedCount()
{
    // The new row of add mode stands after the last place: the mode's end
    // counts the list as it then stands.
    if (!cursor.lastPosEstimated || !recordset || InAddMode()) return;
    bool exact = false;
    long count = 0;
    try {
        count = recordset->GetRecordCountEstimate(&exact);
    } catch (const CDaoException&) {
        return;
    }
    if (!exact) return;
    cursor.lastPosEstimated = false;
    // Other users emptied the list: the next read of the page shows it so.
    if (count <= 0) return;
    if (count - 1 != cursor.lastPos) TakeLastPos(count - 1);
}

void CTableGrid::TakeLastPosAfterWrite(long estimate, bool toEnd)
{
    // A save or a delete read the list again: counting it would cost the
    // whole table while the user waits for one row. The recordset's own
    // count stands when it has one; else the place the caller reckons from
    // the list before and the row written, never short of the keys read,
    // until the slices behind the screen count the list.
    long last = estimate;
    bool counted = false;
    try {
        if (recordset->IsBOF() && recordset->IsEOF()) {
            last = -1;
            counted = true;
        } else {
            // The end is where the step goes: the keys are read on as far
            // as that, which makes a list read to its end whole and counted.
            if (toEnd) recordset->HoldsPlace(std::max(0L, estimate));
            const long known = recordset->GetRecordCountEstimate(&counted) - 1;
            if (counted)
                last = known;
            else
                last = std::max({last, recordset->GetKeysRead() - 1, 0L});
        }
    } catch (const CDaoException&) {
        last = std::max(0L, last);
    }
    TakeLastPos(last, counted, true);
}

void CTableGrid::TakeLastPos(long last, bool counted, bool withinStep)
{
    cursor.lastPos = last;
    cursor.lastPosEstimated = !counted;
    if (withinStep) {
        UpdateScrollRange();
        return;
    }
    if (cursor.currentPos > cursor.lastPos) {
        cursor.currentPos = cursor.lastPos;
        if (page.focusRow > cursor.currentPos) SetFocusCell(int(cursor.currentPos), page.focusColumn);
    }
    UpdateScrollRange();
    UpdateScrollPos();
}

long CTableGrid::GetLastPosition()
{
    try {
        if (recordset->IsBOF() && recordset->IsEOF()) return -1;
        recordset->MoveLast();
        return recordset->GetAbsolutePosition();
    } catch (const CDaoException&) {
        return -1;
    }
}

long CTableGrid::LastPositionAsItStands()
{
    long last = GetLastPosition();
    // Reading the last page drops the rows other users deleted from the
    // list, which moves its end: it is read until the end stands.
    for (int round = 0; last >= 0 && round < 8; ++round) {
        try {
            recordset->SetAbsolutePosition(std::max(0L, last - geom.lastVisibleRow));
            while (!recordset->IsEOF())
                recordset->MoveNext();
        } catch (const CDaoException&) {
            break;
        }
        const long now = GetLastPosition();
        if (now == last) break;
        last = now;
    }
    return last;
}

long CTableGrid::TopRecord() const
{
    return InAddMode() ? cursor.currentPos + 1 - page.focusRow : cursor.currentPos - page.focusRow;
}

void CTableGrid::ApplyMask(GridCellState& cell, int c) const
{
    if (cell.masked == IsMaskedColumn(c)) return;
    cell.masked = !cell.masked;
    cell.boundsKnown = false;
    if (cell.edit)
        cell.edit->setEchoMode(cell.masked ? QLineEdit::Password : QLineEdit::Normal);
    else
        const_cast<CTableGrid*>(this)->update(cell.rect);
}

std::string CTableGrid::StoredText(int c)
{
    try {
        const std::string text = VariantToText(recordset->GetFieldValue(c));
        if (IsMaskedColumn(c)) return text == "NULL" || text.empty() ? std::string() : GridMaskText;
        if (c >= geom.columnCount) return text == "NULL" ? std::string() : text;
        KindForDisplay(c);
        return CellDisplayText(text, columns[size_t(c)], dateOrder);
    } catch (const CDaoException&) {
        return {};
    }
}

void CTableGrid::LoadCell(int row, int column)
{
    GridCellState* cell = CellAt(row, column);
    const int c = page.firstColumn + column;
    if (!cell || c >= geom.columnCount || cursor.lastPos == -1) return;
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return;
    } catch (const CDaoException&) {
        return;
    }
    const QString text = ToQ(StoredText(c));
    // Laying text out is most of what a page move costs: unchanged cells keep theirs.
    if (text == CellText(*cell)) return;
    ShowCellText(*cell, text);
}

void CTableGrid::ClearRows(int fromRow)
{
    for (int r = std::max(0, fromRow); r < int(cells.size()); ++r) {
        page.rowKeys[size_t(r)].reset();
        for (GridCellState& cell : cells[size_t(r)]) {
            if (!CellText(cell).isEmpty()) ShowCellText(cell, QString());
            cell.modified = false;
        }
    }
}

void CTableGrid::RestorePosition()
{
    if (cursor.lastPos == -1) return;
    try {
        if (InAddMode()) {
            recordset->MoveLast();
            return;
        }
        // By the focus row's key: the place may hold another row by now.
        if (const std::optional<COleVariant> key = FocusKey(); key && RowStands(*key)) return;
        recordset->SetAbsolutePosition(std::max(0L, cursor.currentPos));
    } catch (const CDaoException&) {
    }
}

void CTableGrid::FillRowsFrom(long top)
{
    FillPageFrom(top);
    // Each fit shortens the list: this ends.
    while (FitToRecordCount())
        FillPageFrom(TopRecord());
}

bool CTableGrid::FitToRecordCount()
{
    if (InAddMode() || cursor.lastPos < 0) return false;
    bool exact = true;
    long count = 0;
    try {
        count = recordset->GetRecordCountEstimate(&exact);
    } catch (const CDaoException&) {
        return false;
    }
    if (!exact || count - 1 >= cursor.lastPos) return false;
    if (count <= 0) {
        // Other users deleted every row: the list shows empty, as a search
        // that finds nothing leaves it, until it is read again.
        cursor.lastPos = -1;
        cursor.lastPosEstimated = false;
        cursor.currentPos = 0;
        ClearRows(0);
        UpdateScrollRange();
        UpdateStatusText();
        return false;
    }
    TakeLastPos(count - 1);
    return true;
}

void CTableGrid::FillPageFrom(long top)
{
    int filled = 0;
    if (cursor.lastPos != -1) {
        bool restored = false;
        try {
            recordset->SetAbsolutePosition(std::max(0L, top));
            for (; filled < int(cells.size()) && !recordset->IsEOF(); ++filled) {
                page.rowKeys[size_t(filled)] = recordset->GetBookmark();
                for (int j = 0; j < geom.visibleColumns; ++j)
                    LoadCell(filled, j);
                recordset->MoveNext();
            }
            // Stepping back over the rows just read finds the focus record
            // without reading the page a second time.
            const long target = InAddMode() ? cursor.lastPos : std::max(0L, cursor.currentPos);
            for (int steps = filled; steps > 0 && (recordset->IsEOF() || RecordsetPosition() > target);
                 --steps)
                recordset->MovePrev();
            restored = RecordsetPosition() == target;
        } catch (const CDaoException&) {
        }
        if (!restored) RestorePosition();
    }
    ClearRows(filled);
}

long CTableGrid::RecordsetPosition() const
{
    if (recordset->IsBOF() || recordset->IsEOF()) return -1;
    return recordset->GetAbsolutePosition();
}

void CTableGrid::FillRows()
{
    FillRowsFrom(TopRecord());
}

void CTableGrid::ShowPendingInFocusRow()
{
    if (cells.empty()) return;
    for (int j = 0; j < geom.visibleColumns; ++j) {
        const int c = page.firstColumn + j;
        GridCellState& cell = cells[size_t(page.focusRow)][size_t(j)];
        if (IsTyped(c))
            ShowCellText(cell, ToQ(NormalizeCurrency(PendingValue(c), columns[size_t(c)])));
        else if (InAddMode())
            ShowCellText(cell, QString());
    }
}

long CTableGrid::ShownRecordNumber() const
{
    return InAddMode() ? cursor.lastPos + 2 : cursor.currentPos + 1;
}

void CTableGrid::UpdateStatusText()
{
    if (!statusLabel) return;
    const QString mode = InEditMode() ? editText : InAddMode() ? addText : browseText;
    const long number = ShownRecordNumber();
    statusLabel->SetText(caption + mode + QString::number(number));
}

void CTableGrid::UpdateRuleHint()
{
    if (!hintLabel || hasHeaderNames) return;
    if (!IsEditing()) {
        hintLabel->SetText(QString());
        return;
    }
    const int c = FocusAbsoluteColumn();
    if (c >= geom.columnCount) return;
    std::string hint = columns[size_t(c)].validationRule;
    switch (KindForDisplay(c)) {
    case FieldKind::Date:
        hint = dateFormat;
        break;
    case FieldKind::DateTime:
        hint = dateTimeFormat;
        break;
    case FieldKind::LatLong:
        hint = latLongFormat;
        break;
    case FieldKind::Time:
        hint = timeFormat;
        break;
    case FieldKind::None:
        break;
    }
    std::replace(hint.begin(), hint.end(), '"', ' ');
    hintLabel->SetText(ToQ(hint));
}

void CTableGrid::MarkRow(int row)
{
    for (CGridLabel* marker : rowMarkers)
        marker->HideBitmap();
    if (CGridLabel* marker = RowMarker(row)) marker->ShowBitmap();
}
