// The Bill of Quantities form's Print Bill of Qty: the project under the
// cursor with its sundries, plant, labour and material bill lists, and each
// material's components, handed to the report engine as a master and a
// detail print job; the engine adds the subtotals, markup, tax and total.

#include "forms/tender/BillofQtyView.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/PrintList.h"
#include "app/core/Roles.h"
#include "forms/framework/GroupedPrint.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/SqlText.h"
#include "forms/tender/BillListSetupDlg.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/TenderPrint.h"
#include "forms/tender/core/BillofQtyClause.h"
#include "forms/tender/core/TenderSetup.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

#include <stdexcept>
#include <vector>

namespace {

namespace T = BillofQtyBlock;

// The table role of each of the six tables, in the order of the print widths.
const int TenderRoles[T::Count] = {TableRole::Projects,      TableRole::MaterialBillList,
                                   TableRole::PlantBillList, TableRole::LabourBillList,
                                   TableRole::Components,    TableRole::Sundries};

// Hands the 16 fixed name slots to NamesUpToFirstEmpty as a vector.
std::vector<std::string> BlockNames(const std::array<std::string, 16>& names)
{
    return NamesUpToFirstEmpty(std::vector<std::string>(names.begin(), names.end()));
}

// The source field name of a column of an open set; empty when out of range.
std::string FieldName(CDaoRecordset& set, int column)
{
    if (column < 0 || column >= set.GetFieldCount()) return {};
    CDaoFieldInfo info;
    set.GetFieldInfo(column, info, AFX_DAO_ALL_INFO);
    // Prefers the field's source name and falls back to its name in the set when the source is
    // empty.
    return info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
}

// Indexed like the kinds array in OnPrintList: materials, plant, labour.
const char* const AddModeTexts[] = {
    "Materials Bill List table in Add Mode !!\nCancel first before continuing !!",
    "Plant Bill List table in Add Mode !!\nCancel first before continuing !!",
    "Labour Bill List table in Add Mode !!\nCancel first before continuing !!",
};
const char* const EditModeTexts[] = {
    "Materials Bill List table in Edit Mode !!\nCancel first before continuing !!",
    "Plant Bill List table in Edit Mode !!\nCancel first before continuing !!",
    "Labour Bill List table in Edit Mode !!\nCancel first before continuing !!",
};

// Copies a width row into the fixed array a print spec holds.
void CopyWidths(int (&to)[PrintWidthSlots], const PrintWidthRow& from)
{
    for (int i = 0; i < PrintWidthSlots; ++i)
        to[i] = from[size_t(i)];
}

} // namespace

// For each of the six blocks, maps the widths saved for its role (TenderRoles order) onto the
// block's full and shown column names. Without a document or app, PrintWidths stays as it was.
void CBillofQtyView::MapPrintWidths()
{
    auto* doc = GetBillofQtyDocument();
    if (!doc || !HasApp()) return;
    for (int t = 0; t < T::Count; ++t)
        PrintWidths[size_t(t)] = ::MapPrintWidths(SavedPrintWidths(TenderRoles[t]),
                                                  BlockNames(doc->AllColumnNames[size_t(t)]),
                                                  BlockNames(doc->ShownColumnNames[size_t(t)]));
}

// keys receives the Projects link column in keys[0] and the Materials link column in keys[1]. A -1
// in either means no link, and the call returns false.
bool CBillofQtyView::OpenPrintRecordset(int keys[2])
{
    auto* doc = GetBillofQtyDocument();
    if (!doc) return false;
    auto& sets = PrintRecordsets;
    try {
        // Missing sets are created on the document's database; existing ones are reused.
        for (auto& set : sets)
            if (!set) set = std::make_unique<CDaoRecordset>(doc->GetDatabase());
        // Only these four are closed. Components and Sundries stay open when already open because
        // they are read next for their field names.
        for (int t : {T::Projects, T::MaterialBill, T::PlantBill, T::LabourBill})
            CloseRecordsetQuietly(sets[size_t(t)].get());

        // Components and Sundries are opened unordered only so FieldName can read their link
        // columns. They are closed again below and reopened with their print order.
        if (!sets[T::Components]->IsOpen())
            sets[T::Components]->Open(dbOpenDynaset, doc->BuildTableSql(TableKind::Components, "", false));
        if (!sets[T::Sundries]->IsOpen())
            sets[T::Sundries]->Open(dbOpenDynaset, doc->BuildTableSql(TableKind::Sundries, "", false));

        const int k = GetLinkedColumn(TableKind::Projects);
        keys[0] = k;
        if (k == -1) return false;
        const int e = GetLinkedColumn(TableKind::Materials);
        keys[1] = e;
        if (e == -1) return false;

        // Only the project under the cursor, found by its stored key.
        const auto& projectNames = doc->ShownNamesOf(BillofQtyTable::Projects);
        // A project link column past the shown project names gives up.
        if (k >= static_cast<int>(projectNames.size())) return false;
        const std::string projectTerm = ProjectLinkTerm(projectNames[size_t(k)], CurrentProjectKey(k));

        const auto shownName = [&](int docTable, int column) {
            const auto& names = doc->ShownNamesOf(docTable);
            return column >= 0 && column < static_cast<int>(names.size()) ? names[size_t(column)] : std::string();
        };
        // ProjectsLinks.At(k, i) is the column joining each table to the project: 0 material, 1
        // plant, 2 labour, 3 sundries. The same indexes are used by the linked[] table in
        // PrepareTenderPrint.
        const std::string materialProject = shownName(BillofQtyTable::MaterialBill, doc->ProjectsLinks.At(k, 0));
        const std::string plantProject = shownName(BillofQtyTable::PlantBill, doc->ProjectsLinks.At(k, 1));
        const std::string labourProject = shownName(BillofQtyTable::LabourBill, doc->ProjectsLinks.At(k, 2));
        // The material key spans the two shown columns e and e+1.
        const std::string material1 = shownName(BillofQtyTable::MaterialBill, e);
        const std::string material2 = shownName(BillofQtyTable::MaterialBill, e + 1);
        // Sundries and Components take their names from the open sets, not from the document's
        // shown names.
        const std::string sundriesProject = FieldName(*sets[T::Sundries], doc->ProjectsLinks.At(k, 3));
        const std::string component1 = FieldName(*sets[T::Components], doc->MaterialBillLinks.At(e, 1));
        const std::string component2 = FieldName(*sets[T::Components], doc->MaterialBillLinks.At(e + 1, 1));
        CloseRecordsetQuietly(sets[T::Sundries].get());
        CloseRecordsetQuietly(sets[T::Components].get());

        // The bill lists are read whole, ordered by their keys first so that
        // the engine finds each project's and each material's rows together,
        // then by the user's sort of the list.
        const auto billOrder = [&](int kind, std::vector<std::string> lead) {
            std::vector<PrintSortColumn> sort;
            const ColumnCriteria& block = BillOf(kind)->Criteria;
            for (int entry : BillOf(kind)->SortOrder) {
                if (entry < 0 || entry >= ColumnCriteria::Slots || block.columnNames[size_t(entry)].empty())
                    continue;
                sort.push_back({block.columnNames[size_t(entry)], block.ascending});
            }
            return BuildPrintOrderBy(lead, sort);
        };
        // When Projects has a markup column, it is added to the project select.
        const std::string projectsSelect =
            doc->ProjectsHasMarkup
                ? SelectWithMarkupColumn(doc->ProjectsSelect, projectNames, doc->ProjectsMarkupColumn)
                : doc->ProjectsSelect;
        const std::string projectsSql =
            ::BuildTableSql(projectsSelect, doc->TableName(BillofQtyTable::Projects), projectTerm, false);
        const std::string materialSql = doc->BuildTableSql(
            TableKind::MaterialBillList,
            billOrder(TableKind::MaterialBillList, {materialProject, material1, material2}), false);
        const std::string plantSql = doc->BuildTableSql(
            TableKind::PlantBillList, billOrder(TableKind::PlantBillList, {plantProject}), false);
        const std::string labourSql = doc->BuildTableSql(
            TableKind::LabourBillList, billOrder(TableKind::LabourBillList, {labourProject}), false);
        // Sundries and Components are ordered by their key columns alone, with no user sort.
        const std::string sundriesSql =
            doc->BuildTableSql(TableKind::Sundries, BuildPrintOrderBy({sundriesProject}, {}), false);
        const std::string componentsSql =
            doc->BuildTableSql(TableKind::Components, BuildPrintOrderBy({component1, component2}, {}), false);

        // If any open throws, the catch below closes and resets all six sets.
        sets[T::Projects]->Open(dbOpenDynaset, projectsSql);
        sets[T::MaterialBill]->Open(dbOpenDynaset, materialSql);
        sets[T::PlantBill]->Open(dbOpenDynaset, plantSql);
        sets[T::LabourBill]->Open(dbOpenDynaset, labourSql);
        sets[T::Sundries]->Open(dbOpenDynaset, sundriesSql);
        sets[T::Components]->Open(dbOpenDynaset, componentsSql);
        return true;
    } catch (const CDaoException& ex) {
        DaoErrorBox(ex);
    } catch (const std::invalid_argument& ex) {
        AfxMessageBox(ex.what());
    }
    // Every set is closed and dropped, so the next call creates fresh ones.
    for (auto& set : sets) {
        CloseRecordsetQuietly(set.get());
        set.reset();
    }
    return false;
}

// Fills both print jobs. Each set is wrapped in a DaoRowSource kept in jobs.rows, and the specs
// point into those rows, so jobs must outlive the print; its copying is deleted for that reason.
bool CBillofQtyView::PrepareTenderPrint(TenderPrintJobs& jobs)
{
    int keys[2] = {-1, -1};
    if (!OpenPrintRecordset(keys)) return false;
    auto* doc = GetBillofQtyDocument();
    if (!AppFrame() || !doc) return false;
    App().ListFormatFlag = 1;
    MapPrintWidths();

    auto& rows = jobs.rows;
    // Rows are emplaced in BillofQtyBlock order, so rows[T::X] wraps PrintRecordsets[T::X].
    for (int t = 0; t < T::Count; ++t)
        rows[size_t(t)].emplace(*PrintRecordsets[size_t(t)]);
    const int k = keys[0];
    const int e = keys[1];

    PrintListSpec& master = jobs.master;
    // The master job walks the single project row, joined on column k to four linked sets.
    master.LinkColumn = k;
    master.LinkCount = 4;
    master.KeyWidth = 1;
    master.DetailKeyWidth = -1;
    master.DetailLinkIndex = 3;
    master.MainSet = &*rows[T::Projects];
    CopyWidths(master.MainWidths, PrintWidths[T::Projects]);
    master.GroupByLink = 0;
    // The linked sets in print order, with the column each is joined by.
    const struct
    {
        int table;
        int linkIndex; // of ProjectsLinks
    } linked[] = {{T::Sundries, 3}, {T::PlantBill, 1}, {T::LabourBill, 2}, {T::MaterialBill, 0}};
    // Each set joins on its own ProjectsLinks column. For example, Sundries uses index 3, the same
    // column that sundriesProject was ordered by.
    for (int i = 0; i < 4; ++i) {
        master.LinkSets[i] = &*rows[size_t(linked[i].table)];
        master.LinkKeyColumns[i] = doc->ProjectsLinks.At(k, linked[i].linkIndex);
        CopyWidths(master.LinkWidths[i], PrintWidths[size_t(linked[i].table)]);
    }

    PrintListSpec& detail = jobs.detail;
    detail.LinkColumn = e;
    // When the frame excludes the component list, the detail job has no linked set and no
    // components print.
    detail.LinkCount = AppFrame()->IncludeComponentList ? 1 : 0;
    detail.KeyWidth = 1;
    detail.DetailKeyWidth = 2;
    detail.DetailLinkIndex = 3;
    detail.MainSet = &*rows[T::MaterialBill];
    CopyWidths(detail.MainWidths, PrintWidths[T::MaterialBill]);
    detail.LinkSets[0] = &*rows[T::Components];
    // This is the same Components column that component1 ordered the components set by.
    detail.LinkKeyColumns[0] = doc->MaterialBillLinks.At(e, 1);
    CopyWidths(detail.LinkWidths[0], PrintWidths[T::Components]);
    detail.GroupByLink = 0;
    return true;
}

void CBillofQtyView::OnPrintList()
{
    // The flag is set even when the print stops early.
    UserAction = true;
    if (!HasGrids()) return;
    // LastPos -1 means the project list has no rows.
    if (ProjectsGrid->LastPos() == -1) {
        ShowWarning("No Projects records found to print !!", UserMessage::Icon::Exclamation);
        ActivateGrid(BillofQtyId::ProjectsGrid);
        return;
    }
    // Every bill list counts, not only the one checked: a half-made row would
    // print as if it were saved.
    const int kinds[] = {TableKind::MaterialBillList, TableKind::PlantBillList, TableKind::LabourBillList};
    for (int b = 0; b < 3; ++b) {
        CTableGrid* grid = EditGridOf(kinds[b]);
        // A grid that is editing but has no rows is passed over. Only the first bill grid still
        // editing is reported.
        if (!grid || !grid->IsEditing() || grid->LastPos() == -1) continue;
        ShowWarning(grid->InAddMode() ? AddModeTexts[b] : EditModeTexts[b], UserMessage::Icon::Exclamation);
        ActivateGrid(grid->GridId());
        return;
    }

    CBillListSetupDlg setup(this);
    // Any result but OK cancels the print with a notice.
    if (setup.DoModal() != IDOK) {
        AfxMessageBox(QStringLiteral("Operation cancelled !!."), MB_OK);
        return;
    }
    TenderPrintJobs jobs;
    // jobs stays on the stack until PrintListToReport returns, because both specs point into
    // jobs.rows.
    if (!PrepareTenderPrint(jobs)) return;
    CAppFrame* frame = AppFrame();
    if (!frame) return;
    frame->ListKind = ListKind::BillOfQty;
    frame->PrintListToReport(&jobs.master, &jobs.detail);
}
