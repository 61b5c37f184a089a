// The Client Projects form's Print Listing: the searched projects in the
// form's sort order, alone or grouped under their clients.

#include "forms/tender/ProjectsView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/Roles.h"
#include "forms/framework/GroupedPrint.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/core/SqlText.h"
#include "forms/tender/ProjectsDoc.h"
#include "reports/DaoRowSource.h"

#include "platform/dao/Dao.h"

#include <optional>
#include <utility>

// Maps the saved print widths of Projects and of Client onto their current columns. Without the
// application, both stay as they were.
void CProjectsView::MapPrintWidths()
{
    auto* doc = GetProjectsDocument();
    if (!doc || !HasApp()) return;
    PrintWidths = ::MapPrintWidths(SavedPrintWidths(TableRole::Projects), doc->FieldNames, doc->ColumnNames());
    ClientPrintWidths =
        ::MapPrintWidths(SavedPrintWidths(TableRole::Client), doc->ClientFieldNames, doc->ClientColumnNames);
}

bool CProjectsView::OpenPrintRecordset(int choice)
{
    auto* doc = GetProjectsDocument();
    if (!doc) return false;
    // The projects set and the client set are opened together from the pair of SQL strings the
    // lambda returns.
    return OpenPrintSetPair(doc->GetDatabase(), PrintRecordset, ClientPrintRecordset, [&] {
        // Grouped, the projects are ordered by their client first.
        const int k = PickListLinkedColumn(0);
        std::vector<std::string> lead;
        if (choice == 2 && k >= 0 && k < static_cast<int>(doc->ColumnNames().size()))
            lead.push_back(doc->ColumnNames()[static_cast<std::size_t>(k)]);
        const std::string clause = BuildPrintClause(Criteria, ColumnCount, SortOrder, lead);
        return std::make_pair(doc->BuildTableSql(TableKind::Projects, clause, false),
                              doc->BuildTableSql(TableKind::Client, "", false));
    });
}

void CProjectsView::OnPrintList()
{
    ResizeNoteArmed = true;
    if (!Grid) return;
    if (RefuseWhileEditing()) return;
    auto* doc = GetProjectsDocument();
    if (!doc) return;

    GroupedPrintRows rows;
    GroupedPrintJob job;
    job.formCommand = ID_PROJECTS;
    job.listKind = ListKind::Projects;
    job.linkColumn = PickListLinkedColumn(0);
    // Without a linked column, the parent key column is 0.
    job.parentKeyColumn = job.linkColumn >= 0 ? doc->LinkMap.At(job.linkColumn, CProjectsDoc::ClientLink) : 0;
    job.keyWidth = 1;
    job.searchActive = SearchActive;
    job.openPrintSets = [&](int choice, GroupedPrintSets& sets) {
        // PrintInProgress is true only while the sets open, and it is reset before the failure
        // return.
        PrintInProgress = true;
        const bool opened = OpenPrintRecordset(choice);
        PrintInProgress = false;
        if (!opened) return false;
        // Widths are mapped after the sets are open and before rows are filled from them.
        MapPrintWidths();
        rows.Fill(sets, *PrintRecordset, *ClientPrintRecordset, PrintWidths, ClientPrintWidths);
        return true;
    };
    PrintAloneOrGrouped(this, job);
}
