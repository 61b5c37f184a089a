#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGridTexts.h"
#include "forms/framework/core/GridText.h"
#include "platform/dao/Dao.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <algorithm>

// ---------------------------------------------------------------- delete

namespace {

const char* const ChangedBeforeDeleteText =
    "The record was changed by another person or process while you were asked; nothing was deleted. "
    "Look at the record again and repeat the delete.";

} // namespace

void CTableGrid::DeleteRow()
{
    invalidEntry = false;
    saveFailed = false;
    if (!recordset || cells.empty()) return;
    if (cursor.LastPos() == -1 || IsEditing()) {
        if (cursor.LastPos() != -1)
            AfxMessageBox(GridTexts::CancelModeText, MB_OK, GridTexts::ModeCaption[InAddMode() ? 0 : 1]);
        RestoreFocusCell();
        NotifyState();
        return;
    }
    // The row that goes is the one the user sees, found by its key (not
    // where its owner may have left the recordset): if it went meanwhile
    // nothing else goes in its place.
    const std::optional<COleVariant> key = FocusKey() ? FocusKey() : CurrentRowKey(recordset);
    const auto rowGone = [this](const CDaoException& e) {
        NoteCurrentGone();
        ShowError(e);
        ShowListAsItStands();
        NotifyPosition(GridRowNotice::Moved);
    };
    if (!key) return;
    std::vector<COleVariant> asRead;
    try {
        // The owner's checks read the row that is to go.
        recordset->SetBookmark(*key);
        asRead = RecordAsRead();
    } catch (const CDaoException& e) {
        rowGone(e);
        return;
    }
    // Every question comes before the transaction: while one waits, the
    // other users' writes are not locked out.
    DeletePlan plan;
    if (settings->IsLink(0) && Send(WM_GRID_PLANDELETE, WPARAM(gridId), LPARAM(&plan)) != 0) return;
    if (!plan.asked && AfxMessageBox("Are You Sure ?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ScrollBackToFirstColumn();
    std::string refusal;
    // Where the row stood when it went: the row that follows it is looked
    // for there first.
    long place = CurrentPos();
    try {
        // The checks again, the owner's cascade and the delete happen whole
        // or not at all, and only while the file still holds the row the
        // user agreed to delete.
        std::optional<CDaoTransaction> tx;
        if (recordset->m_pDatabase) tx.emplace(*recordset->m_pDatabase);
        recordset->SetBookmark(*key);
        if (RecordAsRead() != asRead)
            refusal = ChangedBeforeDeleteText;
        else if (plan.recheck)
            refusal = plan.recheck();
        if (refusal.empty()) {
            if (plan.cascade) plan.cascade();
            recordset->SetBookmark(*key);
            NotifyBeforeUpdate();
            recordset->SetBookmark(*key);
            place = std::max(0L, recordset->GetAbsolutePosition());
            recordset->Delete();
            if (tx) tx->Commit();
        }
    } catch (const CDaoException& e) {
        // The owner reads this to know that what it wrote for the row was taken back.
        saveFailed = true;
        if (e.ErrorCode() == daoErrRecordDeleted && !RowStands(*key)) {
            rowGone(e);
            return;
        }
        ShowError(e);
        // Nothing was deleted: back to the row, where it now stands. The end
        // stays as it was reckoned, never short of the keys read; reading
        // every key for it would cost the whole table, and the slices behind
        // the screen count the list again.
        TakeLastPosAfterWrite(cursor.LastPos(), false);
        cursor.Become(key);
        ShowPageAround();
        EndStep({.row = page.focusRow,
                 .column = 0,
                 .columnBar = false,
                 .hintLine = false,
                 .columnNotice = GridColumnNotice::None});
        return;
    }
    if (!refusal.empty()) {
        // Nothing was written: the list shows the rows as the file has them now.
        saveFailed = true;
        EndReadScope();
        AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, "WARNING");
        ShowListAsItStands();
        // The row asked about still stands: it stays the current row, at
        // whatever place the list now has it.
        if (cursor.LastPos() >= 0 && FocusKey() != key && RowStands(*key)) {
            cursor.Become(key);
            ShowPageAround();
            MarkRow(page.focusRow);
            UpdateScrollPos();
        }
        NotifyPosition(GridRowNotice::Moved);
        return;
    }
    // The delete is committed: whatever fails from here on only shows the
    // list again, and never reports the row as kept.
    std::optional<COleVariant> next;
    try {
        // The row that followed takes the deleted one's place.
        recordset->MoveNext();
        if (!recordset->IsEOF()) next = recordset->GetBookmark();
        recordset->Requery();
        // The last row gone, the one before it is shown: the end is read.
        TakeLastPosAfterWrite(cursor.LastPos() - 1, !next);
    } catch (const CDaoException& e) {
        ShowError(e);
        ShowListAsItStands();
        NotifyPosition(GridRowNotice::Moved);
        return;
    }
    if (cursor.LastPos() == -1) {
        if (GridCellState* cell = CellAt(page.focusRow, page.focusColumn)) SelectCell(*cell, false);
        SetFocusCell(0, 0);
        ClearRows(0);
        cursor.Become(std::nullopt);
        EnterAutomaticAddMode();
        UpdateStatusText();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::FocusColumn);
        MarkRow(0);
        UpdateScrollPos();
    } else {
        int row = page.focusRow;
        std::optional<long> at;
        // The row that followed is found at the old place or among the keys before it.
        if (next) at = PositionNear(*next, place);
        if (!next) {
            // The last record went: the one before it is the last now.
            ClearRows(row);
            row = std::max(0, row - 1);
        }
        const long target = std::clamp(at ? *at : next ? place : cursor.LastPos(), 0L, cursor.LastPos());
        // A list longer than the page keeps the focus row; a shorter one starts at its first record.
        const int want =
            cursor.LastPos() > geom.lastVisibleRow ? int(std::min<long>(row, target)) : int(target);
        const int shown = at ? ShowAround(*next, want) : -1;
        if (shown >= 0)
            TakeShownRow(row = shown);
        else
            row = ShowPlace(target, want);
        EndStep({.row = std::max(0, row), .column = 0, .columnBar = false});
        return;
    }
    NotifyPosition(GridRowNotice::Moved);
}

std::vector<COleVariant> CTableGrid::RecordAsRead() const
{
    std::vector<COleVariant> values;
    for (short i = 0; i < recordset->GetFieldCount(); ++i)
        values.push_back(recordset->GetFieldValue(i));
    return values;
}
