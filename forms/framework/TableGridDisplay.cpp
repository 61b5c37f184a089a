#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListCount.h"
#include "forms/framework/ListWork.h"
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

void CTableGrid::EstimateLastPos()
{
    long last = -1;
    bool exact = true;
    try {
        if (!recordset->IsBOF() || !recordset->IsEOF()) last = recordset->GetRecordCountEstimate(&exact) - 1;
    } catch (const CDaoException&) {
        last = -1;
        exact = true;
    }
    cursor.TakeLast(last, exact);
}

namespace {
// Row ids a far step's count reads per statement.
constexpr long CountSpan = 1L << 16;
} // namespace

bool CTableGrid::SettleLastPos(long reach, bool keysToEnd)
{
    if (!recordset) return true;
    const bool readKeys = keysToEnd && reach == AnyReach && recordset->m_pDatabase &&
                          recordset->m_pDatabase->IsOpen() && recordset->GetKeysRead() != -1;
    if (!cursor.Estimated() && !readKeys) return true;
    long last = cursor.LastPos();
    bool counted = true;
    try {
        if (readKeys) {
            // Counted first, so that the keys are read as far as the end the
            // count found, which reading to it makes whole.
            CListWork work(*recordset->m_pDatabase, this, QStringLiteral("Counting the records..."));
            if (cursor.Estimated())
                while (!recordset->CountOn(CountSpan))
                    ;
            last = recordset->GetRecordCountEstimate(&counted) - 1;
            if (last >= 0) {
                recordset->HoldsPlace(last);
                last = recordset->GetRecordCountEstimate(&counted) - 1;
            }
        } else if (reach != AnyReach && recordset->HoldsPlace(std::max(0L, reach))) {
            // Reading the keys on may have made the list whole, or taken the
            // estimate past its old end.
            last = recordset->GetRecordCountEstimate(&counted) - 1;
        } else if (recordset->m_pDatabase) {
            // The whole list at once: a table of a million rows takes a
            // second or so, which the user may cancel. Counted by the
            // slices of the count behind the screen, whose statements report
            // how they go (a bare count of a table is one step of the engine).
            CListWork work(*recordset->m_pDatabase, this, QStringLiteral("Counting the records..."));
            while (!recordset->CountOn(CountSpan))
                ;
            last = recordset->GetRecordCountEstimate(&counted) - 1;
        } else {
            last = recordset->GetRecordCount() - 1;
        }
    } catch (const CDaoException& e) {
        return e.ErrorCode() != daoErrCanceled;
    }
    if (counted) {
        listCount->Stop();
        cursor.Counted();
    }
    if (last != cursor.LastPos() && (counted || last > cursor.LastPos())) TakeLastPos(last, counted);
    return true;
}

void CTableGrid::TakeSlicedCount()
{
    // The new row of add mode stands after the last place: the mode began on
    // the list counted, and its saves and its end read the keys to the end.
    if (!cursor.Estimated() || !recordset || InAddMode()) return;
    bool exact = false;
    long count = 0;
    try {
        count = recordset->GetRecordCountEstimate(&exact);
    } catch (const CDaoException&) {
        return;
    }
    if (!exact) return;
    cursor.Counted();
    // Other users emptied the list: the next read of the page shows it so.
    if (count <= 0) return;
    if (count - 1 != cursor.LastPos()) TakeLastPos(count - 1);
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
    cursor.TakeLast(last, counted);
    UpdateScrollRange();
    if (!withinStep) UpdateScrollPos();
}

void CTableGrid::TakeLastPosAfterAdd(bool wrote)
{
    // The mode began on the list counted: its end is that count moved by the
    // rows written since, and reading the keys on to it, as the page after
    // the last row needs them, makes the list whole and counted. Nothing
    // counts the table for it, and a read that fails leaves the end as
    // reckoned, never an empty list the saved row is missing from.
    TakeLastPosAfterWrite(cursor.LastPos() + (wrote ? 1 : 0), true);
    // Reading the last page drops the rows other users deleted from the
    // list, which moves its end: it is read until the end stands.
    for (int round = 0; cursor.LastPos() >= 0 && round < 8; ++round) {
        const long last = cursor.LastPos();
        try {
            recordset->SetAbsolutePosition(std::max(0L, last - geom.lastVisibleRow));
            while (!recordset->IsEOF())
                recordset->MoveNext();
        } catch (const CDaoException&) {
            break;
        }
        TakeLastPosAfterWrite(last, true);
        if (cursor.LastPos() == last) break;
    }
}

std::optional<long> CTableGrid::PlaceOf(const COleVariant& key) const
{
    const long at = recordset->GetBookmarkPosition(key);
    if (at >= 0) return at;
    // Not among the keys read (a row added here to a long list, a list read
    // again): the recordset finds it, and goes back to where it was.
    try {
        const std::optional<COleVariant> was = CurrentRowKey(recordset);
        recordset->SetBookmark(key);
        const long p = recordset->GetAbsolutePosition();
        if (was && *was != key) recordset->SetBookmark(*was);
        if (p >= 0) return p;
    } catch (const CDaoException&) {
    }
    return std::nullopt;
}

long CTableGrid::CurrentPlace() const
{
    if (InAddMode()) return cursor.LastPos();
    if (cursor.LastPos() < 0) return 0;
    if (!cursor.Gone()) return cursor.Key() ? PlaceOf(*cursor.Key()).value_or(0) : 0;
    if (!cursor.Follower()) return cursor.LastPos() + 1;
    return PlaceOf(*cursor.Follower()).value_or(cursor.LastPos() + 1);
}

long CTableGrid::CurrentPos() const
{
    if (InAddMode() || cursor.LastPos() < 0) return InAddMode() ? cursor.LastPos() : 0;
    return std::clamp(CurrentPlace(), 0L, cursor.LastPos());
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
    if (!cell || c >= geom.columnCount || cursor.LastPos() == -1) return;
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
    // The focus cell's typing goes with the text it was typed into.
    if (page.focusRow >= fromRow) DropTyping();
    for (int r = std::max(0, fromRow); r < int(cells.size()); ++r) {
        page.rowKeys[size_t(r)].reset();
        for (GridCellState& cell : cells[size_t(r)])
            if (!CellText(cell).isEmpty()) ShowCellText(cell, QString());
    }
}

void CTableGrid::RecordsetToCurrent()
{
    if (cursor.LastPos() == -1) return;
    try {
        if (InAddMode()) {
            // Just past the page read: the last record is one step back, and
            // a long list is not read to its end to find it.
            if (recordset->IsEOF()) recordset->MovePrev();
            if (RecordsetPosition() != cursor.LastPos()) recordset->MoveLast();
            return;
        }
        const std::optional<COleVariant>& key = cursor.Standing();
        if (!key || OnRow(*key)) return;
        // Stepping back over the rows just read finds it without reading
        // them a second time.
        const auto shown = std::find(page.rowKeys.begin(), page.rowKeys.end(), key);
        if (shown != page.rowKeys.end() && (recordset->IsEOF() || RecordsetPosition() >= 0)) {
            long steps =
                std::count_if(shown, page.rowKeys.end(), [](const auto& k) { return k.has_value(); });
            for (; steps > 0 && !OnRow(*key); --steps)
                recordset->MovePrev();
        }
        if (!OnRow(*key)) recordset->SetBookmark(*key);
    } catch (const CDaoException&) {
    }
}

bool CTableGrid::FitToRecordCount()
{
    if (InAddMode() || cursor.LastPos() < 0) return false;
    bool exact = true;
    long count = 0;
    try {
        count = recordset->GetRecordCountEstimate(&exact);
    } catch (const CDaoException&) {
        return false;
    }
    if (!exact) return false;
    if (count - 1 > cursor.LastPos()) {
        // An end reckoned after a write, and the read has since taken the
        // keys to the list's real end: a row placed past the reckoned end
        // would show the wrong number.
        if (cursor.Estimated()) TakeLastPos(count - 1, true, true);
        return false;
    }
    if (count - 1 == cursor.LastPos()) return false;
    if (count <= 0) {
        // Other users deleted every row: the list shows empty, as a search
        // that finds nothing leaves it, until it is read again.
        TakeLastPos(-1, true, true);
        ClearRows(0);
        UpdateStatusText();
        return false;
    }
    TakeLastPos(count - 1);
    return true;
}

int CTableGrid::ReadPage(long top)
{
    int filled = 0;
    if (cursor.LastPos() != -1) {
        try {
            recordset->SetAbsolutePosition(std::max(0L, top));
            for (; filled < int(cells.size()) && !recordset->IsEOF(); ++filled) {
                page.rowKeys[size_t(filled)] = recordset->GetBookmark();
                for (int j = 0; j < geom.visibleColumns; ++j)
                    LoadCell(filled, j);
                recordset->MoveNext();
            }
        } catch (const CDaoException&) {
        }
    }
    ClearRows(filled);
    return filled;
}

int CTableGrid::ShowAround(const COleVariant& key, int row)
{
    const auto shownAt = [this, &key]() -> int {
        const auto at = std::find(page.rowKeys.begin(), page.rowKeys.end(), key);
        return at == page.rowKeys.end() ? -1 : int(at - page.rowKeys.begin());
    };
    // The row the user saw after it, while the page still shows it: the
    // row that follows it should the page read find it gone.
    std::optional<COleVariant> shownAfter;
    if (const int at = shownAt(); at >= 0 && at + 1 < int(page.rowKeys.size()))
        shownAfter = page.rowKeys[size_t(at + 1)];
    const auto gone = [&](const CDaoException& e) {
        if (e.ErrorCode() == daoErrRecordDeleted && !cursor.Gone() && cursor.Key() == key)
            NoteCurrentGone(shownAfter);
        return -1;
    };
    std::optional<long> place;
    try {
        // On it, the recordset has its place; the page read finds it gone if
        // another user deleted it since. Elsewhere it is looked for first.
        if (!OnRow(key)) recordset->SetBookmark(key);
        place = recordset->GetAbsolutePosition();
    } catch (const CDaoException& e) {
        return gone(e);
    }
    if (*place < 0) return -1;
    row = int(std::clamp(long(row), 0L, std::max(0L, *place)));
    ReadPage(*place - row);
    FitToRecordCount();
    if (cursor.LastPos() < 0) return -1;
    if (page.rowKeys[size_t(row)] == key) return row;
    // Rows before it went meanwhile, and the read dropped them: the page is
    // read back from the row itself, over the rows that precede it now.
    int before = 0;
    long top = 0;
    try {
        recordset->SetBookmark(key);
        for (; before < row; ++before) {
            recordset->MovePrev();
            if (recordset->IsBOF()) break;
        }
        top = recordset->IsBOF() ? 0 : recordset->GetAbsolutePosition();
    } catch (const CDaoException& e) {
        // Past the page's end, the row now at its place follows it.
        if (!shownAfter) shownAfter = page.rowKeys[size_t(row)];
        return gone(e);
    }
    ReadPage(top);
    FitToRecordCount();
    return shownAt();
}

int CTableGrid::ShowPlace(long place, int row)
{
    int filled = 0;
    for (;;) {
        if (cursor.LastPos() < 0) {
            ClearRows(0);
            cursor.Become(std::nullopt);
            return -1;
        }
        place = std::clamp(place, 0L, cursor.LastPos());
        row = int(std::clamp(long(row), 0L, place));
        filled = ReadPage(place - row);
        // Each fit shortens the list: this ends.
        if (!FitToRecordCount() || place <= cursor.LastPos()) break;
    }
    if (cursor.LastPos() < 0) return -1;
    row = std::min(row, filled - 1);
    if (row < 0) return -1;
    TakeShownRow(row);
    if (row != page.focusRow) SetFocusCell(row, page.focusColumn, liveEdit && liveEdit->hasFocus());
    return row;
}

void CTableGrid::TakeShownRow(int row)
{
    if (row < 0 || row >= int(page.rowKeys.size())) return;
    cursor.Become(page.rowKeys[size_t(row)]);
    RecordsetToCurrent();
}

void CTableGrid::ShowPageAround()
{
    if (cells.empty()) return;
    const bool keyboard = liveEdit && liveEdit->hasFocus();
    if (InAddMode() || cursor.LastPos() < 0) {
        ReadPage(cursor.LastPos() + 1 - page.focusRow);
        RecordsetToCurrent();
        return;
    }
    int row = -1;
    // A gone row's follower takes its place. Each row found gone leaves the
    // list, so this ends.
    while (cursor.LastPos() >= 0) {
        cursor.GoOnToFollower();
        if (cursor.Gone() || !cursor.Key()) {
            // After the list's last row, that row takes the gone one's place.
            row = ShowPlace(cursor.Gone() ? cursor.LastPos() : 0, page.focusRow);
            break;
        }
        if (!CurrentRowStands()) continue;
        row = ShowAround(*cursor.Key(), page.focusRow);
        if (row >= 0) {
            RecordsetToCurrent();
            break;
        }
        // Not shown though it stands: the page is read by its place.
        if (!CurrentRowStands()) continue;
        row = ShowPlace(CurrentPlace(), page.focusRow);
        break;
    }
    if (row >= 0 && row != page.focusRow) SetFocusCell(row, page.focusColumn, keyboard);
    ShowCurrentPlace();
}

long CTableGrid::RecordsetPosition() const
{
    if (recordset->IsBOF() || recordset->IsEOF()) return -1;
    return recordset->GetAbsolutePosition();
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
    return InAddMode() ? cursor.LastPos() + 2 : CurrentPos() + 1;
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
