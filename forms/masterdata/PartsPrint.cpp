// The Components form's Print Listing: the searched components in the form's
// sort order, alone or grouped under their materials, each group headed by
// its Materials row.

#include "forms/masterdata/PartsView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/Roles.h"
#include "forms/framework/GroupedPrint.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PartsDoc.h"
#include "reports/DaoRowSource.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

#include <optional>
#include <utility>

// Matches the saved print widths of the Components and Materials tables to the current columns by
// field name. Without a document or an application it does nothing, and the old widths stay.
void CPartsView::MapPrintWidths()
{
    auto* doc = GetPartsDocument();
    if (!doc || !HasApp()) return;
    PrintWidths = ::MapPrintWidths(SavedPrintWidths(TableRole::Components), doc->FieldNames, doc->ColumnNames());
    MaterialsPrintWidths = ::MapPrintWidths(SavedPrintWidths(TableRole::Materials),
                                            doc->MaterialsPick.columns.fieldNames, doc->MaterialsPick.columns.names);
}

bool CPartsView::OpenPrintRecordset(int choice)
{
    auto* doc = GetPartsDocument();
    if (!doc) return false;
    // The callback gives the pair of SQL texts: the Components limited and sorted by the form's
    // criteria, and the whole Materials table.
    return OpenPrintSetPair(doc->GetDatabase(), PrintRecordset, MaterialsPrintRecordset, [&] {
        // Grouped, the components of one material stand together: the two
        // columns of the material key lead the order.
        const int k = PickListLinkedColumn(MaterialsList);
        std::vector<std::string> lead;
        const auto& names = doc->ColumnNames();
        // Only choice 2, the grouped print, puts the key first. If no linked column is found, or
        // the key's second column is past the last name, lead stays empty and the form's sort
        // order alone applies.
        if (choice == 2 && k >= 0 && k + 1 < static_cast<int>(names.size()))
            lead = {names[size_t(k)], names[size_t(k + 1)]};
        return std::make_pair(
            doc->BuildTableSql(TableKind::Components, BuildPrintClause(Criteria, ColumnCount, SortOrder, lead), false),
            doc->BuildTableSql(TableKind::Materials, "", false));
    });
}

void CPartsView::OnPrintList()
{
    // This is set before any early return, so it is set even when the print is refused below.
    ResizeNoteArmed = true;
    if (!PickListsReady()) return;
    if (RefuseWhileEditing()) return;
    auto* doc = GetPartsDocument();
    if (!doc) return;

    GroupedPrintRows rows;
    GroupedPrintJob job;
    job.formCommand = ID_PARTS;
    job.listKind = ListKind::Parts;
    job.linkColumn = PickListLinkedColumn(MaterialsList);
    // parentKeyColumn is the Materials field that the link column maps to. It is 0 when no column
    // is linked.
    job.parentKeyColumn = job.linkColumn >= 0 ? doc->LinkMap.At(job.linkColumn, CPartsDoc::MaterialsLink) : 0;
    job.keyWidth = 2;
    job.searchActive = SearchActive;
    job.askBeforeWholeTable = true;
    // The recordsets are opened for the choice made before the widths are mapped and the rows
    // filled. If the open fails, this returns false and no rows are filled.
    job.openPrintSets = [&](int choice, GroupedPrintSets& sets) {
        if (!OpenPrintRecordset(choice)) return false;
        MapPrintWidths();
        rows.Fill(sets, *PrintRecordset, *MaterialsPrintRecordset, PrintWidths, MaterialsPrintWidths,
                  Recordset ? Recordset->GetFieldCount() : 0);
        return true;
    };
    PrintAloneOrGrouped(this, job);
}
