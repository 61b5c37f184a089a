/*
 * Manages one pick list: a dynaset on the parent table, grid settings and search/sort criteria
 * derived from its fields, and one or two read-only grids bound to that same recordset. Open,
 * Prepare and CreateGrids must run in that order, because Prepare reads the open recordset's
 * fields and the grids take the recordset pointer. Requery and Refresh reopen the recordset on a
 * clause that joins a restriction with the list's own search and sort. ShowLookup serves the
 * one-row grid from a cache of recordsets read for earlier restrictions, swapping the wanted one
 * into the recordset the grids hold. DropLookups empties that cache whenever the list is read any
 * other way.
 */
#include "forms/framework/PickList.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/Requery.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/core/LinkMap.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <utility>

CPickList::CPickList(PickListSetup setupIn) : setup(std::move(setupIn))
{
    // -1 in every slot means no column has been chosen for the sort.
    SortOrder.fill(-1);
    Widths = setup.widths;
}

CPickList::CPickList(CPickList&&) noexcept = default;
CPickList& CPickList::operator=(CPickList&&) noexcept = default;

CPickList::~CPickList()
{
    // The grids read the recordset while they go; they go first.
    delete OneColumnGrid;
    delete ListGrid;
    // Cached lookups are closed after the list's own recordset.
    CloseRecordsetQuietly(Recordset.get());
    DropLookups();
}

void CPickList::Open(const CRecordFormDoc& doc)
{
    // The recordset object is created once and reused; the cache is dropped and the old statement
    // closed before the table is opened whole, with an empty clause.
    if (!Recordset) Recordset = std::make_unique<CDaoRecordset>(doc.GetDatabase());
    DropLookups();
    CloseRecordsetQuietly(Recordset.get());
    Recordset->Open(dbOpenDynaset, doc.BuildTableSql(setup.kind, "", false));
}

void CPickList::Prepare(const LinkMap& links, int formColumns)
{
    // With no recordset n is 0, so every criteria slot is left empty below.
    const int n = Recordset ? Recordset->GetFieldCount() : 0;
    // Both grids start fully read-only, with no upper-casing, no link columns and zero widths.
    for (auto* settings : {&ListSettings, &OneColumnSettings}) {
        (*settings)[GridColumnSettings::Unused] = -1;
        (*settings)[GridColumnSettings::HintLine] = 0;
        (*settings)[GridColumnSettings::NoAutoDateTime] = 0;
        for (int c = 0; c < GridColumnSettings::MaxColumns; ++c) {
            settings->SetEditable(c, false);
            settings->SetUpperCase(c, false);
            settings->SetLink(c, false);
            settings->ColumnWidth(c) = 0;
        }
    }
    // Only the full list takes the stored widths; the one-row grid's widths stay 0, and
    // CreateGrids gives that grid its own column width.
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
        ListSettings.ColumnWidth(c) = Widths[static_cast<std::size_t>(c)];
    // Each form column that links into this table marks its list column as a link; for example,
    // links.At(2, linkIndex) == 0 marks list column 0.
    for (int p = 0; p < formColumns && p < ::LinkMap::Columns; ++p) {
        const int target = links.At(p, setup.linkIndex);
        if (target >= 0 && target < GridColumnSettings::MaxColumns) ListSettings.SetLink(target, true);
    }
    // Columns beyond the criteria slots take part in no search or sort.
    ColumnCount = std::min(n, static_cast<int>(ColumnCriteria::Slots));
    for (int c = 0; c < ColumnCriteria::Slots; ++c) {
        Criteria.columnNames[c].clear();
        Criteria.criteria[c].clear();
        Criteria.sortSelected[c] = false;
        Criteria.sortPrecedence[c] = 0;
        SortOrder[c] = -1;
        if (c >= ColumnCount) continue;
        CDaoFieldInfo info;
        Recordset->GetFieldInfo(c, info, AFX_DAO_ALL_INFO);
        // The source column name is preferred, so that search and sort filters name the base
        // table's column.
        Criteria.columnNames[c] = info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
        Criteria.sizes[c] = static_cast<int>(info.m_lSize);
        Criteria.types[c] = info.m_nType;
    }
    Criteria.ascending = true;
    // There is at least one key slot, even when keyColumns is 0 or negative.
    PickedKey.assign(static_cast<std::size_t>(std::max(1, setup.keyColumns)), std::string());
}

void CPickList::CreateGrids(QWidget* owner, QPoint at)
{
    GridCreateParams params;
    params.owner = owner;
    params.gridId = setup.listGridId;
    params.x = at.x();
    params.y = at.y();
    params.recordset = Recordset.get();
    params.visibleRows = setup.rows;
    params.columnSettings = &ListSettings;
    params.readOnly = true;
    params.addAllowed = false;
    ListGrid = new CTableGrid(params);
    ListGrid->hide();
    // An id of 0 means the list has no one-row grid.
    if (setup.oneColumnGridId == 0) return;
    params.gridId = setup.oneColumnGridId;
    // The one-row grid sits 3 pixels lower than the full list, holds one record and uses a fixed
    // column width of 190.
    params.y = at.y() + 3;
    params.visibleRows = 1;
    params.columnSettings = &OneColumnSettings;
    params.maxRecords = 1;
    params.oneRowColumnWidth = 190;
    params.columnsPerView = setup.oneColumnColumns;
    OneColumnGrid = new CTableGrid(params);
    OneColumnGrid->hide();
}

SearchSortClause CPickList::BuildClause(const std::string& restriction)
{
    // Every call also replaces LastClause and both Active flags, including the calls made for a
    // lookup.
    const auto own = BuildSearchSortClause(Criteria, ColumnCount, SortOrder);
    SearchActive = own.searchActive;
    SortActive = own.sortActive;
    LastClause = RestrictClause(restriction, own);
    return LastClause;
}

bool CPickList::Requery(const CRecordFormDoc& doc, const std::string& restriction, QWidget* askedBy)
{
    // Cleared first, so that only the outcome of this read sets it.
    ReadCancelled = false;
    if (!doc.GetDatabase() || !doc.GetDatabase()->IsOpen()) return false;
    // A closed recordset, for example after an earlier failure, is reopened first; its error is
    // shown and the read gives up.
    if (!Recordset || !Recordset->IsOpen()) {
        try {
            Open(doc);
        } catch (const CDaoException& e) {
            DaoErrorBox(e);
            return false;
        }
    }
    const int kind = setup.kind;
    const auto statementFor = [&doc, kind](const std::string& text) {
        return doc.BuildTableSql(kind, text, false);
    };
    // A read the user did not ask for runs without a progress window and cannot be cancelled.
    if (!askedBy) return RequeryWithRetry(*Recordset, BuildClause(restriction), statementFor);
    // The clause and flags are saved before BuildClause overwrites them, so that a cancel can
    // restore them.
    ListClauseKeep kept(LastClause, SearchActive, SortActive);
    const RequeryResult result = RequeryAsAsked(*Recordset, BuildClause(restriction), statementFor, askedBy,
                                                QStringLiteral("Reading the list..."));
    if (result == RequeryResult::Cancelled) {
        kept.PutBack();
        ReadCancelled = true;
    }
    // A cancelled read counts as a success, since the list is left as it was.
    return result != RequeryResult::Failed;
}

bool CPickList::Refresh(const CRecordFormDoc& doc, const std::string& restriction, bool oneColumnShown,
                        bool toFirstColumn, QWidget* askedBy)
{
    // The recordset is about to be read again, so the cached lookups and the shown statement no
    // longer describe it.
    DropLookups();
    // The && runs a second Requery only when the first one fails.
    if (!Requery(doc, restriction, askedBy) && !Requery(doc, restriction, askedBy)) return false;
    // After a cancel, the grid's position and the shown lookup are left alone.
    if (ReadCancelled) return true;
    // Records the statement the one-row grid now holds, so that ShowLookup can recognise it later.
    if (oneColumnShown && OneColumnGrid) ShownLookup = doc.BuildTableSql(setup.kind, LastClause.text, false);
    // The form gives a list the keyboard when the user is to work in it
    // (ActivateGrid); reading its rows again leaves the keyboard where it is.
    if (CTableGrid* grid = ShownGrid(oneColumnShown)) grid->ResetToFirst(toFirstColumn, false);
    return true;
}

namespace {

// Enough for the parents of the rows of a few screens.
constexpr std::size_t MostLookupsKept = 64;

} // namespace

bool CPickList::ShowLookup(const CRecordFormDoc& doc, const std::string& restriction, bool toFirstColumn)
{
    CDaoDatabase* db = doc.GetDatabase();
    // When anything needed for a swap is missing, including no lookup shown yet, a full Refresh is
    // done instead, and that Refresh sets ShownLookup.
    if (!OneColumnGrid || !Recordset || !Recordset->IsOpen() || ShownLookup.empty() || !db || !db->IsOpen())
        return Refresh(doc, restriction, true, toFirstColumn);
    // BuildClause also sets LastClause, which the fresh read below reuses.
    const std::string statement = doc.BuildTableSql(setup.kind, BuildClause(restriction).text, false);
    // Once another copy has written, or this one into the parent table, a
    // lookup kept may name a renamed or deleted row: it is looked up again.
    const auto stands = [](CDaoRecordset& rows) {
        try {
            return rows.KeysStand();
        } catch (const CDaoException&) {
            // A failing check counts as stale, which forces a new read.
            return false;
        }
    };
    // When the same statement is already shown, it is only checked, and reread if its rows no
    // longer stand.
    if (statement == ShownLookup && !stands(*Recordset))
        return Refresh(doc, restriction, true, toFirstColumn);
    if (statement != ShownLookup) {
        auto kept = std::find_if(Lookups.begin(), Lookups.end(),
                                 [&](const Lookup& l) { return l.statement == statement; });
        // A stale cached entry is closed and dropped, then read afresh like a miss.
        if (kept != Lookups.end() && !stands(*kept->rows)) {
            CloseRecordsetQuietly(kept->rows.get());
            Lookups.erase(kept);
            kept = Lookups.end();
        }
        if (kept == Lookups.end()) {
            Lookup fresh{statement, std::make_unique<CDaoRecordset>(db)};
            const int kind = setup.kind;
            // A fresh lookup reads on LastClause, which BuildClause has just set for this
            // restriction; a failure falls back to Refresh.
            if (!RequeryWithRetry(*fresh.rows, LastClause, [&doc, kind](const std::string& text) {
                    return doc.BuildTableSql(kind, text, false);
                }))
                return Refresh(doc, restriction, true, toFirstColumn);
            Lookups.push_back(std::move(fresh));
            kept = Lookups.end() - 1;
        }
        // The grid keeps its recordset: the rows change places with it.
        try {
            Recordset->Swap(*kept->rows);
        } catch (const CDaoException&) {
            return Refresh(doc, restriction, true, toFirstColumn);
        }
        // After the swap, kept->rows holds what was shown before; it is cached under the old
        // statement as the latest entry.
        Lookup shown{ShownLookup, std::move(kept->rows)};
        Lookups.erase(kept);
        Lookups.push_back(std::move(shown));
        ShownLookup = statement;
        // The oldest entries are at the front and are closed first, so at most 64 stay cached.
        while (Lookups.size() > MostLookupsKept) {
            CloseRecordsetQuietly(Lookups.front().rows.get());
            Lookups.erase(Lookups.begin());
        }
    }
    // The grid is repositioned whether it was swapped or only checked.
    OneColumnGrid->ResetToFirst(toFirstColumn, false);
    return true;
}

void CPickList::DropLookups()
{
    // Each cached recordset is closed before the entries are dropped.
    for (auto& lookup : Lookups)
        CloseRecordsetQuietly(lookup.rows.get());
    Lookups.clear();
    ShownLookup.clear();
}

void CPickList::OrderSortColumns()
{
    // Calls the free function of the same name, not this member.
    SortOrder = ::OrderSortColumns(Criteria, ColumnCount);
}

void CPickList::ResetSort()
{
    for (int c = 0; c < ColumnCriteria::Slots; ++c) {
        Criteria.sortSelected[c] = false;
        Criteria.sortPrecedence[c] = 0;
        SortOrder[c] = -1;
    }
    SortActive = false;
    Criteria.ascending = true;
}

void CPickList::ClearSearch()
{
    for (auto& criterion : Criteria.criteria)
        criterion.clear();
    SearchActive = false;
}

bool CPickList::HasRows() const
{
    // A LastPos of -1 means the full list's grid has no rows.
    return ListGrid && ListGrid->LastPos() != -1;
}

CTableGrid* CPickList::ShownGrid(bool oneColumnShown) const
{
    // Falls back to the full list when there is no one-row grid.
    return oneColumnShown && OneColumnGrid ? OneColumnGrid : ListGrid;
}

void CPickList::Show(bool oneColumn)
{
    CTableGrid* shown = ShownGrid(oneColumn);
    // Exactly one grid ends up visible, and the other is hidden.
    for (CTableGrid* grid : {ListGrid, OneColumnGrid})
        if (grid) grid->setVisible(grid == shown);
}

void CPickList::Hide()
{
    for (CTableGrid* grid : {ListGrid, OneColumnGrid})
        if (grid) grid->hide();
}

QString CPickList::ActiveText() const
{
    // When both a sort and a search are active, the combined text takes precedence.
    if (SortActive && SearchActive) return QStringLiteral("Sort+Srch Active.");
    if (SortActive) return QStringLiteral("Sort Active.");
    if (SearchActive) return QStringLiteral("Search Active.");
    return {};
}

void CopyPickedRow(CTableGrid& form, CTableGrid& list, const LinkMap& links, int linkIndex, int formColumns)
{
    // Link-map entries of -1 are skipped; for example, if At(4, linkIndex) == 1, form column 4
    // takes the list's column 1.
    for (int p = 0; p < formColumns && p < ::LinkMap::Columns; ++p) {
        const int source = links.At(p, linkIndex);
        if (source == -1) continue;
        form.SetColumnText(list.GetFieldText(source, true), p);
    }
}
