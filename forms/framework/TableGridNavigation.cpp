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

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

// ---------------------------------------------------------------- navigation

void CTableGrid::SetFocusCell(int row, int column, bool giveKeyboardFocus)
{
    row = std::clamp(row, 0, std::max(0, int(cells.size()) - 1));
    column = std::clamp(column, 0, std::max(0, geom.visibleColumns - 1));
    GridCellState* cell = CellAt(row, column);
    // Typing not committed is the focus cell's alone: the cell it was typed
    // in keeps the text, and no other cell takes the mark.
    if (row != page.focusRow || column != page.focusColumn) DropTyping();
    // The edit is laid over its new cell highlighted before the cell it
    // leaves is not: it keeps the highlight's colours all along.
    CGridCell* edit = nullptr;
    if (cell) {
        cell->current = true;
        cell->selected = true;
        edit = PlaceEdit(*cell);
        edit->SetSelected(true);
    }
    // The flag, not page.focusRow, is what later steps find the focus cell by
    // (GetFocusCell): a second cell left current would take the next edit.
    for (auto& cellRow : cells)
        for (GridCellState& other : cellRow)
            if (&other != cell && (other.current || other.selected)) {
                other.current = false;
                SelectCell(other, false);
            }
    const bool rowChanged = row != page.focusRow;
    page.focusRow = row;
    page.focusColumn = column;
    if (!edit) return;
    if (giveKeyboardFocus) edit->setFocus(Qt::OtherFocusReason);
    if (rowChanged) MarkRow(row);
}

void CTableGrid::GetFocusCell()
{
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t j = 0; j < cells[r].size(); ++j)
            if (cells[r][j].current) {
                page.focusRow = int(r);
                page.focusColumn = int(j);
                return;
            }
    SetFocusCell(0, 0);
    MarkRow(0);
}

void CTableGrid::RestoreFocusCell()
{
    GetFocusCell();
    if (GridCellState* cell = CellAt(page.focusRow, page.focusColumn)) {
        CGridCell* edit = PlaceEdit(*cell);
        edit->SetSelected(true);
        edit->setFocus(Qt::OtherFocusReason);
    }
}

void CTableGrid::FocusColumn(int n)
{
    if (cells.empty()) return;
    if (n >= 0) {
        int j = n;
        if (n > geom.lastVisibleColumn) {
            // A column behind the ones shown is scrolled into view, as the
            // cursor keys would bring it.
            const auto outOfView = [&] {
                return n < page.firstColumn || n >= page.firstColumn + geom.visibleColumns;
            };
            if (geom.columnsScroll && n < geom.columnCount && outOfView() &&
                CommitCell(page.focusRow, page.focusColumn)) {
                for (int step = 0; step < GridColumnSettings::MaxColumns && outOfView(); ++step) {
                    const ColumnView view = CurrentColumnView();
                    const ColumnMove move = n < page.firstColumn ? PlanMoveLeft(view, ColumnMoveKind::Step)
                                                                 : PlanMoveRight(view, ColumnMoveKind::Step);
                    if (move.recordStep != 0) break;
                    ApplyColumnMove(move);
                }
                UpdateColumnScrollPos();
            }
            if (outOfView()) return;
            j = n - page.firstColumn;
        }
        SetFocusCell(page.focusRow, j);
    }
    TakeKeyboard();
}

bool CTableGrid::CommitAndSave()
{
    if (!CommitFocusCell()) return false;
    rowReadBack = false;
    if (!SaveRow(page.focusRow, false)) {
        RestoreFocusCell();
        return false;
    }
    // A row just written was read again by its key as its edit went on:
    // found, it stands and the recordset is on it.
    if (rowReadBack && InEditMode()) return true;
    return EditedRowStands();
}

bool CTableGrid::EditedRowStands()
{
    if (!InEditMode()) return true;
    const std::optional<COleVariant> key = edit->key;
    if (!key) return true;
    try {
        recordset->SetBookmark(*key);
        return true;
    } catch (const CDaoException& e) {
        if (e.ErrorCode() != daoErrRecordDeleted) return true;
        // An edit begun on a row another user deleted since, nothing typed
        // yet: it ends here, and no other row takes it.
        NoteCurrentGone();
        saveFailed = true;
        NotifyPosition(GridRowNotice::Moved);
        ShowError(e);
        CloseEdit();
        ShowListAsItStands();
        UpdateStatusText();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::Cancel);
        return false;
    }
}

bool CTableGrid::PromptLeavingAddMode()
{
    return !InAddMode() || (EndEditPrompt(true) && cursor.LastPos() != -1);
}

void CTableGrid::EndRecordStep(bool moved)
{
    TrackFocusRow();
    NotifyPosition(GridRowNotice::Moved);
    if (moved) UpdateScrollPos();
}

void CTableGrid::EndStep(const StepEnd& end)
{
    SetFocusCell(end.row, end.column);
    TrackFocusRow();
    if (end.mark) MarkRow(page.focusRow);
    const bool rowNotice = end.rowNotice != GridRowNotice::None;
    if (rowNotice && end.rowNoticeFirst) NotifyPosition(end.rowNotice);
    if (end.recordBar) UpdateScrollPos();
    if (end.columnBar) UpdateColumnScrollPos();
    if (end.statusLine) UpdateStatusText();
    if (end.hintLine) UpdateRuleHint();
    if (end.columnNotice != GridColumnNotice::None) NotifyColumn(end.columnNotice);
    if (rowNotice && !end.rowNoticeFirst) NotifyPosition(end.rowNotice);
}

std::optional<COleVariant> CTableGrid::StepRecordset(int direction)
{
    try {
        direction < 0 ? recordset->MovePrev() : recordset->MoveNext();
    } catch (const CDaoException& e) {
        ShowError(e);
    }
    return CurrentRowKey(recordset);
}

void CTableGrid::StepRow(int direction)
{
    std::optional<COleVariant> landed;
    if (cursor.Gone() && direction > 0) {
        // The row that followed the gone one is the first step down: it
        // takes the gone row's place in the focus row.
        cursor.GoOnToFollower();
        ShowPageAround();
        return;
    }
    if (cursor.Gone()) {
        // A step up goes to the row before it (the list's last after the last).
        try {
            if (cursor.Follower()) {
                recordset->SetBookmark(*cursor.Follower());
                landed = StepRecordset(-1);
            } else if (!(recordset->IsBOF() && recordset->IsEOF())) {
                recordset->MoveLast();
                landed = CurrentRowKey(recordset);
            }
        } catch (const CDaoException&) {
        }
    } else
        landed = StepRecordset(direction);
    // A record the list read a moment ago may have gone since: it is passed
    // over as the step goes on (each one leaves the list: this ends).
    while (landed && !RowStands(*landed)) {
        landed.reset();
        try {
            if (!recordset->IsDeleted()) break;
            direction < 0 ? recordset->MovePrev() : recordset->MoveNext();
            landed = CurrentRowKey(recordset);
        } catch (const CDaoException&) {
        }
    }
    if (!landed) {
        // The rows past the current one are all gone: it stays the current
        // row, the page showing the list as it now stands.
        ShowPageAround();
        return;
    }
    cursor.Become(landed);
    const int row = page.focusRow + direction;
    if (row >= 0 && row <= geom.lastVisibleRow && row < int(page.rowKeys.size()) &&
        page.rowKeys[size_t(row)] == landed) {
        SetFocusCell(row, page.focusColumn);
        RecordsetToCurrent();
        return;
    }
    // Off the page's edge, or rows passed over: the page is read around the
    // row come to, in the neighbouring row (the edge row off the page).
    if (row >= 0 && row <= geom.lastVisibleRow) SetFocusCell(row, page.focusColumn);
    ShowPageAround();
}

void CTableGrid::MovePrev()
{
    SettleLastPos(CurrentPos());
    if (cells.empty() || !PromptLeavingAddMode() || !CommitAndSave()) return;
    CurrentRowStands();
    const bool moved = CurrentPlace() > 0;
    if (moved) StepRow(-1);
    EndRecordStep(moved);
}

void CTableGrid::MoveNext()
{
    SettleLastPos(CurrentPos() + geom.visibleRows + 1);
    if (cells.empty()) return;
    if (InAddMode()) {
        AddNewRow(false);
        return;
    }
    if (!CommitAndSave()) return;
    CurrentRowStands();
    const bool moved = cursor.LastPos() >= 0 &&
                       (cursor.Gone() ? cursor.Follower().has_value() : CurrentPlace() < cursor.LastPos());
    if (moved) StepRow(+1);
    EndRecordStep(moved);
}

void CTableGrid::Navigate(int navigatorCommand)
{
    SettleLastPos(CurrentPos());
    switch (navigatorCommand) {
    case NavigatorCommand::First:
        MoveFirst();
        break;
    case NavigatorCommand::Next:
        MoveNext();
        break;
    case NavigatorCommand::Prev:
        MovePrev();
        break;
    case NavigatorCommand::Last:
        MoveLast();
        break;
    default:
        break;
    }
}

void CTableGrid::MoveFirst()
{
    SettleLastPos(geom.visibleRows);
    if (cells.empty() || !PromptLeavingAddMode() || !CommitAndSave()) return;
    CurrentRowStands();
    const bool moved = cursor.LastPos() >= 0 && (cursor.Gone() || CurrentPlace() != 0 || page.focusRow != 0);
    if (moved) {
        SetFocusCell(0, page.focusColumn);
        ShowPlace(0, 0);
    }
    EndRecordStep(moved);
}

void CTableGrid::MoveLast()
{
    if (!SettleLastPos()) return;
    if (cells.empty() || InAddMode() || !CommitAndSave()) return;
    CurrentRowStands();
    const bool moved = cursor.LastPos() >= 0 && (cursor.Gone() || CurrentPlace() != cursor.LastPos());
    if (moved) {
        const int row = cursor.LastPos() <= geom.lastVisibleRow ? int(cursor.LastPos()) : geom.lastVisibleRow;
        SetFocusCell(row, page.focusColumn);
        ShowPlace(cursor.LastPos(), row);
    }
    EndRecordStep(moved);
}

void CTableGrid::PageUp()
{
    if (geom.oneRowLayout) {
        MovePrev();
        return;
    }
    if (!PromptLeavingAddMode() || !CommitAndSave()) return;
    CurrentRowStands();
    const bool moved = CurrentPlace() > 0;
    if (moved) {
        // The page ends with the row stepped from (a gone one's follower),
        // the focus on its first row.
        cursor.GoOnToFollower();
        const int row = cursor.Key() && !cursor.Gone() ? ShowAround(*cursor.Key(), geom.lastVisibleRow) : -1;
        SetFocusCell(0, page.focusColumn);
        if (row >= 0)
            TakeShownRow(0);
        else
            ShowPlace(std::max(0L, std::min(CurrentPlace(), cursor.LastPos()) - geom.lastVisibleRow), 0);
    }
    EndRecordStep(moved);
}

void CTableGrid::PageDown()
{
    if (geom.oneRowLayout || InAddMode()) {
        MoveNext();
        return;
    }
    if (!CommitAndSave()) return;
    CurrentRowStands();
    const bool moved = cursor.LastPos() >= 0 &&
                       (cursor.Gone() ? cursor.Follower().has_value() : CurrentPlace() < cursor.LastPos());
    if (moved && cursor.LastPos() <= geom.lastVisibleRow) {
        SetFocusCell(int(cursor.LastPos()), page.focusColumn);
        ShowPlace(cursor.LastPos(), int(cursor.LastPos()));
    } else if (moved) {
        // The page starts with the row stepped from, the focus as far below
        // it as the page and the list go. Where that row is gone, the row
        // that followed it is the first step down: the page starts before it.
        int row = -1;
        if (!cursor.Gone() && cursor.Key()) row = ShowAround(*cursor.Key(), 0);
        if (row < 0) ShowPlace(std::max(0L, CurrentPlace() - 1), 0);
        int last = 0;
        while (last < geom.lastVisibleRow && last + 1 < int(page.rowKeys.size()) &&
               page.rowKeys[size_t(last + 1)])
            ++last;
        SetFocusCell(last, page.focusColumn);
        TakeShownRow(last);
    }
    EndRecordStep(moved);
}

void CTableGrid::ApplyColumnMove(const ColumnMove& move)
{
    if (move.firstColumn != page.firstColumn) {
        page.ShiftColumns(move.firstColumn);
        RefreshColumns(move.focusColumn);
    } else
        SetFocusCell(page.focusRow, move.focusColumn);
}

ColumnView CTableGrid::CurrentColumnView() const
{
    return ColumnView{page.firstColumn,    page.focusColumn,    geom.columnCount,
                      geom.visibleColumns, geom.columnsPerView, geom.columnsScroll};
}

bool CTableGrid::CommitFocusCell()
{
    if (CommitCell(page.focusRow, page.focusColumn)) return true;
    RestoreFocusCell();
    return false;
}

void CTableGrid::MoveSideways(int direction, ColumnMoveKind kind)
{
    if (cells.empty() || !CommitFocusCell()) return;
    thumbTracking = kind == ColumnMoveKind::Thumb;
    const ColumnView view = CurrentColumnView();
    const ColumnMove move = direction < 0 ? PlanMoveLeft(view, kind) : PlanMoveRight(view, kind);
    // Past the row's end the step goes on to the neighbouring record.
    const bool recordStep = direction < 0 ? move.recordStep < 0 : move.recordStep > 0;
    const auto stepRecord = [this, direction] { direction < 0 ? MovePrev() : MoveNext(); };
    if (recordStep && InAddMode()) {
        stepRecord();
        return;
    }
    ApplyColumnMove(move);
    UpdateColumnScrollPos();
    if (recordStep) stepRecord();
}

void CTableGrid::JumpRowEnd(bool toEnd)
{
    if (!CommitFocusCell()) return;
    SetFocusCell(page.focusRow, toEnd ? geom.lastVisibleColumn : 0);
    UpdateColumnScrollPos();
}

void CTableGrid::RefreshColumns(int newFocusColumn)
{
    MarkEditableCells();
    for (size_t r = 0; r < cells.size(); ++r)
        for (int j = 0; j < geom.visibleColumns; ++j) {
            const int c = page.firstColumn + j;
            ApplyMask(cells[r][size_t(j)], c);
        }
    ShowHeaderTexts();
    if (newFocusColumn >= 0) SetFocusCell(page.focusRow, newFocusColumn);
    ShowPageAround();
    ShowPendingInFocusRow();
    LayoutCells();
}

void CTableGrid::MarkEditableCells()
{
    for (auto& row : cells)
        for (int j = 0; j < geom.visibleColumns && j < int(row.size()); ++j)
            row[size_t(j)].editable = settings->IsEditable(page.firstColumn + j);
}

void CTableGrid::ShowHeaderTexts()
{
    for (int j = 0; j < geom.visibleColumns && j < int(headerLabels.size()); ++j)
        headerLabels[size_t(j)]->SetText(HeaderText(page.firstColumn + j));
}

void CTableGrid::ScrollBackToFirstColumn()
{
    if (geom.oneRowLayout || !geom.columnsScroll || page.firstColumn == 0) return;
    page.ShiftColumns(0);
    RefreshColumns(-1);
}

void CTableGrid::LayoutCells()
{
    if (geom.oneRowLayout || page.firstColumn == page.previousFirstColumn) return;
    drawingEnabled = false;
    const std::vector<int> widths = VisibleWidths();
    geom.lastColumnStretch = LastColumnStretch(geom.size, widths);
    const GridLayout layout = LayOutGrid(Shape(), geom.size, widths, geom.lastColumnStretch);
    for (size_t j = 0; j < headerLabels.size() && j < layout.headers.size(); ++j) {
        const GridRect& r = layout.headers[j];
        headerLabels[j]->setGeometry(r.x, r.y, r.width, r.height);
    }
    for (size_t row = 0; row < cells.size(); ++row)
        for (size_t j = 0; j < cells[row].size() && j < layout.cells[row].size(); ++j) {
            const GridRect& r = layout.cells[row][j];
            GridCellState& cell = cells[row][j];
            cell.rect = QRect(r.x, r.y, r.width, r.height);
            if (cell.edit) cell.edit->setGeometry(cell.rect);
        }
    drawingEnabled = true;
    update();
}

LRESULT CTableGrid::OnCellKey(int key)
{
    if (!geom.oneRowLayout) {
        switch (key) {
        case GridKey::PageUp:
            PageUp();
            break;
        case GridKey::PageDown:
            PageDown();
            break;
        case GridKey::Left:
            MoveSideways(-1);
            break;
        case GridKey::Up:
            MovePrev();
            break;
        case GridKey::Right:
            MoveSideways(1);
            break;
        case GridKey::Down:
            MoveNext();
            break;
        default:
            return 0;
        }
    } else {
        switch (key) {
        case GridKey::PageUp:
            if (geom.columnsScroll)
                MoveSideways(-1, ColumnMoveKind::Page);
            else
                JumpRowEnd(false);
            break;
        case GridKey::PageDown:
            if (geom.columnsScroll)
                MoveSideways(1, ColumnMoveKind::Page);
            else
                JumpRowEnd(true);
            break;
        case GridKey::Left:
            if (!readOnly) MovePrev();
            break;
        case GridKey::Up:
            MoveSideways(-1);
            break;
        case GridKey::Right:
            if (!readOnly) MoveNext();
            break;
        case GridKey::Down:
            MoveSideways(1);
            break;
        default:
            return 0;
        }
    }
    UpdateRuleHint();
    NotifyColumn(GridColumnNotice::FocusColumn);
    return 0;
}

LRESULT CTableGrid::OnCellClick(int r, int c)
{
    GetFocusCell();
    const int fr = page.focusRow;
    const int fc = page.focusColumn;
    if (InAddMode()) {
        if (r > fr) {
            AddNewRow(false);
            return 1;
        }
    } else if (cursor.LastPos() < 0 || r >= int(page.rowKeys.size()) || !page.rowKeys[size_t(r)])
        return 1;
    if (r == fr && c == fc) {
        if (GridCellState* cell = CellAt(r, c)) SelectCell(*cell, false);
        NotifyColumn(GridColumnNotice::FocusColumn);
        return 0;
    }
    if (!CommitFocusCell()) return 1;
    if (r == fr) {
        SetFocusCell(r, c, false);
        UpdateColumnScrollPos();
        UpdateRuleHint();
        NotifyColumn(GridColumnNotice::FocusColumn);
        return 0;
    }
    if (InAddMode()) {
        if (cursor.LastPos() != -1) EndEditPrompt(true);
        return 1;
    }
    if (!SaveRow(fr, false)) {
        RestoreFocusCell();
        return 1;
    }
    if (!EditedRowStands()) return 1;
    // The row pressed is the one shown there, wherever the list now has it;
    // gone, the row that followed it takes its place.
    const COleVariant pressed = *page.rowKeys[size_t(r)];
    cursor.Become(pressed);
    CurrentRowStands();
    EndStep({.row = r, .column = c, .rowNoticeFirst = true});
    return 1;
}

void CTableGrid::ResetToFirst(bool toFirstColumn, bool takeKeyboard)
{
    if (!recordset || cells.empty()) return;
    const bool reset = toFirstColumn || IsEditing();
    cursor.Become(std::nullopt);
    EstimateLastPos();
    if (InAddMode() && cursor.LastPos() != -1) {
        // The list has rows again: its automatic new row goes.
        CloseEdit();
    }
    if (reset && page.firstColumn != 0) page.ShiftColumns(0);
    const int column = reset ? 0 : page.focusColumn;
    MarkEditableCells();
    if (cursor.LastPos() == -1)
        ClearRows(0);
    else {
        ReadPage(0);
        FitToRecordCount();
        TakeShownRow(0);
    }
    // A list read again because the user moved in another list of the form
    // (a master row, a pick list following its row) leaves the keyboard in
    // the list the user is in, whatever its owner asked.
    const auto* typingIn = qobject_cast<const CGridCell*>(QApplication::focusWidget());
    const bool keyboardElsewhere =
        typingIn && typingIn->parentWidget() != this && typingIn->window() == window();
    SetFocusCell(0, column, takeKeyboard && !keyboardElsewhere);
    MarkRow(0);
    UpdateScrollRange();
    if (geom.oneRowLayout)
        UpdateColumnScrollPos();
    else
        UpdateScrollPos();
    ShowHeaderTexts();
    if (reset) LayoutCells();
    TrackFocusRow();
    UpdateStatusText();
    NotifyPosition(GridRowNotice::Moved);
}

void CTableGrid::GoToRecord(long position)
{
    SettleLastPos(position + geom.visibleRows);
    if (!recordset || cells.empty() || cursor.LastPos() < 0) return;
    const long place = std::clamp(position, 0L, cursor.LastPos());
    // The record at that place now is the one shown, found by its key
    // however the page read drops the rows other users deleted before it.
    std::optional<COleVariant> key;
    try {
        recordset->SetAbsolutePosition(place);
        key = CurrentRowKey(recordset);
    } catch (const CDaoException&) {
    }
    if (key) {
        cursor.Become(key);
        ShowPageAround();
    } else
        ShowPlace(place, page.focusRow);
    EndGoTo();
}

bool CTableGrid::GoToRow(const COleVariant& key)
{
    if (recordset) {
        const std::optional<long> at = PlaceOf(key);
        if (!SettleLastPos(at ? *at + geom.visibleRows : AnyReach)) return false;
    }
    if (!recordset || cells.empty() || cursor.LastPos() < 0 || !RowStands(key)) return false;
    cursor.Become(key);
    ShowPageAround();
    EndGoTo();
    return true;
}

void CTableGrid::EndGoTo()
{
    EndStep({.row = page.focusRow,
             .column = page.focusColumn,
             .columnBar = false,
             .hintLine = false,
             .columnNotice = GridColumnNotice::None,
             .rowNoticeFirst = true});
}
