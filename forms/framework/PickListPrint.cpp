// The Print Listing of a pick-list form: its rows alone, or grouped under the
// rows of the pick list's table, each group headed by its parent row.

#include "forms/framework/PickListFormView.h"

#include "app/Application.h"
#include "forms/framework/GroupedPrint.h"
#include "forms/framework/RecordFormDoc.h"
#include "forms/framework/RecordValues.h"

#include "platform/dao/Dao.h"

#include <utility>

// Returns false before opening anything when there is no document, any of the three name lists is
// null, or list is not an index of PickLists. For choice 2, the lead columns are the form's
// columns that link to the parent: keyColumns of them, starting at the linked column. For example,
// with k = 3 and keyColumns = 2, names[3] and names[4] lead the order. If there is no link, or the
// range runs past names, lead stays empty and the form's own order is used. The parent set is its
// whole table, with an empty clause.
bool CPickListFormView::OpenListingSets(const GroupedListing& listing, int choice)
{
    auto* doc = GetFormDocument();
    if (!doc || !listing.fieldNames || !listing.parentFieldNames || !listing.parentColumnNames ||
        listing.list < 0 || listing.list >= static_cast<int>(PickLists.size()))
        return false;
    const PickListSetup& parent = PickLists[size_t(listing.list)].Setup();
    const bool opened = OpenPrintSetPair(doc->GetDatabase(), PrintRecordset, ParentPrintRecordset, [&] {
        // Grouped, the rows of one parent stand together: the form's key
        // columns of the parent lead the order.
        const int k = PickListLinkedColumn(listing.list);
        const auto& names = doc->ColumnNames();
        std::vector<std::string> lead;
        if (choice == 2 && k >= 0 && k + parent.keyColumns <= static_cast<int>(names.size()))
            lead.assign(names.begin() + k, names.begin() + k + parent.keyColumns);
        return std::make_pair(doc->BuildTableSql(doc->FormTables().mainKind,
                                                 BuildPrintClause(Criteria, ColumnCount, SortOrder, lead),
                                                 false),
                              doc->BuildTableSql(parent.kind, "", false));
    });
    // If the sets did not open, or there is no app, the widths are not mapped and keep their
    // earlier values. In the no-app case the result is still true.
    if (!opened || !HasApp()) return opened;
    PrintWidths =
        MapPrintWidths(SavedPrintWidths(doc->FormTables().mainRole), *listing.fieldNames, doc->ColumnNames());
    // The parent's saved widths come from the role of the linked table at the list's linkIndex.
    ParentPrintWidths =
        MapPrintWidths(SavedPrintWidths(doc->FormTables().linked[size_t(parent.linkIndex)].role),
                       *listing.parentFieldNames, *listing.parentColumnNames);
    return true;
}

void CPickListFormView::PrintListing(const GroupedListing& listing)
{
    // This is set before any early return, so it holds even when the print is refused below.
    ResizeNoteArmed = true;
    if (!PickListsReady()) return;
    if (RefuseWhileEditing()) return;
    auto* doc = GetFormDocument();
    if (!doc || listing.list < 0 || listing.list >= static_cast<int>(PickLists.size())) return;
    const PickListSetup& parent = PickLists[size_t(listing.list)].Setup();

    GroupedPrintRows rows;
    GroupedPrintJob job;
    job.formCommand = listing.formCommand;
    job.listKind = listing.listKind;
    job.linkColumn = PickListLinkedColumn(listing.list);
    // The column of the parent's key that the linked form column maps to. It is 0 when the list
    // has no linked column.
    job.parentKeyColumn = job.linkColumn >= 0 ? doc->LinkMap.At(job.linkColumn, parent.linkIndex) : 0;
    job.keyWidth = parent.keyColumns;
    job.searchActive = SearchActive;
    job.askBeforeWholeTable = listing.askBeforeWholeTable;
    // The callback captures rows and listing by reference, so it is valid only while this call
    // runs.
    job.openPrintSets = [&](int choice, GroupedPrintSets& sets) {
        if (!OpenListingSets(listing, choice)) return false;
        rows.Fill(sets, *PrintRecordset, *ParentPrintRecordset, PrintWidths, ParentPrintWidths,
                  listing.shownColumnsOnly && Recordset ? Recordset->GetFieldCount() : 0);
        return true;
    };
    PrintAloneOrGrouped(this, job);
}
