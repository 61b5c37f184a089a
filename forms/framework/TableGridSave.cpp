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
    if (edit)
        for (const auto& [c, typed] : edit->typed)
            if (!typed.defaultOnly) return true;
    return FocusCellTyped();
}

bool CTableGrid::FocusCellTyped() const
{
    return edit && edit->typingColumn && *edit->typingColumn == FocusAbsoluteColumn() &&
           CellState(page.focusRow, page.focusColumn) != nullptr;
}

bool CTableGrid::TypingInto(const GridCellState& cell)
{
    // Only the focus cell of an edit takes typing that is written.
    if (!edit || &cell != CellState(page.focusRow, page.focusColumn)) return false;
    if (FocusCellTyped()) return false;
    MarkFocusTyped();
    return true;
}

void CTableGrid::MarkFocusTyped()
{
    if (edit) edit->typingColumn = FocusAbsoluteColumn();
}

void CTableGrid::DropTyping()
{
    if (edit) edit->typingColumn.reset();
}

namespace {
const std::string NullText = "NULL";
}

const std::string& CTableGrid::PendingValue(int c) const
{
    if (!edit) return NullText;
    const auto at = edit->typed.find(c);
    return at == edit->typed.end() ? NullText : at->second.text;
}

bool CTableGrid::IsTyped(int c) const
{
    return edit && edit->typed.count(c) != 0;
}

void CTableGrid::Commit(int c, const std::string& text, bool defaultOnly)
{
    if (edit && c >= 0 && c < geom.columnCount) edit->typed[c] = {text, defaultOnly};
}

void CTableGrid::DiscardTyped()
{
    if (edit) edit->typed.clear();
    DropTyping();
}

bool CTableGrid::SaveBeforeClose()
{
    if (closeSaveDone || !recordset || !IsEditing() || cells.empty()) return true;
    // An untouched new row is nothing to save: not even its empty focus cell
    // is checked, or a required column would keep the form from closing.
    if (InAddMode() && !HasTypedNewRow() && !AskOwnerModified()) return true;
    bool saved = CommitCell(page.focusRow, page.focusColumn);
    if (saved && InAddMode()) saved = CheckRequired(page.focusRow, true);
    if (saved) saved = SaveRow(page.focusRow, true);
    if (!saved) RestoreFocusCell();
    return saved;
}

void CTableGrid::SaveOnClose()
{
    if (closeSaveDone || !recordset) return;
    closeSaveDone = true;
    if (!IsEditing() || cells.empty()) return;
    if (InAddMode() && !HasTypedNewRow() && !AskOwnerModified()) return;
    if (!CommitCell(page.focusRow, page.focusColumn)) {
        // The refused text is not written; the rest of the row still is.
        DropTyping();
    }
    if (InAddMode() && !CheckRequired(page.focusRow, true)) return;
    SaveRow(page.focusRow, true);
}

// ---------------------------------------------------------------- commit and save

bool CTableGrid::IsRowModified() const
{
    return (edit && !edit->typed.empty()) || FocusCellTyped();
}

int CTableGrid::GetLinkColumn(int column) const
{
    if (!IsEditing()) return -1;
    const int c = column < 0 ? page.firstColumn + page.focusColumn : column;
    return c >= 0 && c < GridColumnSettings::MaxColumns && settings->IsLink(c) ? c : -1;
}

bool CTableGrid::ValidateCell(int row, int column)
{
    if (validationSuspended) return true;
    invalidEntry = false;
    GridCellState* cell = CellAt(row, column);
    const int c = page.firstColumn + column;
    if (!cell || c >= geom.columnCount) return true;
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
    const bool focus = row == page.focusRow && column == page.focusColumn;
    return CommitShownText(row, column, focus && FocusCellTyped());
}

bool CTableGrid::CommitShownText(int row, int column, bool typed)
{
    GridCellState* cell = CellAt(row, column);
    if (!cell) return true;
    const int c = page.firstColumn + column;
    if (IsEditing() && !ValidateCell(row, column)) return false;
    if (!typed) return true;
    // Outside an edit nothing set is written: the cell shows the row again.
    if (!IsEditing()) {
        LoadCell(row, column);
        return true;
    }
    if (c >= geom.columnCount) return true;
    const bool focus = row == page.focusRow && column == page.focusColumn;
    // The query names the column being changed, which a value the owner
    // set from code need not share with the focus.
    if (InEditMode() && settings->IsLink(c) && AskOwner(GridAction::KeyChange, c)) {
        if (focus) DropTyping();
        LoadCell(row, column);
        return false;
    }
    const std::string text =
        CommittedText(FromQ(CellText(*cell)), columns[size_t(c)], settings->IsUpperCase(c));
    ShowCellText(*cell, ToQ(text));
    if (focus) DropTyping();
    Commit(c, text);
    return true;
}

void CTableGrid::OpenRowEdit()
{
    edit.reset();
    if (cursor.LastPos() == -1 || cells.empty()) return;
    std::optional<COleVariant> key = FocusKey();
    if (!key) key = CurrentRowKey(recordset);
    if (!key) return;
    edit = RowEdit{*key, ReadRowNow(*key), {}, std::nullopt};
    if (edit->asRead) ShowFocusRowAsRead();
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
    const bool focusTyped = FocusCellTyped();
    for (int j = 0; j < geom.visibleColumns; ++j) {
        const int c = page.firstColumn + j;
        const bool typing = focusTyped && j == page.focusColumn;
        if (CellAt(page.focusRow, j) && !typing && c < geom.columnCount && !IsTyped(c))
            LoadCell(page.focusRow, j);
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
    if (InAddMode()) return std::nullopt;
    return cursor.Key();
}

bool CTableGrid::CurrentRowStands()
{
    if (cursor.Gone()) return false;
    // On it, the recordset has the row; a page read around it finds it gone
    // if another user deleted it since.
    if (!cursor.Key() || OnRow(*cursor.Key())) return true;
    try {
        recordset->SetBookmark(*cursor.Key());
        return true;
    } catch (const CDaoException& e) {
        if (e.ErrorCode() != daoErrRecordDeleted) return true;
        NoteCurrentGone();
        return false;
    }
}

void CTableGrid::NoteCurrentGone(const std::optional<COleVariant>& shownAfter)
{
    if (cursor.Gone()) return;
    // The key stays: an edit or a delete asked for before the next step
    // finds the row gone by it, and no other row is taken for it.
    try {
        // The list has put the row that followed it in its place.
        if (recordset->IsDeleted()) {
            recordset->MoveNext();
            cursor.FoundGone(CurrentRowKey(recordset));
            return;
        }
    } catch (const CDaoException&) {
    }
    // Else the row the user saw after it.
    if (shownAfter) {
        cursor.FoundGone(shownAfter);
        return;
    }
    const std::optional<COleVariant>& was = cursor.Key();
    const auto shown = std::find(page.rowKeys.begin(), page.rowKeys.end(), was);
    const bool followed = was && shown != page.rowKeys.end() && shown + 1 != page.rowKeys.end();
    cursor.FoundGone(followed ? *(shown + 1) : std::nullopt);
}

void CTableGrid::TrackFocusRow()
{
    if (InAddMode() || cursor.LastPos() < 0 || cells.empty()) return;
    // The focus row shows the current row, the recordset on it, however
    // the page was read or where an owner left the recordset: a row gone
    // meanwhile gives its place to the row that followed it.
    const bool shown = !cursor.Gone() && cursor.Key() && page.focusRow < int(page.rowKeys.size()) &&
                       page.rowKeys[size_t(page.focusRow)] == cursor.Key();
    if (!shown || !CurrentRowStands()) ShowPageAround();
    // Edit mode goes on with the row come to, nothing of the last row's edit in it.
    if (InEditMode() && edit->key != FocusKey()) OpenRowEdit();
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
        recordset->SetAbsolutePosition(std::clamp(place, 0L, std::max(0L, cursor.LastPos())));
    } catch (const CDaoException&) {
    }
    return PositionOf(key);
}

void CTableGrid::ShowListAsItStands()
{
    DiscardTyped();
    // Other users wrote meanwhile: the list stands on what it knew until
    // the slices count it as it now stands.
    TakeLastPosAfterWrite(cursor.LastPos(), false);
    if (cursor.LastPos() >= 0) {
        SetFocusCell(page.focusRow, page.focusColumn);
        ShowPageAround();
    }
    // Other users may have deleted every row of it.
    bool empty = cursor.LastPos() < 0;
    try {
        empty = empty || (recordset->IsBOF() && recordset->IsEOF());
    } catch (const CDaoException&) {
    }
    if (empty) {
        TakeLastPos(-1, true, true);
        if (InEditMode()) CloseEdit();
        ClearRows(0);
        SetFocusCell(0, 0);
        EnterAutomaticAddMode();
        MarkRow(0);
        UpdateScrollPos();
        return;
    }
    UpdateScrollRange();
    TrackFocusRow();
    MarkRow(page.focusRow);
    UpdateScrollPos();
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
    for (int c = 0; c < geom.columnCount; ++c)
        if (columns[size_t(c)].required && PendingValue(c).empty()) ok = false;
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
    const bool wasEmpty = cursor.LastPos() == -1;
    const bool editing = InEditMode();
    try {
        // The owner's cascades and write-throughs in its before-update handler
        // happen together with the row, or not at all.
        std::optional<CDaoTransaction> tx;
        if (recordset->m_pDatabase) tx.emplace(*recordset->m_pDatabase);
        auto openBuffer = [this, editing] {
            if (recordset->GetEditMode() == dbEditNone) {
                // A failed save may have left the recordset on another row
                // (the edited one gone): the save is of the row the user
                // edits, or of none.
                if (editing && !OnRow(*edit->key)) recordset->SetBookmark(*edit->key);
                if (editing && edit->asRead)
                    recordset->Edit(*edit->asRead);
                else if (editing)
                    recordset->Edit();
                else
                    recordset->AddNew();
            }
        };
        for (const auto& [c, typed] : edit->typed) {
            if (typed.text == "NULL") continue;
            openBuffer();
            const std::string text = StorageText(typed.text, columns[size_t(c)], dateOrder);
            recordset->SetFieldValue(c, COleVariant(text));
        }
        if (AskOwnerModified()) {
            openBuffer();
            NotifyPosition(GridRowNotice::Moved);
        }
        NotifyBeforeUpdate();
        // A new row whose every value was left empty opens no buffer and
        // adds nothing to the list's end.
        const bool wrote = ownerWrites || recordset->GetEditMode() != dbEditNone;
        if (!ownerWrites && recordset->GetEditMode() != dbEditNone) recordset->Update();
        if (tx) tx->Commit();
        if (!editing && wrote) ++rowsAdded;
    } catch (const CDaoException& e) {
        saveFailed = true;
        CancelRecordsetEdit();
        const bool changed = e.ErrorCode() == daoErrDataChanged || e.ErrorCode() == daoErrRecordDeleted;
        // Told of the other user's change, the user is shown the row as the
        // file now holds it, the typed values kept: a second save writes
        // them over what the user now sees, or the user cancels.
        if (editing && changed) edit->asRead = ReadRowNow(*edit->key);
        // The edited row itself is gone: its typed values have nowhere to go.
        const bool rowGone = editing && changed && !edit->asRead;
        if (rowGone) NoteCurrentGone();
        NotifyPosition(GridRowNotice::Moved);
        DaoErrorBox(e, MB_OK, notChangedSuffix ? GridTexts::NotChangedSuffix : "");
        if (rowGone) {
            // Back to browsing the list as it now stands: no other row
            // takes the edit.
            CloseEdit();
            ShowListAsItStands();
            UpdateStatusText();
            UpdateRuleHint();
            NotifyColumn(GridColumnNotice::Cancel);
        } else if (editing && edit->asRead) {
            ShowFocusRowAsRead();
            ShowPendingInFocusRow();
        } else
            RecordsetToCurrent();
        return false;
    }
    if (!wasEmpty) {
        if (!editing) {
            ReadPage(cursor.LastPos() + 1 - row);
            RecordsetToCurrent();
        } else {
            cursor.Become(edit->key);
            ShowPageAround();
        }
    }
    // Still editing the row: its edit goes on from the row as now written.
    if (editing) {
        OpenRowEdit();
        rowReadBack = edit && edit->asRead;
    } else
        DiscardTyped();
    return true;
}

// ---------------------------------------------------------------- text access

std::string CTableGrid::GetColumnText(int column, bool storedOnly)
{
    if (storedOnly && cursor.LastPos() == -1) return {};
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= GridColumnSettings::MaxColumns) return {};
    const bool visible = column >= page.firstColumn && column < page.firstColumn + geom.visibleColumns &&
                         column < geom.columnCount;
    if (!visible) {
        std::string text = storedOnly ? std::string("NULL") : PendingValue(column);
        if (text == "NULL" && !InAddMode() && cursor.LastPos() != -1 &&
            column < int(recordset->GetFieldCount()))
            text = StoredText(column);
        return text == "NULL" ? std::string() : text;
    }
    const GridCellState* cell = CellAt(page.focusRow, column - page.firstColumn);
    const std::string text = cell ? FromQ(CellText(*cell)) : std::string();
    return text == "NULL" ? std::string() : text;
}

std::string CTableGrid::GetFieldText(int column, bool anyColumn, bool convertDates)
{
    if (column < 0) column = FocusAbsoluteColumn();
    if (column >= GridColumnSettings::MaxColumns) return {};
    if (!anyColumn && !settings->IsLink(column)) return {};
    if (cursor.LastPos() == -1 || column >= int(recordset->GetFieldCount())) return {};
    try {
        if (recordset->IsBOF() || recordset->IsEOF()) return {};
        if (IsMaskedColumn(column)) return StoredText(column);
        const std::string text = VariantToText(recordset->GetFieldValue(column));
        if (column >= geom.columnCount) return text == "NULL" ? std::string() : text;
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
    if (column < 0 || column >= geom.columnCount) return;
    const std::string text = NormalizeCurrency(textIn, columns[size_t(column)]);
    const bool visible = column >= page.firstColumn && column < page.firstColumn + geom.visibleColumns;
    if (!visible) {
        Commit(column, text);
        return;
    }
    const int j = column - page.firstColumn;
    GridCellState* cell = CellAt(page.focusRow, j);
    if (!cell) return;
    ShowCellText(*cell, ToQ(text));
    // Set into the focus cell, the text counts as typed there: refused, it
    // stays in the cell to be committed again, as the user's own would.
    if (j == page.focusColumn && IsEditing()) {
        MarkFocusTyped();
        CommitCell(page.focusRow, j);
    } else
        CommitShownText(page.focusRow, j, true);
}

void CTableGrid::PutColumnText(const std::string& text, int column)
{
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= geom.columnCount) return;
    const bool visible = column >= page.firstColumn && column < page.firstColumn + geom.visibleColumns;
    if (visible)
        if (GridCellState* cell = CellAt(page.focusRow, column - page.firstColumn))
            ShowCellText(*cell, ToQ(text));
    Commit(column, text);
}

void CTableGrid::PutDefaultText(const std::string& text, int column)
{
    if (!InAddMode()) return;
    if (column == -1) column = FocusAbsoluteColumn();
    if (column < 0 || column >= geom.columnCount) return;
    PutColumnText(text, column);
    Commit(column, text, true);
}
