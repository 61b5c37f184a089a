/*
 * Lays out the Components form and its two pick lists, and keeps materials, part codes and costs
 * in step around the grid's writes. onMessage and OnGridQueryChange take the edited row's stored
 * values before they change, and they fill the supplier, description and money value from a stored
 * row with the same part code. OnGridBeforeUpdate runs before the grid writes or deletes a row. It
 * works out the row's stored and new values, rolls up each affected material's cost through
 * CPartsRollUp, spreads the changed values to the code's other rows, and then forgets the kept
 * row. Notices gathers the refresh messages sent to the Materials and Bill of Quantities forms.
 */
#include "forms/masterdata/PartsView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PartsDoc.h"
#include "forms/masterdata/PricedRow.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>

RecordViewLayout PartsViewLayout()
{
    RecordViewLayout layout;
    // No label: its sort, search and mode messages name no table.
    layout.linkedLabel = "Materials";
    layout.tableSlot = TableSlotOf(TableRole::Components);
    layout.rightsIndex = RightsIndex::Parts;
    layout.formIndex = FormIndex::Parts;
    layout.templateId = FormTemplateId::Parts;
    layout.listKind = ListKind::Parts;
    layout.helpContext = CPartsView::HelpContext;
    layout.gridId = IDC_PARTS_GRID;
    layout.navigatorId = IDC_PARTS_NAVIGATOR;
    layout.gridX = 5;
    layout.gridY = 67;
    layout.navigatorX = 6;
    layout.navigatorY = 42;
    layout.baseRows = 8;
    layout.statusBox = QRect(270, 7, 130, 24);
    layout.statusTextAt = QPoint(277, 12);
    layout.hint = QStringLiteral(" ");
    layout.drawStartHere = false;
    layout.buttons = RecordFormButtons({
        .print = LayoutBox(501, 36, 581, 59),
        .add = LayoutBox(100, 8, 174, 31),
        .remove = LayoutBox(180, 8, 254, 31),
        .edit = LayoutBox(100, 36, 174, 59),
        .cancel = LayoutBox(180, 36, 254, 59),
        .sort = LayoutBox(271, 36, 331, 59),
        .search = LayoutBox(337, 36, 397, 59),
        .help = LayoutBox(415, 36, 495, 59),
    });
    return layout;
}

PickListFormLayout PartsPickListLayout()
{
    // The offset comes from the application's Components table settings, or is 0 without an
    // application. The row counts use max(2, 5 + offset): an offset of 3 gives 8 rows, and an
    // offset of -4 gives 2.
    const int offset = HasApp() ? App().Tables[TableSlotOf(TableRole::Components)].FormRowOffset : 0;
    PickListSetup materials;
    materials.kind = TableKind::Materials;
    materials.linkIndex = CPartsDoc::MaterialsLink;
    materials.tableNameIndex = 1;
    materials.label = "Materials";
    materials.emptyPickText = "No Materials available for selection !!\n\n OPERATION CANCELLED !!\n\n";
    materials.listGridId = IDC_PARTS_MATERIALS_LIST;
    materials.oneColumnGridId = IDC_PARTS_MATERIAL_ROW;
    materials.rows = std::max(2, 5 + offset);
    materials.oneColumnColumns = std::max(2, 5 + offset);
    // The second column of the Materials list chooses a row, and its two key columns match the
    // two-column material key of a component.
    materials.secondColumnChooses = true;
    materials.keyColumns = 2;
    materials.rowCaption = "Material";

    PickListSetup supplier;
    supplier.kind = TableKind::Supplier;
    supplier.linkIndex = CPartsDoc::SupplierLink;
    supplier.tableNameIndex = 3;
    supplier.label = "Supplier";
    supplier.emptyPickText = "No Suppliers available for selection !!\n\n OPERATION CANCELLED !!\n\n";
    supplier.listGridId = IDC_PARTS_SUPPLIER_LIST;
    supplier.rows = std::max(2, 5 + offset);
    // A supplier is named by one key column.
    supplier.keyColumns = 1;
    // The Supplier form's delete looks at Materials only: a component may
    // name a supplier that is gone, and the part code's rows pass theirs on.
    supplier.checkedOnSave = false;

    PickListFormLayout layout;
    // The order of the lists matches MaterialsList = 0 and SupplierList = 1.
    layout.lists = {materials, supplier};
    layout.sortButton = {ID_PARTS_SORT_PICKLIST, LayoutBox(455, 12, 515, 35), 14, 15};
    layout.searchButton = {ID_PARTS_SEARCH_PICKLIST, LayoutBox(521, 12, 581, 35), 16, 17};
    layout.statusBox = LayoutBox(327, 11, 449, 35);
    layout.statusTextAt = QPoint(332, 17);
    layout.inactiveTextAt = QPoint(339, 17);
    layout.hint = QStringLiteral("Selecting a record below will add it to the Components Table.");
    layout.hintAt = QPoint(5, 18);
    layout.listAt = QPoint(5, 39);
    return layout;
}

CPartsView::CPartsView() : CPickListFormView(PartsViewLayout(), PartsPickListLayout()) {}

int CPartsView::OpenViewSlot() const
{
    return OpenViewIndex::Parts;
}

std::vector<DependencyParent> CPartsView::DependencyParents() const
{
    auto* doc = GetPartsDocument();
    // Without a parts document the form names no parents.
    if (!doc) return {};
    return {{TableSlotOf(TableRole::Supplier), DependencySelectionIndex::PartsSupplier, doc->TableNames[3],
             &doc->SupplierPick.columns.descriptors},
            {TableSlotOf(TableRole::Materials), DependencySelectionIndex::Materials, doc->TableNames[4],
             &doc->MaterialsPick.columns.descriptors}};
}

bool CPartsView::RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode)
{
    switch (tableKind) {
    case TableKind::Materials:
        return RefreshPickList(MaterialsList, first != 0) || RefreshPickList(MaterialsList, first != 0);
    case TableKind::Supplier:
        return RefreshPickList(SupplierList, first != 0) || RefreshPickList(SupplierList, first != 0);
    case TableKind::Components:
        if (!Grid) return false;
        // With skipRequery, the grid only returns to its first row and nothing is read again.
        if (skipRequery) {
            Grid->ResetToFirst(first != 0);
            return true;
        }
        return RequeryTable(first, deleteMode) || RequeryTable(first, deleteMode);
    default:
        // Other table kinds have nothing on this form to refresh, so they count as done.
        return true;
    }
}

void CPartsView::RefocusGrid(int grid, bool firstColumn)
{
    // A negative grid number means the grid that is active now.
    ActivateGrid(grid < 0 ? ActiveGrid : grid, firstColumn);
}

void CPartsView::AdjustColumnSettings()
{
    CPickListFormView::AdjustColumnSettings();
    if (auto* doc = GetPartsDocument()) {
        // The base settings come first; then both pick lists take the column widths stored in the
        // document.
        PickLists[MaterialsList].Widths = doc->MaterialsPick.widths;
        PickLists[SupplierList].Widths = doc->SupplierPick.widths;
    }
}

CPartsView::PickStatus CPartsView::PickListStatus() const
{
    PickStatus status = CPickListFormView::PickListStatus();
    const auto flagsText = [](const CPickList& list, const char* prefix, const char* sortOnly) {
        // Both flags give "Sort+Srch Active."; a Materials list that is only sorted gives
        // "Mat.Sort Active".
        if (list.SortActive && list.SearchActive) return QString::fromUtf8(prefix) + "Sort+Srch Active.";
        if (list.SortActive) return QString::fromUtf8(prefix) + sortOnly;
        if (list.SearchActive) return QString::fromUtf8(prefix) + "Search Active.";
        return QString();
    };
    const QString materials = flagsText(PickLists[MaterialsList], "Mat.", "Sort Active");
    const QString supplier = flagsText(PickLists[SupplierList], "Suppl.", "Sort Active.");
    // The list in pick mode shows its own flags and marks the status active.
    const QString inUse = PickMode == SupplierList    ? supplier
                          : PickMode == MaterialsList ? materials
                                                      : QString();
    if (!inUse.isEmpty()) {
        status.text = inUse;
        status.active = true;
        return status;
    }
    status.active = false;
    // Otherwise the status is inactive; it says some flags are on, or is empty when neither list
    // has any.
    status.text =
        materials.isEmpty() && supplier.isEmpty() ? QString() : QStringLiteral("Some on but Inactive--->");
    // The inactive text moves to x 330 and keeps its row.
    status.at = QPoint(330, status.at.y());
    return status;
}

CPartsView::~CPartsView() = default;

CPickListFormView::GroupedListing CPartsView::PrintedListing() const
{
    GroupedListing listing;
    listing.formCommand = ID_PARTS;
    listing.listKind = ListKind::Parts;
    listing.list = MaterialsList;
    listing.askBeforeWholeTable = true;
    listing.shownColumnsOnly = true;
    // Without a parts document the listing carries no field or column names.
    if (auto* doc = GetPartsDocument()) {
        listing.fieldNames = &doc->FieldNames;
        listing.parentFieldNames = &doc->MaterialsPick.columns.fieldNames;
        listing.parentColumnNames = &doc->MaterialsPick.columns.names;
    }
    return listing;
}

void CPartsView::OnPrintList()
{
    PrintListing(PrintedListing());
}

CPartsDoc* CPartsView::GetPartsDocument() const
{
    // The result is null when the view's document is not a CPartsDoc.
    return dynamic_cast<CPartsDoc*>(GetDocument());
}

int CPartsView::DefaultColumnWidth(const std::string& upperName) const
{
    return PriceListColumnWidth(upperName, "MATSUPPL", 70);
}

CPartsRollUp* CPartsView::RollUp()
{
    // The columns are found once; later calls reuse the same CPartsRollUp.
    if (rollUp) return rollUp.get();
    auto* doc = GetPartsDocument();
    // The result is null until the document and an open recordset exist, so callers must allow for
    // null.
    if (!doc || !Recordset || !Recordset->IsOpen()) return nullptr;
    rollUp = std::make_unique<CPartsRollUp>(*doc, FindPartsColumns(*doc, *Recordset, ColumnCount));
    return rollUp.get();
}

LRESULT CPartsView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (Grid && msg == WM_GRID_ROWCHANGED && static_cast<int>(wParam) == Layout().gridId) {
        // The grid tells its owner where it stands after a write it could
        // not make: what this form wrote for the row is gone again.
        if (Grid->SaveFailed() && !Notices.Empty()) Notices.ResendAfterRollback();
        return 0;
    }
    if (msg != WM_GRID_COLUMNNOTIFY) return CPickListFormView::onMessage(msg, wParam, lParam);
    // A cancel on this form's grid forgets the kept row, so the next edit takes fresh stored
    // values.
    if (lParam == reinterpret_cast<LPARAM>(GridCancelText)) {
        if (static_cast<int>(wParam) == Layout().gridId) {
            EditedRowStored.clear();
            EditedRowKey.reset();
        }
        return CPickListFormView::onMessage(msg, wParam, lParam);
    }
    // The row is kept before the base class handles the column change, while the record still
    // holds the stored row.
    KeepEditedRow();
    CPickListFormView::onMessage(msg, wParam, lParam);
    // The row's supplier, description and money value follow its part code,
    // after a pick as after typing.
    FillFromSameCode(false);
    return 0;
}

void CPartsView::KeepEditedRow()
{
    // This acts only on a row being edited at a valid position.
    if (!Grid || !Recordset || !Grid->InEditMode() || Grid->LastPos() == -1) return;
    // The first capture for a row is kept; later column changes on it never replace the stored
    // values.
    if (!EditedRowStored.empty() && EditedRowKey && EditedRowKey == CurrentRowKey(Recordset)) return;
    auto* rollUpRows = RollUp();
    if (!rollUpRows) return;
    try {
        // Until the grid writes, the record holds the row as stored.
        if (Recordset->GetEditMode() != dbEditNone || Recordset->IsBOF() || Recordset->IsEOF()) return;
        EditedRowStored = ReadComponentValues(*Recordset, rollUpRows->Columns().count);
        EditedRowKey = Recordset->GetBookmark();
    } catch (const CDaoException&) {
        // After a read failure nothing is kept, and OnGridBeforeUpdate then treats the edit as if
        // stored equalled written.
        EditedRowStored.clear();
    }
}

bool CPartsView::PartCodePending() const
{
    const std::string& code = Grid->PendingValue(0);
    // A pending code of "NULL" counts as no code.
    return !code.empty() && code != "NULL";
}

LRESULT CPartsView::OnGridQueryChange(int column, int action)
{
    if (!Grid) return 0;
    // Every question while a row is edited prices it again; the Components
    // form never refuses a change: its materials follow instead.
    if (Grid->IsEditing()) PriceEditedRow(*Grid, Criteria, ColumnCount);
    KeepEditedRow();
    // A row save starts a new round of notices before the write.
    if (action == GridAction::RowSave) Notices.Begin();
    return 0;
}

void CPartsView::FillFromSameCode(bool toRecord)
{
    if (!Grid || !Grid->IsEditing() || !PartCodePending()) return;
    auto* r = RollUp();
    if (!r) return;
    const auto& columns = r->Columns();
    // All stored rows with the pending code are read, and their identities go to ChooseFillRow.
    const std::vector<ComponentValues> rows = r->RowsWithCode(Grid->PendingValue(0));
    std::vector<std::vector<std::string>> identities;
    for (const auto& row : rows)
        identities.push_back(r->AsComponentRow(row).identity);
    std::vector<std::string> edited;
    // When an existing row is being edited, its stored identity is passed as well; a new row
    // passes none.
    if (Grid->InEditMode() && !EditedRowStored.empty()) edited = r->AsComponentRow(EditedRowStored).identity;
    const auto chosen = ChooseFillRow(identities, edited);
    // When no row is chosen, nothing is filled.
    if (!chosen) return;
    const ComponentValues& source = rows[*chosen];
    for (int c : {columns.supplier, columns.description, columns.money}) {
        if (c < 0 || c >= static_cast<int>(source.size())) continue;
        if (toRecord) {
            // Filling the record writes an empty text as null.
            if (source[size_t(c)].empty())
                Recordset->SetFieldNull(c);
            else
                Recordset->SetFieldValue(c, COleVariant(source[size_t(c)]));
        } else if (RowCellText(*Grid, c) != source[size_t(c)]) {
            Grid->SetColumnText(source[size_t(c)], c);
        }
    }
}

void CPartsView::RollUpMaterial(const ComponentValues& materialOf, const ComponentValues& storedEdited,
                                const std::optional<ComponentValues>& written)
{
    auto* r = RollUp();
    // The same cost goes to the bill list and to Materials; each write that reports rows sends its
    // form a refresh notice.
    const double cost = r->Cost(materialOf, storedEdited, written);
    if (r->WriteBillListCost(materialOf, cost))
        Notices.Send(FormIndex::BillofQty, WM_REFRESH_BILLOFQTY, FormTemplateId::Parts, 1);
    if (r->WriteMaterialsCost(materialOf, cost))
        Notices.Send(FormIndex::Materials, WM_REFRESH_MATERIALS, FormTemplateId::Parts, 0);
}

void CPartsView::SpreadToSameCode(const ComponentValues& stored, const ComponentValues& written)
{
    auto* r = RollUp();
    const auto& columns = r->Columns();
    // Without a written row or a part code, nothing is spread.
    if (written.empty() || written[0].empty()) return;
    // Only what this edit changed (typed, picked or filled) reaches the code's other rows.
    std::vector<std::pair<int, std::string>> values;
    for (int c : {columns.supplier, columns.description, columns.money}) {
        if (c < 0 || c >= static_cast<int>(written.size())) continue;
        const std::string& pending = Grid->PendingValue(c);
        // A column is spread only when the grid holds a pending value for it, and the value sent
        // is the written record's.
        if (!pending.empty() && pending != "NULL") values.push_back({c, written[size_t(c)]});
    }
    const auto spread = r->SpreadToCode(written[0], stored, values);
    std::vector<MaterialKey> done;
    for (const auto& row : spread) {
        const MaterialKey material = r->MaterialOf(row);
        // Each material is rolled up once; three spread rows in two materials give two roll-ups.
        if (std::find(done.begin(), done.end(), material) != done.end()) continue;
        done.push_back(material);
        // The edited row is still unwritten: it counts with its new values.
        RollUpMaterial(row, stored, written);
    }
}

void CPartsView::OnGridBeforeUpdate()
{
    if (!Grid || !Recordset) return;
    auto* r = RollUp();
    if (!r) return;
    // An update outside editing is a delete; an edit counts only when the row was modified.
    const bool changed = Grid->IsEditing() && Grid->IsRowModified();
    const bool deleting = !Grid->IsEditing();
    // A new round of notices starts, even when nothing below writes.
    Notices.Begin();
    // Nothing is rolled up for a material another user deleted since it was picked.
    if (changed) RefuseRowOfDeletedPick();
    if (changed || deleting) {
        // Database errors leave this handler: the grid takes the whole write
        // back, the row's own change with everything written for it here.
        const int count = r->Columns().count;
        ComponentValues stored;
        // For a delete the current record is the stored row; for an edit, the kept values apply
        // only when their key is the current row's.
        if (deleting)
            stored = ReadComponentValues(*Recordset, count);
        else if (Grid->InEditMode() && EditedRowKey && EditedRowKey == CurrentRowKey(Recordset))
            stored = EditedRowStored;
        // The fill goes into the record before it is read, so written includes the filled values.
        if (changed) FillFromSameCode(true);
        const ComponentValues written = deleting ? ComponentValues{} : ReadComponentValues(*Recordset, count);
        const ComponentChange change = deleting            ? ComponentChange::Delete
                                       : Grid->InAddMode() ? ComponentChange::Add
                                                           : ComponentChange::Edit;
        // An edit with no kept values counts its written values as stored, so stored is never
        // empty for an edit.
        if (change == ComponentChange::Edit && stored.empty()) stored = written;
        const std::optional<ComponentValues> pending =
            deleting ? std::nullopt : std::optional<ComponentValues>(written);
        for (const auto& material : RollUpTargets(change, r->MaterialOf(stored), r->MaterialOf(written)))
            RollUpMaterial(!deleting && material == r->MaterialOf(written) ? written : stored, stored,
                           pending);
        // Only an edit spreads values to the part code's other rows.
        if (change == ComponentChange::Edit) SpreadToSameCode(stored, written);
    }
    // The kept row is forgotten whether or not anything changed, so the next row starts afresh.
    EditedRowStored.clear();
    EditedRowKey.reset();
    EndBeforeUpdate();
    // The Materials list shows the costs just rolled up.
    RefreshPickList(MaterialsList, false);
    ActivateGrid(ActiveGrid, false);
}

std::optional<std::vector<RowLink>> CPartsView::RowLinks()
{
    auto* r = RollUp();
    // Without a roll-up or a recordset the form reports an empty link list.
    if (!r || !Recordset) return std::vector<RowLink>{};
    return r->MaterialRowsLinks();
}

int CPartsView::CheckLinks()
{
    auto* r = RollUp();
    if (!r || !Recordset) return 0;
    try {
        // With no current record there is nothing to check.
        if (Recordset->IsBOF() || Recordset->IsEOF()) return 0;
        return r->MaterialHasRows(ReadComponentValues(*Recordset, r->Columns().count)) ? 1 : 0;
    } catch (const CDaoException&) {
        // -1 means the links could not be read.
        return -1;
    } catch (const std::invalid_argument&) {
        return -1;
    }
}
