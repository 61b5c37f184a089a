/*
 * Extends the record form view with pick lists laid out below the form's grid, together with their
 * own sort and search buttons, a hint and a status box. CreateFormWindows opens each list and
 * creates its grids, and grid messages then choose what shows. While a linked column of the row is
 * being edited, that column's full list shows, and a column notify from it copies the picked row
 * into the form's row. Otherwise the one-row grid of OneColumnList shows the parent of the current
 * row, refreshed as the user moves. Shared state ties this together: PickMode (the list being
 * picked from, -1 for none), OneColumnShown and PickListActive. Before a row is written, each
 * picked parent is looked up again, and the write is refused if it is gone.
 */
#include "forms/framework/PickListFormView.h"

#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ListSortSearch.h"
#include "forms/framework/MasterRowKey.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/framework/UserMessageBox.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {

// Text, memo and long binary types vary in size; every other type counts as fixed, which chooses
// the placeholder value in OneColumnRestriction.
bool IsFixedSizeType(int daoType)
{
    return daoType != dbText && daoType != dbMemo && daoType != dbLongBinary;
}

} // namespace

CPickListFormView::CPickListFormView(RecordViewLayout layout, PickListFormLayout pickLayoutIn)
    : CRecordFormView(std::move(layout)), pickLayout(std::move(pickLayoutIn))
{
    // OneColumnList becomes the first list in layout order that has a one-row grid, or stays -1
    // when none does.
    for (const auto& setup : pickLayout.lists) {
        if (OneColumnList == -1 && setup.oneColumnGridId != 0)
            OneColumnList = static_cast<int>(PickLists.size());
        PickLists.emplace_back(setup);
    }
}

CPickListFormView::~CPickListFormView()
{
    // The form's own grid saves a pending row as the view goes; the lists
    // then go before the pattern's members.
    OnDestroy();
    CloseRecordsetQuietly(ParentPrintRecordset.get());
}

bool CPickListFormView::PickListsReady() const
{
    // A list whose Open failed gets no grids, so a single failure keeps every pick behaviour that
    // checks this off.
    if (!Grid) return false;
    for (const auto& list : PickLists)
        if (!list.ListGrid) return false;
    return true;
}

int CPickListFormView::ListInUse() const
{
    // Returns the list being picked from, else the one-row list, else list 0.
    if (PickMode >= 0) return PickMode;
    return OneColumnList >= 0 ? OneColumnList : 0;
}

// --- creation ---

void CPickListFormView::AdjustColumnSettings()
{
    // Any form column linked to any list's table is made read-only.
    auto* doc = GetFormDocument();
    if (!doc) return;
    // The columns a pick list fills are taken from the picked row, not typed.
    for (int c = 0; c < ColumnCount && c < GridColumnSettings::MaxColumns; ++c)
        for (const auto& list : PickLists)
            if (doc->LinkMap.At(c, list.Setup().linkIndex) != -1) ColumnSettings.SetEditable(c, false);
}

void CPickListFormView::CreateFormWindows()
{
    auto* doc = GetFormDocument();
    if (!doc || !Grid) return;
    // GridBottom is the y just below the form grid; the lists, buttons, hint and status are all
    // placed relative to it.
    GridBottom = GridY + Grid->GridHeight();
    const QPoint at(pickLayout.listAt.x(), GridBottom + pickLayout.listAt.y());
    for (auto& list : PickLists) {
        try {
            list.Open(*doc);
            list.Prepare(doc->LinkMap, ColumnCount);
        } catch (const CDaoException& e) {
            DaoErrorBox(e);
            continue;
        }
        list.CreateGrids(this, at);
    }
    const auto makeButton = [this](const RecordViewLayout::Button& b) {
        // Button rectangles come from the layout, shifted down by GridBottom.
        const QRect rect(b.rect.left(), b.rect.top() + GridBottom, b.rect.width(), b.rect.height());
        auto* button =
            new CTwoStateButton(this, static_cast<int>(b.id), rect, b.normalBitmap, b.grayedBitmap);
        button->show();
        return button;
    };
    PickListSortButton = makeButton(pickLayout.sortButton);
    PickListSearchButton = makeButton(pickLayout.searchButton);
}

void CPickListFormView::OnInitialUpdate()
{
    CRecordFormView::OnInitialUpdate();
    if (!PickListsReady()) return;
    // Starts in browse state, with the one-row list shown and read, and the keyboard in the form
    // grid's first column.
    ShowPickListForColumn(-1);
    RefreshPickList(OneColumnList, true);
    ActivateGrid(FormGrid, true);
}

// --- messages ---

bool CPickListFormView::IsListGrid(int gridId, int* list) const
{
    for (std::size_t i = 0; i < PickLists.size(); ++i) {
        const auto& setup = PickLists[i].Setup();
        // A one-row id of 0 never matches, since it means there is no such grid.
        if (gridId == setup.listGridId || (setup.oneColumnGridId != 0 && gridId == setup.oneColumnGridId)) {
            if (list) *list = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

LRESULT CPickListFormView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The buttons' ids arrive as messages; msg != 0 keeps an unset id of 0 from matching.
    if (msg == pickLayout.sortButton.id && msg != 0) {
        SortOrSearchPickList(ListChoice::Sort);
        return 0;
    }
    if (msg == pickLayout.searchButton.id && msg != 0) {
        SortOrSearchPickList(ListChoice::Search);
        return 0;
    }
    switch (msg) {
    case WM_GRID_COLUMNNOTIFY:
        OnGridColumnNotify(static_cast<int>(wParam), lParam);
        return 0;
    case WM_PICKED_ROW_GONE:
        // The list no longer offers the row another user deleted.
        if (static_cast<int>(wParam) == Layout().gridId && PickListsReady()) {
            RefreshPickList(static_cast<int>(lParam), false);
            ActivateGrid(ActiveGrid, false);
        }
        return 0;
    case WM_GRID_CLICKED:
        OnGridClicked(static_cast<int>(wParam));
        return 0;
    case WM_GRID_STATECHANGED:
        // State changes of any grid other than the form's stop here and are not passed to the base
        // view.
        if (static_cast<int>(wParam) != Layout().gridId) {
            if (IsListGrid(static_cast<int>(wParam), nullptr) && PickListsReady()) {
                UpdatePickButtons();
                DrawSearchSortStatus();
                DrawPickListStatus();
                ResizeNoteArmed = true;
            }
            return 0;
        }
        break;
    default:
        break;
    }
    return CRecordFormView::onMessage(msg, wParam, lParam);
}

void CPickListFormView::OnGridColumnNotify(int gridId, LPARAM lParam)
{
    if (!PickListsReady()) return;
    int list = -1;
    if (IsListGrid(gridId, &list)) {
        // The one-row grid only shows; a pick comes from a full list.
        if (gridId == PickLists[list].Setup().listGridId) AddPickedRow(list);
        return;
    }
    if (gridId != Layout().gridId) return;
    // The lParam equal to the GridCancelText pointer marks a cancel: the lists go back to browse
    // state, and GridCancelSeen tells OnCancelEdits that the reread below has already run.
    if (lParam == reinterpret_cast<LPARAM>(GridCancelText)) {
        ShowPickListForColumn(-1);
        GridCancelSeen = true;
    } else if (Grid->IsEditing()) {
        // Otherwise, lParam is the column the user entered while editing.
        ShowPickListForColumn(static_cast<int>(lParam));
    }
    if (!OneColumnShown) return;
    // A modified row is reread from the key it now holds; otherwise ShowCurrentParent may use the
    // lookup cache.
    if (Grid->IsEditing() && Grid->IsRowModified())
        SyncPickKey();
    else
        ShowCurrentParent();
}

void CPickListFormView::OnGridClicked(int gridId)
{
    // Records which kind of grid was clicked last; ActivateGrid uses it when it returns to the
    // active grid.
    if (IsListGrid(gridId, nullptr))
        PickListActive = true;
    else if (gridId == Layout().gridId)
        PickListActive = false;
}

// --- choosing and picking ---

int CPickListFormView::PickListLinkedColumn(int list) const
{
    auto* doc = GetFormDocument();
    if (!doc || list < 0 || list >= static_cast<int>(PickLists.size())) return -1;
    const int table = PickLists[list].Setup().linkIndex;
    // Returns the first form column linked to the list's table; if columns 2 and 3 link, it
    // returns 2.
    for (int c = 0; c < ::LinkMap::Columns; ++c)
        if (doc->LinkMap.At(c, table) != -1) return c;
    return -1;
}

int CPickListFormView::PickListForColumn(int column) const
{
    if (column < 0 || !Grid) return -1;
    for (std::size_t i = 0; i < PickLists.size(); ++i) {
        const int k = PickListLinkedColumn(static_cast<int>(i));
        if (k == -1) continue;
        // Column k chooses the list; with secondColumnChooses, so does k+1, when GetLinkColumn is
        // nonzero for that column and the next.
        if (column == k) return static_cast<int>(i);
        if (PickLists[i].Setup().secondColumnChooses && column == k + 1 && Grid->GetLinkColumn(column) != 0 &&
            Grid->GetLinkColumn(column + 1) != 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CPickListFormView::ShowPickListForColumn(int column)
{
    if (!PickListsReady()) return;
    // PickMode becomes -1 when the column chooses no list.
    PickMode = PickListForColumn(column);
    const bool editing = Grid->IsEditing();
    // Editing a linked column shows only that column's full list, read with no restriction.
    if (editing && PickMode != -1) {
        OneColumnShown = false;
        for (std::size_t i = 0; i < PickLists.size(); ++i)
            if (static_cast<int>(i) == PickMode)
                PickLists[i].Show(false);
            else
                PickLists[i].Hide();
        RefreshPickList(PickMode, false);
    } else if (!editing || !OneColumnShown) {
        for (std::size_t i = 0; i < PickLists.size(); ++i)
            if (static_cast<int>(i) == OneColumnList)
                PickLists[i].Show(true);
            else
                PickLists[i].Hide();
        OneColumnShown = OneColumnList != -1;
    }
    // The keyboard always goes back to the form grid.
    ActivateGrid(FormGrid, false);
    UpdatePickButtons();
    DrawPickHint();
    DrawPickListStatus();
}

void CPickListFormView::AddPickedRow(int list)
{
    if (!PickListsReady() || list < 0 || list >= static_cast<int>(PickLists.size())) return;
    auto& pick = PickLists[list];
    if (!pick.HasRows()) {
        // Nothing to pick: the pick is refused and what the user has typed
        // into the row stays there.
        ShowWarning(pick.Setup().emptyPickText, UserMessage::Icon::Exclamation);
        ActivateGrid(FormGrid, false);
        return;
    }
    auto* doc = GetFormDocument();
    // The row is copied only while the form's row is being edited and GetLinkColumn(-1) is not -1;
    // either way the keyboard returns to the form.
    if (doc && Grid->IsEditing() && Grid->GetLinkColumn(-1) != -1) {
        CopyPickedRow(*Grid, *pick.ListGrid, doc->LinkMap, pick.Setup().linkIndex, ColumnCount);
        OnRowPicked(list);
    }
    ActivateGrid(FormGrid, false);
}

void CPickListFormView::OnRowPicked(int list)
{
    auto* doc = GetFormDocument();
    auto& pick = PickLists[list];
    const int k = PickListLinkedColumn(list);
    for (int i = 0; i < static_cast<int>(pick.PickedKey.size()); ++i) {
        // Each key column k+i reads the list's text of the list column it is paired with; an
        // unpaired column gets an empty key.
        const int source = k == -1 ? -1 : doc->LinkMap.At(k + i, pick.Setup().linkIndex);
        std::string value = source == -1 ? std::string() : pick.ListGrid->GetFieldText(source, true);
        // A pick the form refused (the key of a used row) put the row's own
        // value back: it leaves no picked key to show below.
        if (!value.empty() && Grid->GetColumnText(k + i) != value) value.clear();
        pick.PickedKey[i] = value;
    }
}

std::vector<std::string> CPickListFormView::PickKeyValues()
{
    std::vector<std::string> values;
    // With no one-row list or no form grid, the result is empty.
    if (OneColumnList == -1 || !Grid) return values;
    const auto& pick = PickLists[OneColumnList];
    const int k = PickListLinkedColumn(OneColumnList);
    if (k == -1) return values;
    for (int i = 0; i < pick.Setup().keyColumns; ++i) {
        const int column = k + i;
        std::string value;
        // In browse state the stored field text is used; while editing a link column, the picked
        // key is used, or else the typed text in edit mode; any other case gives an empty value.
        if (!Grid->IsEditing()) {
            value = Grid->GetFieldText(column, true, false);
        } else if (Grid->GetLinkColumn(column) != -1) {
            const std::string& picked = pick.PickedKey[static_cast<std::size_t>(i)];
            if (!picked.empty())
                value = picked;
            else if (Grid->InEditMode())
                value = Grid->GetColumnText(column);
        }
        values.push_back(value);
    }
    return values;
}

std::string CPickListFormView::OneColumnRestriction()
{
    auto* doc = GetFormDocument();
    if (!doc || OneColumnList == -1) return {};
    const auto& pick = PickLists[OneColumnList];
    const int k = PickListLinkedColumn(OneColumnList);
    if (k == -1) return {};
    const auto values = PickKeyValues();
    // noRow means the grid has no rows and nothing is being edited.
    const bool noRow = Grid->LastPos() == -1 && !Grid->IsEditing();
    std::string terms;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int column = k + static_cast<int>(i);
        const int source = doc->LinkMap.At(column, pick.Setup().linkIndex);
        // Key columns whose list column lies outside the criteria slots are left out of the
        // restriction.
        if (source < 0 || source >= ColumnCriteria::Slots) continue;
        const int type = Criteria.types[static_cast<std::size_t>(column)];
        std::string value = values[i];
        // Without a current row the first key column is compared with a value no key has.
        if (noRow) value = IsFixedSizeType(type) ? "0" : " ";
        try {
            terms +=
                (terms.empty() ? "" : "And ") +
                BuildLinkFilter(pick.Criteria.columnNames[static_cast<std::size_t>(source)], value, type);
        } catch (const std::invalid_argument&) {
            // A column name that cannot be carried gives an empty restriction.
            return {};
        }
        // With no row, only the first key column is compared, with "0" for a fixed-size key or " "
        // for a text key.
        if (noRow) break;
    }
    return terms;
}

bool CPickListFormView::RefreshPickList(int list, bool toFirstColumn, QWidget* askedBy)
{
    auto* doc = GetFormDocument();
    // With nothing to read, the result is true, which is not a failure.
    if (!doc || list < 0 || list >= static_cast<int>(PickLists.size()) || !PickLists[list].ListGrid)
        return true;
    // Only the one-row list is restricted, and only while it is shown; full lists are read whole.
    const bool oneRow = OneColumnShown && list == OneColumnList;
    const bool refreshed = PickLists[list].Refresh(*doc, oneRow ? OneColumnRestriction() : std::string(),
                                                   oneRow, toFirstColumn, askedBy);
    DrawPickHint();
    DrawPickListStatus();
    return refreshed;
}

void CPickListFormView::ShowCurrentParent()
{
    auto* doc = GetFormDocument();
    if (!doc || OneColumnList < 0 || !PickLists[OneColumnList].ListGrid) return;
    // A row being edited names its parent afresh: that is read as it stands.
    if (!OneColumnShown || Grid->IsEditing()) {
        RefreshPickList(OneColumnList, true);
        return;
    }
    // Browsing between rows goes through the lookup cache.
    PickLists[OneColumnList].ShowLookup(*doc, OneColumnRestriction(), true);
    DrawPickHint();
    DrawPickListStatus();
}

void CPickListFormView::SyncPickKey()
{
    if (!PickListsReady() || OneColumnList == -1) return;
    // Always a full reread, never a cached lookup.
    RefreshPickList(OneColumnList, true);
}

bool CPickListFormView::FindPickKey()
{
    if (OneColumnList == -1 || PickListLinkedColumn(OneColumnList) == -1) return false;
    const auto values = PickKeyValues();
    // An added row with no first key value has nothing to find, so no read is run.
    if (Grid->InAddMode() && (values.empty() || values.front().empty())) return false;
    SyncPickKey();
    const auto* grid = PickLists[OneColumnList].OneColumnGrid;
    // Found means the one-row grid holds a row after the reread.
    return grid && grid->LastPos() != -1;
}

void CPickListFormView::ActivateGrid(int target, bool firstColumn)
{
    if (!Grid) return;
    // ActiveGrid as the target means returning to where the user was: the list being picked from,
    // if a list was clicked last and no one-row grid shows, else the form; it also never moves to
    // the first column.
    if (target == ActiveGrid) {
        target = PickListActive && PickMode >= 0 && !OneColumnShown ? PickMode : FormGrid;
        firstColumn = false;
    }
    CTableGrid* grid = Grid;
    // A valid list index that has a grid activates that list; any other target means the form
    // grid.
    if (target >= 0 && target < static_cast<int>(PickLists.size()) && PickLists[target].ListGrid) {
        PickListActive = true;
        grid = PickLists[target].ListGrid;
    } else {
        PickListActive = false;
    }
    // 0 puts the keyboard in the first column, and -1 is passed otherwise.
    grid->FocusColumn(firstColumn ? 0 : -1);
}

// --- the lists' search and sort ---

void CPickListFormView::SortOrSearchPickList(ListChoice choice)
{
    ResizeNoteArmed = true;
    // Sort and search apply only to a full list being picked from.
    if (!PickListsReady() || OneColumnShown || PickMode == -1) return;
    const int list = PickMode;
    SortSearchList data = SortSearchListOf(PickLists[size_t(list)], *GetFormDocument());
    data.askBeforeReset = false;
    data.refocus = [this] { ActivateGrid(ActiveGrid, false); };
    data.reread = [this, list](ListChoice) {
        // The reread gets this view as askedBy, so it shows progress with Cancel; after a cancel
        // the keyboard returns where it was.
        RefreshPickList(list, true, this);
        if (PickLists[size_t(list)].ReadCancelled)
            ActivateGrid(ActiveGrid, false);
        else
            ActivateGrid(list, true);
    };
    data.resetSearch = [this, list] { ResetPickListSearch(list); };
    SortOrSearchList(this, choice, data);
}

void CPickListFormView::ResetPickListSearch(int list)
{
    if (list < 0 || list >= static_cast<int>(PickLists.size())) return;
    PickLists[list].ClearSearch();
    RefreshPickList(list, true);
    if (!OneColumnShown) ActivateGrid(list, true);
}

void CPickListFormView::ResetPickListSort(int list)
{
    if (list >= 0 && list < static_cast<int>(PickLists.size())) PickLists[list].ResetSort();
}

// --- the pattern's buttons and notices, with the lists following ---

void CPickListFormView::OnCancelEdits()
{
    ResizeNoteArmed = true;
    if (!PickListsReady()) return;
    // ForcedCancelAnswer is passed to the prompt; the lists are reset only if the edit really
    // ended.
    Grid->EndEditPrompt(true, ForcedCancelAnswer);
    if (!Grid->IsEditing()) {
        DrawPickHint();
        ShowPickListForColumn(-1);
        for (std::size_t i = 0; i < PickLists.size(); ++i) {
            // Only lists with a sort or search active are reset, and ResetPickListSearch also
            // rereads them.
            if (!PickLists[i].SortActive && !PickLists[i].SearchActive) continue;
            ResetPickListSort(static_cast<int>(i));
            ResetPickListSearch(static_cast<int>(i));
        }
        // The refresh is skipped when the grid's cancel notice already reread the one-row list.
        if (!GridCancelSeen) RefreshPickList(OneColumnList, true);
    }
    GridCancelSeen = false;
    // Both flags apply to a single cancel only.
    ForcedCancelAnswer = 0;
}

void CPickListFormView::OnDeleteRecord()
{
    // The base deletes first; the lists then return to browse state for the new current row.
    CRecordFormView::OnDeleteRecord();
    if (!PickListsReady()) return;
    DrawPickHint();
    ShowPickListForColumn(-1);
    RefreshPickList(OneColumnList, false);
}

void CPickListFormView::OnGridNavigate(WPARAM command)
{
    // Until the lists are ready, navigation is ignored entirely, the base included.
    if (!PickListsReady()) return;
    CRecordFormView::OnGridNavigate(command);
    if (OneColumnShown) ShowCurrentParent();
}

void CPickListFormView::OnGridStateChanged()
{
    if (!Grid) return;
    // A picked key belongs to the row being added or edited: one dropped
    // with its edit must not show under the next row edited.
    if (!Grid->IsEditing())
        for (auto& pick : PickLists)
            for (auto& key : pick.PickedKey)
                key.clear();
    CRecordFormView::OnGridStateChanged();
    UpdatePickButtons();
    DrawPickListStatus();
}

void CPickListFormView::RefuseRowOfDeletedPick()
{
    auto* doc = GetFormDocument();
    // Checks run only while a row is being added or edited and the recordset is in an edit mode.
    if (!doc || !Grid || !Recordset || !Grid->IsEditing() || !doc->GetDatabase()) return;
    if (Recordset->GetEditMode() == dbEditNone) return;
    for (std::size_t i = 0; i < PickLists.size(); ++i) {
        const CPickList& pick = PickLists[i];
        const int k = PickListLinkedColumn(static_cast<int>(i));
        if (k == -1 || !pick.Recordset || !pick.Setup().checkedOnSave) continue;
        const int keys = std::max(1, pick.Setup().keyColumns);
        // A key the edit left as it was rests on nothing new: the parent's
        // deletes keep or cascade the rows that name it.
        bool written = Grid->InAddMode();
        for (int c = k; c < k + keys && !written; ++c)
            written = Grid->PendingValue(c) != "NULL";
        if (!written) continue;
        CMasterRowKey key;
        // The key is read from the form's edit buffer through the list's fields.
        key.CaptureNamed(*Recordset, *pick.Recordset, doc->LinkMap, pick.Setup().linkIndex, k, keys);
        if (key.MasterStands(*doc->GetDatabase())) continue;
        // The post comes before the throw, so the list is reread after the refusal and stops
        // offering the gone row; lParam carries the list index.
        PostMessage(this, WM_PICKED_ROW_GONE, WPARAM(Layout().gridId), LPARAM(i));
        // The throw ends the loop, so the first gone parent refuses the row.
        RefuseRowOfDeletedMaster(pick.Setup().rowCaption.empty() ? pick.Setup().label
                                                                 : pick.Setup().rowCaption);
    }
}

void CPickListFormView::OnGridBeforeUpdate()
{
    // Database errors leave this handler: the grid takes the write back.
    RefuseRowOfDeletedPick();
    // Runs only when no refusal was thrown, so after a refusal the picked keys and lookups remain.
    EndBeforeUpdate();
}

void CPickListFormView::EndBeforeUpdate()
{
    // A picked key belongs to the row being saved only; the parents looked
    // up before the save are read again after it.
    for (auto& pick : PickLists) {
        for (auto& key : pick.PickedKey)
            key.clear();
        // The lookups are dropped so that parents are read again after the save.
        pick.DropLookups();
    }
    CRecordFormView::OnGridBeforeUpdate();
    PickListActive = false;
}

void CPickListFormView::OnRowsRequeried()
{
    for (auto& pick : PickLists)
        pick.DropLookups();
    // After the form's rows are reread, the cache is dropped and the one-row grid is read again.
    if (OneColumnShown && PickListsReady()) RefreshPickList(OneColumnList, true);
}

// --- looks ---

bool CPickListFormView::PickButtonsLookActive() const
{
    const auto& pick = PickLists[static_cast<std::size_t>(ListInUse())];
    // The buttons look active when the list has no grid, while picking, or when a full list with
    // rows is shown.
    return !pick.ListGrid || PickMode != -1 || (!OneColumnShown && pick.HasRows());
}

void CPickListFormView::UpdatePickButtons()
{
    if (PickLists.empty()) return;
    const bool active = PickButtonsLookActive();
    if (PickListSortButton) PickListSortButton->SetEnabledLook(active);
    if (PickListSearchButton) PickListSearchButton->SetEnabledLook(active);
}

CPickListFormView::PickStatus CPickListFormView::PickListStatus() const
{
    PickStatus status;
    // The text reflects the list in use, and it shows as active only while picking.
    status.text = PickLists[static_cast<std::size_t>(ListInUse())].ActiveText();
    status.active = PickMode != -1;
    status.at = QPoint(pickLayout.statusTextAt.x(), pickLayout.statusTextAt.y() + GridBottom);
    return status;
}

QRect CPickListFormView::PickStatusRect() const
{
    return pickLayout.statusBox.translated(0, GridBottom);
}

QRect CPickListFormView::PickHintRect() const
{
    // The hint area starts 2 pixels above the hint text and is 480 by 16 pixels.
    return QRect(pickLayout.hintAt.x(), pickLayout.hintAt.y() + GridBottom - 2, 480, 16);
}

void CPickListFormView::DrawPickHint()
{
    // Only schedules a repaint of that area.
    if (Grid) update(PickHintRect());
}

void CPickListFormView::DrawPickListStatus()
{
    if (Grid) update(PickStatusRect());
}

void CPickListFormView::paintEvent(QPaintEvent* event)
{
    CRecordFormView::paintEvent(event);
    if (!PickListsReady()) return;
    QPainter painter(this);
    PaintPickParts(painter);
}

void CPickListFormView::PaintPickParts(QPainter& painter)
{
    const auto& pick = PickLists[static_cast<std::size_t>(ListInUse())];
    // The hint is red only while a pick can actually be made, and grey otherwise.
    const bool hintLive =
        pick.HasRows() && Grid->IsEditing() && Grid->GetLinkColumn(-1) != -1 && !OneColumnShown;
    DrawLabel(painter, pickLayout.hintAt.x(), pickLayout.hintAt.y() + GridBottom, pickLayout.hint,
              &FormTextFont(), hintLive ? QColor(120, 0, 0) : QColor(128, 128, 128));

    const QRect box = PickStatusRect();
    painter.fillRect(box, palette().button());
    // In browse state the status box stays blank.
    if (!Grid->IsEditing()) return;
    Draw3DFrame(painter, box.left() + 1, box.top() + 1, box.right(), box.bottom(), QColor(128, 128, 128),
                QColor(255, 255, 255));
    const PickStatus status = PickListStatus();
    // With no sort or search, the box reads "Inactive.".
    if (status.text.isEmpty()) {
        DrawLabel(painter, pickLayout.inactiveTextAt.x(), pickLayout.inactiveTextAt.y() + GridBottom,
                  QStringLiteral("Inactive."), &FormTextFont(), QColor(128, 128, 128));
        return;
    }
    // While picking, the box shows white text on green; otherwise the text is drawn in red.
    if (status.active) {
        painter.fillRect(box.adjusted(2, 2, -2, -2), QColor(0, 120, 0));
        DrawLabel(painter, status.at.x(), status.at.y(), status.text, &FormTextFont(), QColor(255, 255, 255));
    } else {
        DrawLabel(painter, status.at.x(), status.at.y(), status.text, &FormTextFont(), QColor(120, 0, 0));
    }
}
