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

#include <algorithm>

// ---------------------------------------------------------------- modes

void CTableGrid::SetAddAllowed(bool allowed)
{
    addAllowed = allowed;
    if (allowed || !addMode || lastPos != -1 || !recordset) return;
    addMode = false;
    currentPos = 0;
    ClearPending();
    ClearRows(0);
    UpdateStatusText();
    UpdateRuleHint();
}

void CTableGrid::SetAddMode(bool on)
{
    SettleLastPos();
    addMode = on;
    if (on)
        editMode = false;
    else if (lastPos == -1)
        ClearPending();
    UpdateStatusText();
}

void CTableGrid::EnterAutomaticAddMode()
{
    if (readOnly || !addAllowed) return;
    addMode = true;
    editMode = false;
    currentPos = lastPos;
    UpdateStatusText();
    UpdateRuleHint();
    FillDefaults(0);
}

void CTableGrid::FillDefaults(int row)
{
    const std::string today = GetTodayText();
    const std::string now = GetNowTimeText();
    for (int c = 0; c < columnCount; ++c) {
        KindForDisplay(c);
        const std::string text =
            NewRowDefaultText(columns[size_t(c)], settings->NoAutomaticDateTime(), today, now);
        if (text.empty()) continue;
        const int j = c - firstColumn;
        if (j >= 0 && j < visibleColumns)
            if (GridCellState* cell = CellAt(row, j)) ShowCellText(*cell, ToQ(text));
        settings->SetModified(c, true);
        pendingValues[size_t(c)] = text;
        defaultOnly[size_t(c)] = true;
    }
}

void CTableGrid::BeginEdit()
{
    SettleLastPos();
    if (!recordset || cells.empty()) return;
    if (editMode) {
        RestoreFocusCell();
    } else if (addMode) {
        if (lastPos != -1) AfxMessageBox(GridTexts::CancelModeText, MB_OK, GridTexts::ModeCaption[0]);
    } else {
        // The edit is of the row the user sees now, as the file holds it now,
        // wherever an owner left the recordset and whatever happens to the
        // list before the first change.
        rowEdit.reset();
        if (const std::optional<COleVariant> key = FocusKey()) {
            try {
                recordset->SetBookmark(*key);
            } catch (const CDaoException& e) {
                if (e.ErrorCode() == daoErrRecordDeleted) {
                    // Gone since the user saw it: no other row is edited in its place.
                    ShowError(e);
                    ShowListAsItStands();
                    UpdateStatusText();
                    NotifyPosition(GridRowNotice::Moved);
                    NotifyState();
                    return;
                }
            }
        }
        editMode = true;
        TrackFocusRow();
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
    SettleLastPos();
    if (!recordset || cells.empty()) return;
    if (addMode) {
        RestoreFocusCell();
        return;
    }
    if (editMode) {
        AfxMessageBox(GridTexts::CancelModeText, MB_OK, GridTexts::ModeCaption[1]);
        NotifyState();
        return;
    }
    suppressRequiredMessage = true;
    AddNewRow(true);
}

void CTableGrid::BeginAddAfter(const std::function<void()>& prepare)
{
    addMode = true;
    prepare();
    addMode = false;
    BeginAdd();
}

bool CTableGrid::AddNewRow(bool enterMode)
{
    if (!CommitFocusCell()) {
        NotifyState();
        return false;
    }
    ScrollBackToFirstColumn();
    if (!CheckRequired(focusRow, true) && !enterMode) {
        RestoreFocusCell();
        return false;
    }
    if (!SaveRow(focusRow, false)) {
        if (GridCellState* cell = CellAt(focusRow, focusColumn)) SelectCell(*cell, false);
        SetFocusCell(focusRow, 0);
        NotifyState();
        return false;
    }
    if (enterMode) {
        addMode = true;
        editMode = false;
        UpdateStatusText();
    }
    lastPos = currentPos = LastPositionAsItStands();
    UpdateScrollRange();
    if (currentPos + 1 <= lastVisibleRow) {
        const int row = int(currentPos + 1);
        SetFocusCell(row, 0);
        FillRowsFrom(0);
        UpdateRuleHint();
        FillDefaults(row);
        NotifyColumn(GridColumnNotice::FocusColumn);
        RestorePosition();
        MarkRow(row);
        UpdateScrollPos();
        NotifyPosition(GridRowNotice::NewBlankRow);
    } else {
        SetFocusCell(lastVisibleRow, 0);
        FillRows();
        MarkRow(lastVisibleRow);
        UpdateScrollPos();
        UpdateRuleHint();
        FillDefaults(lastVisibleRow);
        NotifyColumn(GridColumnNotice::FocusColumn);
        NotifyPosition(GridRowNotice::NewBlankRow);
    }
    return true;
}

bool CTableGrid::EndEditPrompt(bool refresh, int forcedAnswer)
{
    SettleLastPos();
    invalidEntry = false;
    saveFailed = false;
    if (!recordset || cells.empty()) return true;
    if (!IsEditing()) {
        RestoreFocusCell();
        NotifyState();
        return true;
    }
    bool saved = false;
    if (IsRowModified() || AskOwnerModified()) {
        const long number = ShownRecordNumber();
        const std::string question =
            std::string(addMode ? "Save Added New Rec.No: " : "Save Edited Rec.No: ") +
            std::to_string(number) + " ?";
        int answer = IDYES;
        if (forcedAnswer == 1)
            answer = IDNO;
        else if (forcedAnswer == 0)
            answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDYES) {
            const bool ok = CommitCell(focusRow, focusColumn) &&
                            (!addMode || CheckRequired(focusRow, true)) && SaveRow(focusRow, false);
            if (!ok)
                answer = IDCANCEL;
            else
                saved = true;
        } else if (answer == IDNO) {
            ClearPending();
            CancelRecordsetEdit();
        }
        if (answer == IDCANCEL) {
            RestoreFocusCell();
            NotifyColumn(GridColumnNotice::Cancel);
            NotifyState();
            return false;
        }
    } else {
        ClearPending();
        CancelRecordsetEdit();
    }

    ScrollBackToFirstColumn();
    const bool wasAdd = addMode;
    if (addMode && refresh) {
        lastPos = currentPos = LastPositionAsItStands();
        UpdateScrollRange();
        if (!saved) ClearRows(focusRow);
    }
    // An empty list: an editable one stays in add mode for the next row.
    const auto endOnEmptyList = [this] {
        editMode = false;
        if (addMode && addAllowed && !readOnly) {
            currentPos = lastPos;
            ClearRows(0);
            EndStep({.row = 0, .column = 0, .rowNotice = GridRowNotice::None});
            FillDefaults(0);
            NotifyPosition(GridRowNotice::Moved);
            return;
        }
        addMode = false;
        currentPos = 0;
        ClearRows(0);
        EndStep({.row = 0, .column = 0, .columnNotice = GridColumnNotice::Cancel});
    };
    if (lastPos == -1) {
        endOnEmptyList();
        return true;
    }
    int row = focusRow;
    // The list read again may have the rows in other places (another user's
    // deletes and changes before it): the row the user was on stays the
    // current row, found by its key, and its old place only shows.
    const std::optional<COleVariant> key = FocusKey();
    try {
        if (lastPos > 0) {
            recordset->Requery();
            // Counted, not moved to: a long list whose keys still stand after
            // the save knows its length without reading every key.
            long last = -1;
            try {
                last = recordset->GetRecordCount() - 1;
            } catch (const CDaoException&) {
            }
            lastPos = last;
            UpdateScrollRange();
            if (lastPos < 0) {
                // The user's own rows were all the list held, and its
                // search does not take them: the list as the search has it.
                ClearPending();
                endOnEmptyList();
                return true;
            }
        }
        addMode = false;
        editMode = false;
        long top = 0;
        if (wasAdd) {
            currentPos = lastPos;
            if (currentPos >= lastVisibleRow) {
                top = currentPos - lastVisibleRow;
                row = lastVisibleRow;
            } else
                row = int(currentPos);
        } else {
            if (key && lastPos >= 0) currentPos = PositionNear(*key, currentPos).value_or(currentPos);
            currentPos = std::min(currentPos, lastPos);
            top = std::max(0L, currentPos - focusRow);
            row = int(currentPos - top);
        }
        FillRowsFrom(top);
        if (!key || !RowStands(*key)) recordset->SetAbsolutePosition(currentPos);
    } catch (const CDaoException& e) {
        ShowError(e);
        try {
            recordset->MoveFirst();
        } catch (const CDaoException&) {
        }
        currentPos = 0;
        EndStep({.row = 0, .column = 0, .hintLine = false, .columnNotice = GridColumnNotice::None});
        return true;
    }
    EndStep({.row = row, .column = 0, .statusLine = true, .columnNotice = GridColumnNotice::Cancel});
    return true;
}
