#include "forms/framework/TableGrid.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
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

// ---------------------------------------------------------------- closing

bool CTableGrid::HasTypedNewRow() const
{
    for (int c = 0; c < columnCount; ++c)
        if (settings->IsModified(c) && !defaultOnly[size_t(c)]) return true;
    for (const GridCellState& cell : cells[size_t(focusRow)])
        if (cell.modified) return true;
    return false;
}

bool CTableGrid::SaveBeforeClose()
{
    if (closeSaveDone || !recordset || !IsEditing() || cells.empty()) return true;
    // An untouched new row is nothing to save: not even its empty focus cell
    // is checked, or a required column would keep the form from closing.
    if (addMode && !HasTypedNewRow() && !AskOwnerModified()) return true;
    bool saved = CommitCell(focusRow, focusColumn);
    if (saved && addMode) saved = CheckRequired(focusRow, true);
    if (saved) saved = SaveRow(focusRow, true);
    if (!saved) RestoreFocusCell();
    return saved;
}

void CTableGrid::SaveOnClose()
{
    if (closeSaveDone || !recordset) return;
    closeSaveDone = true;
    if (!IsEditing() || cells.empty()) return;
    if (addMode && !HasTypedNewRow() && !AskOwnerModified()) return;
    if (!CommitCell(focusRow, focusColumn)) {
        // The refused text is not written; the rest of the row still is.
        if (GridCellState* cell = CellAt(focusRow, focusColumn)) cell->modified = false;
    }
    if (addMode && !CheckRequired(focusRow, true)) return;
    SaveRow(focusRow, true);
}

// ---------------------------------------------------------------- commit and save

bool CTableGrid::IsRowModified() const
{
    if (!cells.empty())
        for (const GridCellState& cell : cells[size_t(focusRow)])
            if (cell.modified) return true;
    for (int c = 0; c < columnCount; ++c)
        if (settings->IsModified(c)) return true;
    return false;
}

int CTableGrid::GetLinkColumn(int column) const
{
    if (!IsEditing()) return -1;
    const int c = column < 0 ? firstColumn + focusColumn : column;
    return c >= 0 && c < GridColumnSettings::MaxColumns && settings->IsLink(c) ? c : -1;
}

bool CTableGrid::ValidateCell(int row, int column)
{
    if (validationSuspended) return true;
    invalidEntry = false;
    GridCellState* cell = CellAt(row, column);
    const int c = firstColumn + column;
    if (!cell || c >= columnCount) return true;
    CellContext context;
    context.upperCase = settings->IsUpperCase(c);
    context.firstVisibleColumn = column == 0;
    context.absoluteColumn = c;
    context.dateOrder = dateOrder;
    const CellVerdict verdict = ValidateCellText(columns[size_t(c)], FromQ(CellText(*cell)), context);
    if (verdict.valid) return true;
    invalidEntry = true;
    if (verdict.storageWarning)
        AfxMessageBox(verdict.message, MB_OK | MB_ICONEXCLAMATION, std::string("ERROR"));
    else
        AfxMessageBox(verdict.message, MB_OK);
    return false;
}

bool CTableGrid::CommitCell(int row, int column)
{
    GridCellState* cell = CellAt(row, column);
    if (!cell) return true;
    const int c = firstColumn + column;
    if (IsEditing() && !ValidateCell(row, column)) return false;
    if (!cell->modified) return true;
    if (!IsEditing()) {
        cell->modified = false;
        LoadCell(row, column);
        return true;
    }
    if (c >= columnCount) return true;
    // The query names the column being changed, which a value the owner
    // set from code need not share with the focus.
    if (editMode && settings->IsLink(c) && AskOwner(GridAction::KeyChange, c)) {
        cell->modified = false;
        LoadCell(row, column);
        return false;
    }
    KeepRowAsRead();
    const std::string text =
        CommittedText(FromQ(CellText(*cell)), columns[size_t(c)], settings->IsUpperCase(c));
    ShowCellText(*cell, ToQ(text));
    pendingValues[size_t(c)] = text;
    defaultOnly[size_t(c)] = false;
    settings->SetModified(c, true);
    return true;
}

void CTableGrid::KeepRowAsRead()
{
    if (editMode && !rowEdit) BeginRowEdit();
}

void CTableGrid::BeginRowEdit()
{
    rowEdit.reset();
    if (!editMode || addMode || lastPos == -1 || cells.empty()) return;
    std::optional<COleVariant> key = FocusKey();
    if (!key) key = CurrentRowKey(recordset);
    if (!key) return;
    rowEdit = RowEdit{*key, ReadRowNow(*key)};
    if (rowEdit->asRead) ShowFocusRowAsRead();
}

std::optional<std::vector<COleVariant>> CTableGrid::ReadRowNow(const COleVariant& key)
{
    try {
        // Reads the row from the file, not from what the list read of it before.
        recordset->SetBookmark(key);
        std::vector<COleVariant> values;
        for (short i = 0; i < recordset->GetFieldCount(); ++i)
            values.push_back(recordset->GetFieldValue(i));
        return values;
    } catch (const CDaoException&) {
        // Gone: the save finds that by the key.
        return std::nullopt;
    }
}

void CTableGrid::ShowFocusRowAsRead()
{
    for (int j = 0; j < visibleColumns; ++j) {
        const GridCellState* cell = CellAt(focusRow, j);
        const int c = firstColumn + j;
        if (cell && !cell->modified && c < columnCount && !settings->IsModified(c)) LoadCell(focusRow, j);
    }
}

bool CTableGrid::OnRow(const COleVariant& bookmark) const
{
    return CurrentRowKey(recordset) == bookmark;
}

bool CTableGrid::RowStands(const COleVariant& key)
{
    try {
        recordset->SetBookmark(key);
        return true;
    } catch (const CDaoException&) {
        return false;
    }
}

std::optional<COleVariant> CTableGrid::FocusKey() const
{
    if (addMode || focusRow < 0 || focusRow >= int(rowKeys.size())) return std::nullopt;
    return rowKeys[size_t(focusRow)];
}

void CTableGrid::TrackFocusRow()
{
    if (addMode || lastPos < 0 || cells.empty()) return;
    // A row other users deleted was passed over: the page shows the list
    // as it now stands, not the row that went.
    if (FocusKey() != CurrentRowKey(recordset)) FillRows();
    if (editMode && (!rowEdit || rowEdit->key != FocusKey())) BeginRowEdit();
}

std::optional<long> CTableGrid::PositionOf(const COleVariant& key)
{
    try {
        recordset->SetBookmark(key);
        const long at = recordset->GetAbsolutePosition();
        if (at >= 0) return at;
    } catch (const CDaoException&) {
    }
    return std::nullopt;
}

std::optional<long> CTableGrid::PositionNear(const COleVariant& key, long place)
{
    try {
        recordset->SetAbsolutePosition(std::clamp(place, 0L, std::max(0L, lastPos)));
    } catch (const CDaoException&) {
    }
    return PositionOf(key);
}

void CTableGrid::RefillAround(const std::optional<COleVariant>& key)
{
    // A row gone meanwhile: the page is read where the focus row stood.
    const bool byKey = key && !addMode;
    if (byKey) currentPos = PositionOf(*key).value_or(currentPos);
    for (int round = 0;; ++round) {
        if (currentPos >= 0 && currentPos < focusRow)
            SetFocusCell(int(currentPos), focusColumn, liveEdit && liveEdit->hasFocus());
        FillRows();
        // Reading the page drops the rows other users deleted before the
        // row of key, which moves it up: its old place shows another row.
        if (!byKey || FocusKey() == key || round == 8) return;
        const std::optional<long> at = PositionOf(*key);
        if (!at || *at == currentPos) return;
        currentPos = *at;
    }
}

void CTableGrid::ShowListAsItStands()
{
    ClearPending();
    long count = 0;
    try {
        count = recordset->GetRecordCount();
    } catch (const CDaoException&) {
    }
    lastPos = count - 1;
    lastPosEstimated = false;
    if (lastPos >= 0) {
        currentPos = std::clamp(currentPos, 0L, lastPos);
        const int row = std::min(focusRow, int(currentPos));
        SetFocusCell(row, focusColumn);
        FillRowsFrom(currentPos - row);
    }
    // Other users may have deleted every row of it.
    bool empty = lastPos < 0;
    try {
        empty = empty || (recordset->IsBOF() && recordset->IsEOF());
    } catch (const CDaoException&) {
    }
    if (empty) {
        lastPos = -1;
        editMode = false;
        currentPos = 0;
        UpdateScrollRange();
        ClearRows(0);
        SetFocusCell(0, 0);
        EnterAutomaticAddMode();
        MarkRow(0);
        UpdateScrollPos();
        return;
    }
    UpdateScrollRange();
    TrackFocusRow();
    MarkRow(focusRow);
    UpdateScrollPos();
}

void CTableGrid::ClearPending()
{
    rowEdit.reset();
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
        pendingValues[size_t(c)] = "NULL";
        defaultOnly[size_t(c)] = false;
        if (c < columnCount) settings->SetModified(c, false);
    }
    // Every row's: a save that read the page again may have moved the focus
    // row, and a flag left behind would make a later edit write a column
    // nobody typed.
    for (auto& cellRow : cells)
        for (GridCellState& cell : cellRow)
            cell.modified = false;
}

void CTableGrid::CancelRecordsetEdit()
{
    try {
        if (recordset->GetEditMode() != dbEditNone) recordset->CancelUpdate();
    } catch (const CDaoException&) {
    }
}

bool CTableGrid::CheckRequired(int row, bool showMessage)
{
    if (readOnly) return true;
    bool ok = true;
    for (int c = 0; c < columnCount; ++c)
        if (columns[size_t(c)].required && pendingValues[size_t(c)].empty()) ok = false;
    if (!ok) {
        invalidEntry = true;
        if (showMessage && !suppressRequiredMessage)
            AfxMessageBox("\"Required\" fields detected with no data !!", MB_OK);
    }
    suppressRequiredMessage = false;
    return ok;
}

bool CTableGrid::SaveRow(int row, bool notChangedSuffix)
{
    if (!IsEditing()) return true;
    saveFailed = false;
    AskOwner(GridAction::RowSave);
    if (!IsRowModified() && !AskOwnerModified()) return true;
    bool updatable = false;
    try {
        updatable = recordset->CanUpdate();
    } catch (const CDaoException&) {
    }
    if (!updatable) {
        // Refused, not dropped: the typed values stay for the user to see.
        saveFailed = true;
        NotifyPosition(GridRowNotice::Moved);
        AfxMessageBox(std::string("This table cannot be changed !!") + GridTexts::NotChangedSuffix, MB_OK);
        return false;
    }
    return WriteRow(row, notChangedSuffix);
}

bool CTableGrid::WriteRow(int row, bool notChangedSuffix)
{
    const bool wasEmpty = lastPos == -1;
    KeepRowAsRead();
    try {
        // The owner's cascades and write-throughs in its before-update handler
        // happen together with the row, or not at all.
        std::optional<CDaoTransaction> tx;
        if (recordset->m_pDatabase) tx.emplace(*recordset->m_pDatabase);
        auto openBuffer = [this] {
            if (recordset->GetEditMode() == dbEditNone) {
                // A failed save may have left the recordset on another row
                // (the edited one gone): the save is of the row the user
                // edits, or of none.
                if (editMode && rowEdit && !OnRow(rowEdit->key)) recordset->SetBookmark(rowEdit->key);
                if (editMode && rowEdit && rowEdit->asRead)
                    recordset->Edit(*rowEdit->asRead);
                else if (editMode)
                    recordset->Edit();
                else
                    recordset->AddNew();
            }
        };
        for (int c = 0; c < columnCount; ++c) {
            if (!settings->IsModified(c) || pendingValues[size_t(c)] == "NULL") continue;
            openBuffer();
            const std::string text = StorageText(pendingValues[size_t(c)], columns[size_t(c)], dateOrder);
            recordset->SetFieldValue(c, COleVariant(text));
        }
        if (AskOwnerModified()) {
            openBuffer();
            NotifyPosition(GridRowNotice::Moved);
        }
        NotifyBeforeUpdate();
        if (!ownerWrites && recordset->GetEditMode() != dbEditNone) recordset->Update();
        if (tx) tx->Commit();
    } catch (const CDaoException& e) {
        saveFailed = true;
        CancelRecordsetEdit();
        const bool changed = e.ErrorCode() == daoErrDataChanged || e.ErrorCode() == daoErrRecordDeleted;
        // Told of the other user's change, the user is shown the row as the
        // file now holds it, the typed values kept: a second save writes
        // them over what the user now sees, or the user cancels.
        if (editMode && rowEdit && changed) rowEdit->asRead = ReadRowNow(rowEdit->key);
        // The edited row itself is gone: its typed values have nowhere to go.
        const bool rowGone = editMode && rowEdit && changed && !rowEdit->asRead;
        NotifyPosition(GridRowNotice::Moved);
        DaoErrorBox(e, MB_OK, notChangedSuffix ? GridTexts::NotChangedSuffix : "");
        if (rowGone) {
            // Back to browsing the list as it now stands: no other row
            // takes the edit.
            editMode = false;
            ShowListAsItStands();
            UpdateStatusText();
            UpdateRuleHint();
            NotifyColumn(GridColumnNotice::Cancel);
        } else if (editMode && rowEdit && rowEdit->asRead) {
            ShowFocusRowAsRead();
            ShowPendingInFocusRow();
        } else
            RestorePosition();
        return false;
    }
    if (!wasEmpty) {
        if (addMode)
            FillRowsFrom(lastPos + 1 - row);
        else
            RefillAround(rowEdit ? std::optional<COleVariant>(rowEdit->key) : FocusKey());
    }
    ClearPending();
    // Still editing the row: its edit goes on from the row as now written.
    BeginRowEdit();
    return true;
}

// ---------------------------------------------------------------- text access

std::string CTableGrid::GetColumnText(int column, bool storedOnly)
{
    if (storedOnly && lastPos == -1) return {};
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= GridColumnSettings::MaxColumns) return {};
    const bool visible =
        column >= firstColumn && column < firstColumn + visibleColumns && column < columnCount;
    if (!visible) {
        std::string text = storedOnly ? std::string("NULL") : pendingValues[size_t(column)];
        if (text == "NULL" && !addMode && lastPos != -1 && column < int(recordset->GetFieldCount()))
            text = StoredText(column);
        return text == "NULL" ? std::string() : text;
    }
    const GridCellState* cell = CellAt(focusRow, column - firstColumn);
    const std::string text = cell ? FromQ(CellText(*cell)) : std::string();
    return text == "NULL" ? std::string() : text;
}

std::string CTableGrid::GetFieldText(int column, bool anyColumn, bool convertDates)
{
    if (column < 0) column = FocusAbsoluteColumn();
    if (column >= GridColumnSettings::MaxColumns) return {};
    if (!anyColumn && !settings->IsLink(column)) return {};
    if (lastPos == -1 || column >= int(recordset->GetFieldCount())) return {};
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return {};
        if (IsMaskedColumn(column)) return StoredText(column);
        const std::string text = VariantToText(recordset->GetFieldValue(column));
        if (column >= columnCount) return text == "NULL" ? std::string() : text;
        if (convertDates) return StoredText(column);
        const std::string shown = FormatForDisplay(text, columns[size_t(column)]);
        return shown;
    } catch (const CDaoException&) {
        return {};
    }
}

void CTableGrid::SetColumnText(const std::string& textIn, int column)
{
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= columnCount) return;
    const std::string text = NormalizeCurrency(textIn, columns[size_t(column)]);
    const bool visible = column >= firstColumn && column < firstColumn + visibleColumns;
    if (!visible) {
        KeepRowAsRead();
        pendingValues[size_t(column)] = text;
        defaultOnly[size_t(column)] = false;
        settings->SetModified(column, true);
        return;
    }
    GridCellState* cell = CellAt(focusRow, column - firstColumn);
    if (!cell) return;
    ShowCellText(*cell, ToQ(text));
    cell->modified = true;
    CommitCell(focusRow, column - firstColumn);
}

void CTableGrid::PutColumnText(const std::string& text, int column)
{
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= columnCount) return;
    const bool visible = column >= firstColumn && column < firstColumn + visibleColumns;
    KeepRowAsRead();
    if (visible)
        if (GridCellState* cell = CellAt(focusRow, column - firstColumn)) ShowCellText(*cell, ToQ(text));
    pendingValues[size_t(column)] = text;
    defaultOnly[size_t(column)] = false;
    settings->SetModified(column, true);
}

void CTableGrid::PutDefaultText(const std::string& text, int column)
{
    if (!addMode) return;
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= columnCount) return;
    PutColumnText(text, column);
    defaultOnly[size_t(column)] = true;
}
