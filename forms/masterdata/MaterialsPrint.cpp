// The Materials form's Print Listing: the searched Materials rows in the
// form's sort order, alone or grouped under their suppliers.

#include "forms/masterdata/MaterialsView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/Roles.h"
#include "forms/framework/GroupedPrint.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/core/SqlText.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "reports/DaoRowSource.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

#include <optional>
#include <utility>

void CMaterialsView::MapPrintWidths()
{
    auto* doc = GetMaterialsDocument();
    // Without a document or an application, the widths keep their previous values.
    if (!doc || !HasApp()) return;
    // Saved widths are mapped by field name onto the columns now shown, for both the Materials set
    // and the Supplier set.
    PrintWidths =
        ::MapPrintWidths(SavedPrintWidths(TableRole::Materials), doc->FieldNames, doc->ColumnNames());
    PickListPrintWidths = ::MapPrintWidths(SavedPrintWidths(TableRole::Supplier), doc->SupplierFieldNames,
                                           doc->SupplierColumnNames);
}

bool CMaterialsView::OpenPrintRecordset(int choice)
{
    auto* doc = GetMaterialsDocument();
    if (!doc) return false;
    return OpenPrintSetPair(doc->GetDatabase(), PrintRecordset, PickListPrintRecordset, [&] {
        // The print orders by the supplier first when grouped.
        const int k = GetLinkedColumn(TableKind::Supplier);
        std::vector<std::string> lead;
        // Choice 2 is grouping, and its supplier column leads the order only when the linked
        // column is a valid index.
        if (choice == 2 && k >= 0 && k < static_cast<int>(doc->ColumnNames().size()))
            lead.push_back(doc->ColumnNames()[k]);
        const std::string clause = BuildPrintClause(Criteria, ColumnCount, SortOrder, lead);
        // The Supplier set takes no clause, so it holds every supplier.
        return std::make_pair(doc->BuildTableSql(TableKind::Materials, clause, false),
                              doc->BuildTableSql(TableKind::Supplier, "", false));
    });
}

void CMaterialsView::OnPrintList()
{
    // This is set before any early return.
    ResizeNoteArmed = true;
    if (!Grid) return;
    if (RefuseWhileEditing()) return;
    auto* doc = GetMaterialsDocument();
    if (!doc) return;

    GroupedPrintRows rows;
    GroupedPrintJob job;
    job.formCommand = ID_MATERIALS;
    job.listKind = ListKind::Materials;
    job.linkColumn = GetLinkedColumn(TableKind::Supplier);
    // The Supplier column that the linked Materials column maps to, or 0 when there is no link.
    job.parentKeyColumn =
        job.linkColumn >= 0 ? doc->LinkMap.At(job.linkColumn, CMaterialsDoc::SupplierLink) : 0;
    job.keyWidth = 1;
    job.searchActive = SearchActive;
    job.askBeforeWholeTable = true;
    job.openPrintSets = [&](int choice, GroupedPrintSets& sets) {
        // PrintInProgress is set only while the sets are being opened.
        PrintInProgress = true;
        const bool opened = OpenPrintRecordset(choice);
        PrintInProgress = false;
        if (!opened) return false;
        // The widths are mapped after opening, and then the rows are filled from both sets.
        MapPrintWidths();
        rows.Fill(sets, *PrintRecordset, *PickListPrintRecordset, PrintWidths, PickListPrintWidths);
        return true;
    };
    PrintAloneOrGrouped(this, job);
}
