#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/GridLabel.h"
#include "forms/framework/ListWork.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGridTexts.h"
#include "forms/framework/core/GridText.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <algorithm>
#include <optional>

// ---------------------------------------------------------------- modes

void CTableGrid::SetAddAllowed(bool allowed)
{
    addAllowed = allowed;
    if (allowed || !InAddMode() || cursor.LastPos() != -1 || !recordset) return;
    CloseEdit();
    cursor.Become(std::nullopt);
    ClearRows(0);
    UpdateStatusText();
    UpdateRuleHint();
}

void CTableGrid::SetAddMode(bool on)
{
    // The new row follows the last one, and its number shows.
    if (on && !SettleLastPos(AnyReach, true)) return;
    if (on && !InAddMode())
        OpenNewRow();
    else if (!on && InAddMode())
        CloseEdit();
    UpdateStatusText();
}

void CTableGrid::EnterAutomaticAddMode()
{
    if (readOnly || !addAllowed) return;
    // The new row is typed from its first column, wherever the columns
    // stood when the list emptied.
    ScrollBackToFirstColumn();
    OpenNewRow();
    UpdateStatusText();
    UpdateRuleHint();
    FillDefaults(0);
}

void CTableGrid::FillDefaults(int row)
{
    const std::string today = GetTodayText();
    const std::string now = GetNowTimeText();
    for (int c = 0; c < geom.columnCount; ++c) {
        KindForDisplay(c);
        const std::string text =
            NewRowDefaultText(columns[size_t(c)], settings->NoAutomaticDateTime(), today, now);
        if (text.empty()) continue;
        const int j = c - page.firstColumn;
        if (j >= 0 && j < geom.visibleColumns)
            if (GridCellState* cell = CellAt(row, j)) ShowCellText(*cell, ToQ(text));
        Commit(c, text, true);
    }
}

void CTableGrid::BeginEdit()
{
    if (!recordset || cells.empty()) return;
    if (InEditMode()) {
        RestoreFocusCell();
    } else if (InAddMode()) {
        if (cursor.LastPos() != -1)
            AfxMessageBox(GridTexts::CancelModeText, MB_OK, GridTexts::ModeCaption[0]);
    } else {
        // The edit is of the row the user sees now, as the file holds it now,
        // wherever an owner left the recordset and whatever happens to the
        // list before the first change.
        if (const std::optional<COleVariant> key = FocusKey()) {
            try {
                recordset->SetBookmark(*key);
            } catch (const CDaoException& e) {
                if (e.ErrorCode() == daoErrRecordDeleted) {
                    // Gone since the user saw it: no other row is edited in its place.
                    NoteCurrentGone();
                    ShowError(e);
                    ShowListAsItStands();
                    UpdateStatusText();
                    NotifyPosition(GridRowNotice::Moved);
                    NotifyState();
                    return;
                }
            }
        }
        TrackFocusRow();
        OpenRowEdit();
        if (!edit) {
            NotifyState();
            return;
        }
        MarkEditableCells();
        UpdateStatusText();
        RestoreFocusCell();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::FocusColumn);
    }
    NotifyState();
}

void CTableGrid::BeginAdd()
{
    if (!SettleLastPos(AnyReach, true)) {
        RestoreFocusCell();
        return;
    }
    if (!recordset || cells.empty()) return;
    if (InAddMode()) {
        RestoreFocusCell();
        return;
    }
    if (InEditMode()) {
        AfxMessageBox(GridTexts::CancelModeText, MB_OK, GridTexts::ModeCaption[1]);
        NotifyState();
        return;
    }
    suppressRequiredMessage = true;
    AddNewRow(true);
}

void CTableGrid::BeginAddAfter(const std::function<void()>& prepare)
{
    // The row the user is typing is not given up for the new one: the mode
    // is answered as a plain Add answers it, and the owner prepares nothing.
    if (IsEditing()) {
        BeginAdd();
        return;
    }
    OpenNewRow();
    prepare();
    CloseEdit();
    BeginAdd();
}

bool CTableGrid::AddNewRow(bool enterMode)
{
    if (!CommitFocusCell()) {
        NotifyState();
        return false;
    }
    ScrollBackToFirstColumn();
    if (!CheckRequired(page.focusRow, true) && !enterMode) {
        RestoreFocusCell();
        return false;
    }
    const long addedBefore = rowsAdded;
    if (!SaveRow(page.focusRow, false)) {
        if (GridCellState* cell = CellAt(page.focusRow, page.focusColumn)) SelectCell(*cell, false);
        SetFocusCell(page.focusRow, 0);
        NotifyState();
        return false;
    }
    if (enterMode) {
        OpenNewRow();
        UpdateStatusText();
    }
    // The new row comes after the list's last, which the page ends with.
    TakeLastPosAfterAdd(rowsAdded != addedBefore);
    if (cursor.LastPos() + 1 <= geom.lastVisibleRow) {
        const int row = int(cursor.LastPos() + 1);
        SetFocusCell(row, 0);
        ReadPage(0);
        RecordsetToCurrent();
        UpdateRuleHint();
        FillDefaults(row);
        NotifyColumn(GridColumnNotice::FocusColumn);
        RecordsetToCurrent();
        MarkRow(row);
        UpdateScrollPos();
        NotifyPosition(GridRowNotice::NewBlankRow);
    } else {
        SetFocusCell(geom.lastVisibleRow, 0);
        ShowPageAround();
        MarkRow(geom.lastVisibleRow);
        UpdateScrollPos();
        UpdateRuleHint();
        FillDefaults(geom.lastVisibleRow);
        NotifyColumn(GridColumnNotice::FocusColumn);
        NotifyPosition(GridRowNotice::NewBlankRow);
    }
    return true;
}

bool CTableGrid::EndEditPrompt(bool refresh, int forcedAnswer)
{
    invalidEntry = false;
    saveFailed = false;
    if (!recordset || cells.empty()) return true;
    if (!IsEditing()) {
        RestoreFocusCell();
        NotifyState();
        return true;
    }
    bool saved = false;
    const long addedBefore = rowsAdded;
    if (IsRowModified() || AskOwnerModified()) {
        const long number = ShownRecordNumber();
        const std::string question =
            std::string(InAddMode() ? "Save Added New Rec.No: " : "Save Edited Rec.No: ") +
            std::to_string(number) + " ?";
        int answer = IDYES;
        if (forcedAnswer == 1)
            answer = IDNO;
        else if (forcedAnswer == 0)
            answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            const bool ok = CommitCell(page.focusRow, page.focusColumn) &&
                            (!InAddMode() || CheckRequired(page.focusRow, true)) &&
                            SaveRow(page.focusRow, false);
            if (!ok)
                answer = IDCANCEL;
            else
                saved = true;
        } else if (answer == IDNO) {
            DiscardTyped();
            CancelRecordsetEdit();
        }
        if (answer == IDCANCEL) {
            RestoreFocusCell();
            NotifyColumn(GridColumnNotice::Cancel);
            NotifyState();
            return false;
        }
    } else {
        DiscardTyped();
        CancelRecordsetEdit();
    }

    ScrollBackToFirstColumn();
    const bool wasAdd = InAddMode();
    // Reading a long list again, and on to its end where the added row is
    // shown, takes a second or so, which the user may cancel: the row is
    // stored by then, and only the reading stops.
    std::optional<CListWork> work;
    if (recordset->m_pDatabase && recordset->m_pDatabase->IsOpen())
        work.emplace(*recordset->m_pDatabase, this, QStringLiteral("Reading the list..."));
    std::optional<COleVariant> key;
    const auto endCancelled = [&] {
        work.reset();
        CloseEdit();
        // The list as it stood before the read, the saved row at its end:
        // the edited row where it stands, else the first page, the end an
        // estimate until the slices behind the screen count the list.
        TakeLastPosAfterWrite(cursor.LastPos(), false);
        int row = key ? ShowAround(*key, page.focusRow) : -1;
        if (row >= 0)
            cursor.Become(key);
        else
            row = std::max(0, ShowPlace(0, 0));
        EndStep({.row = row, .column = 0, .statusLine = true, .columnNotice = GridColumnNotice::Cancel});
        return true;
    };
    if (wasAdd && refresh) {
        TakeLastPosAfterAdd(rowsAdded != addedBefore);
        if (!saved) ClearRows(page.focusRow);
        if (work && work->Cancelled()) return endCancelled();
    }
    // An empty list: an editable one stays in add mode for the next row.
    const auto endOnEmptyList = [this, wasAdd] {
        if (wasAdd && addAllowed && !readOnly) {
            if (!InAddMode()) OpenNewRow();
            cursor.Become(std::nullopt);
            ClearRows(0);
            EndStep({.row = 0, .column = 0, .rowNotice = GridRowNotice::None});
            FillDefaults(0);
            NotifyPosition(GridRowNotice::Moved);
            return;
        }
        CloseEdit();
        cursor.Become(std::nullopt);
        ClearRows(0);
        EndStep({.row = 0, .column = 0, .columnNotice = GridColumnNotice::Cancel});
    };
    if (cursor.LastPos() == -1) {
        work.reset();
        endOnEmptyList();
        return true;
    }
    int row = page.focusRow;
    // The list read again may have the rows in other places (another user's
    // deletes and changes before it): the row the user was on stays the
    // current row, found by its key, and its old place only shows.
    key = FocusKey();
    const long place = CurrentPos();
    try {
        if (cursor.LastPos() > 0) {
            if (work && !recordset->KeysStand()) {
                // Read aside, and to the end where the step goes, so that a
                // Cancel leaves the shown list whole as it was.
                bool read = false;
                {
                    CDaoRecordset aside(recordset->m_pDatabase);
                    aside.m_strFilter = recordset->m_strFilter;
                    aside.m_strSort = recordset->m_strSort;
                    aside.Open(dbOpenDynaset, recordset->GetSQL());
                    try {
                        if (wasAdd) aside.HoldsPlace(std::max(0L, cursor.LastPos()));
                    } catch (const CDaoException& e) {
                        // A read on that fails leaves the end as reckoned below.
                        if (e.ErrorCode() == daoErrCanceled) throw;
                    }
                    read = !work->Cancelled();
                    if (read) recordset->Swap(aside);
                }
                if (!read) return endCancelled();
            } else {
                recordset->Requery();
            }
            // The added row is shown at the end; an edited one where it was.
            TakeLastPosAfterWrite(cursor.LastPos(), wasAdd);
            if (work && work->Cancelled()) return endCancelled();
            work.reset();
            if (cursor.LastPos() < 0) {
                // The user's own rows were all the list held, and its
                // search does not take them: the list as the search has it.
                DiscardTyped();
                endOnEmptyList();
                return true;
            }
        }
        CloseEdit();
        if (wasAdd) {
            // The list's last row, the one just added where the search takes it.
            row = ShowPlace(cursor.LastPos(), std::min(int(cursor.LastPos()), geom.lastVisibleRow));
        } else {
            // Found near its old place among the keys read again, the row
            // the user was on stays the current row; gone, the row now at
            // its place takes it.
            row = key && PositionNear(*key, place) ? ShowAround(*key, page.focusRow) : -1;
            if (row >= 0) {
                cursor.Become(key);
                RecordsetToCurrent();
            } else
                row = ShowPlace(std::min(place, cursor.LastPos()), page.focusRow);
        }
        row = std::max(0, row);
    } catch (const CDaoException& e) {
        if (e.ErrorCode() == daoErrCanceled || (work && work->Cancelled())) return endCancelled();
        work.reset();
        ShowError(e);
        // Back to the row the user was on where it stands, else the first.
        row = key ? ShowAround(*key, page.focusRow) : -1;
        if (row >= 0)
            cursor.Become(key);
        else
            row = std::max(0, ShowPlace(0, 0));
        EndStep({.row = row, .column = 0, .hintLine = false, .columnNotice = GridColumnNotice::None});
        return true;
    }
    EndStep({.row = row, .column = 0, .statusLine = true, .columnNotice = GridColumnNotice::Cancel});
    return true;
}
