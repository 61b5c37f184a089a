// The Bill of Quantities form's picking into the edited bill list, the stock
// its materials bill rows take, and the block delete of a searched list.

#include "forms/tender/BillofQtyView.h"

#include "app/Application.h"
#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/MasterRowKey.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/BillStock.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/tender/BillofQtyDoc.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

namespace {

namespace Id = BillofQtyId;

int BillTableOf(int billKind)
{
    return BillofQtyTableOfKind(billKind);
}

int PickTableOf(int billKind)
{
    return BillofQtyTableOfKind(BillofQtyPickKind(billKind));
}

const ::LinkMap& PickLinksOf(const CBillofQtyDoc& doc, int billKind)
{
    switch (billKind) {
    case TableKind::MaterialBillList:
        return doc.MaterialBillLinks;
    case TableKind::PlantBillList:
        return doc.PlantBillLinks;
    default:
        return doc.LabourBillLinks;
    }
}

} // namespace

// --- picking ---

int CBillofQtyView::FirstEditableColumn(int billKind) const
{
    const CTableGrid* edit = EditGridOf(billKind);
    auto* doc = GetBillofQtyDocument();
    if (!edit || !doc) return -1;
    const GridColumnSettings* settings = &BillOf(billKind)->EditSettings;
    const int shown = static_cast<int>(doc->ShownNamesOf(BillTableOf(billKind)).size());
    for (int c = 0; c < shown && c < GridColumnSettings::MaxColumns; ++c)
        if (settings->IsEditable(c)) return c;
    return -1;
}

void CBillofQtyView::AddPickedRow(int pickKind)
{
    if (!HasGrids()) return;
    const int billKind = BillofQtyBillKind(pickKind);
    CTableGrid* edit = EditGridOf(billKind);
    CTableGrid* pick = PickGridOf(billKind);
    auto* doc = GetBillofQtyDocument();
    const auto refuse = [&](const std::string& text) {
        ShowWarning(text, UserMessage::Icon::Warning);
        const int checked = CheckedKind();
        // A row being edited is not left behind in a hidden grid: the edit
        // ends as Cancel Edits ends it, with its save question.
        if (EditGridOf(checked)->InEditMode() && !OnCancelEdits()) return;
        LayoutLock = 1;
        EditGridOf(checked)->SetAddMode(false);
        BrowseGridOf(checked)->SetAddMode(false);
        LayoutBillLists();
        AddButton->SetEnabledLook(true);
        LayoutLock = 0;
    };
    if (ProjectsGrid->LastPos() == -1) {
        refuse("No Projects available for Bill Lists setup !!\n\n OPERATION CANCELLED !!\n\n");
        return;
    }
    if (const CTableGrid* checked = PickGridOf(CheckedKind()); !checked || checked->LastPos() == -1) {
        refuse(PickListOf(CheckedKind())->Setup().emptyPickText);
        return;
    }
    if (GetLinkedColumn(TableKind::Projects) == -1 || !doc) return;
    // A new row belongs to the project it is picked for.
    TakeProjectKey();
    PutProjectKey(billKind);
    if (edit->IsEditing()) {
        const int columns = static_cast<int>(doc->ShownNamesOf(BillTableOf(billKind)).size());
        CopyPickedRow(*edit, *pick, PickLinksOf(*doc, billKind), 0, columns);
    }
    const int quantity = FirstEditableColumn(billKind);
    if (quantity == -1) {
        ActivateGrid(edit->GridId());
        return;
    }
    edit->SetColumnText("0", quantity);
    edit->FocusColumn(quantity);
}

bool CBillofQtyView::FindPickRow(int billKind)
{
    foundPickRow.clear();
    CTableGrid* edit = EditGridOf(billKind);
    auto* doc = GetBillofQtyDocument();
    if (!edit || !doc) return false;
    const int pickKind = BillofQtyPickKind(billKind);
    const int v = GetLinkedColumn(pickKind);
    const CPickList* list = MadePickList(billKind);
    CDaoRecordset* pickSet = list ? list->Recordset.get() : nullptr;
    if (v == -1 || !pickSet) return false;
    const ::LinkMap& links = PickLinksOf(*doc, billKind);
    const auto& pickNames = doc->ShownNamesOf(PickTableOf(billKind));
    // The key: the material's reference and supplier, or the plant's or skill's reference.
    const int keyColumns = billKind == TableKind::MaterialBillList ? 2 : 1;
    std::string criterion;
    try {
        for (int c = v; c < v + keyColumns; ++c) {
            const int m = links.At(c, 0);
            if (m < 0 || m >= static_cast<int>(pickNames.size()) || edit->GetLinkColumn(c) == -1) return false;
            const std::string value = edit->GetColumnText(c, false);
            if (value.empty() && edit->InAddMode()) return false;
            CDaoFieldInfo info;
            pickSet->GetFieldInfo(m, info, AFX_DAO_ALL_INFO);
            if (!criterion.empty()) criterion += " And ";
            criterion += BracketName(pickNames[size_t(m)]) + " = " +
                         ((info.m_lAttributes & 0x11) ? ValueLiteral(value, info.m_nType) : TextLiteral(value));
        }
        // A list of its own: the pick list's grid keeps its place.
        CDaoRecordset found(doc->GetDatabase());
        found.Open(dbOpenSnapshot, doc->BuildTableSql(pickKind, criterion, false), dbReadOnly);
        if (found.IsEOF()) return false;
        for (int f = 0, n = found.GetFieldCount(); f < n; ++f)
            foundPickRow.push_back(found.GetFieldValue(f));
        found.Close();
    } catch (const CDaoException&) {
        foundPickRow.clear();
        return false;
    }
    return true;
}

void CBillofQtyView::RefreshPickedColumns(int billKind)
{
    CTableGrid* edit = EditGridOf(billKind);
    auto* doc = GetBillofQtyDocument();
    if (!edit || !doc || !FindPickRow(billKind) || !edit->IsEditing()) return;
    const ::LinkMap& links = PickLinksOf(*doc, billKind);
    const int columns = static_cast<int>(doc->ShownNamesOf(BillTableOf(billKind)).size());
    for (int i = 0; i < columns && i < ::LinkMap::Columns; ++i) {
        const int m = links.At(i, 0);
        if (m < 0 || m >= static_cast<int>(foundPickRow.size()) || edit->GetLinkColumn(i) == -1) continue;
        const std::string text = VariantToText(foundPickRow[size_t(m)]);
        edit->SetColumnText(text == "NULL" ? std::string() : text, i);
    }
}

bool CBillofQtyView::SavePendingEdits(int billKind, bool refresh)
{
    if (!HasGrids() || !BillOf(billKind)) return true;
    // A list whose edit grid is not made yet is not being edited.
    CTableGrid* edit = EditGridIfMade(billKind);
    if (billKind == CheckedKind() && edit && edit->IsEditing()) {
        if (edit->InEditMode() && refresh) {
            if (OnCancelEdits())
                RefreshGrid(billKind, false, true);
            else
                RefreshPickedColumns(billKind);
        }
        if (edit->InAddMode()) {
            if (refresh) RequeryTable(billKind);
            RefreshPickedColumns(billKind);
        }
        return true;
    }
    if (billKind == CheckedKind()) {
        if (refresh) RefreshGrid(billKind, false, true);
        return true;
    }
    for (int kind : {TableKind::MaterialBillList, TableKind::LabourBillList, TableKind::PlantBillList})
        if (const CTableGrid* other = EditGridIfMade(kind); !other || !other->IsEditing())
            RefreshGrid(kind, false, true);
    return true;
}

// --- stock ---

const std::optional<BillStockColumns>& CBillofQtyView::StockColumns()
{
    if (!stockColumns) {
        auto* doc = GetBillofQtyDocument();
        std::optional<BillStockColumns> found;
        if (doc && doc->IsDatabaseOpen())
            found = FindBillStockColumns(*doc->GetDatabase(), doc->TableName(BillofQtyTable::MaterialBill),
                                         doc->TableName(BillofQtyTable::Materials));
        stockColumns = found;
    }
    return *stockColumns;
}

LRESULT CBillofQtyView::OnGridBeforeUpdate(int gridId)
{
    // Database errors leave this handler: the grid takes the whole write
    // back, the row's own change with the stock written for it here.
    RefuseRowOfDeletedPick(gridId);
    // Without a project key column no bill row is keyed or counted.
    if (GetLinkedColumn(TableKind::Projects) == -1) return 0;
    WriteProjectKey(gridId);
    RefuseRowOfDeletedProject(gridId);
    if (gridId == Id::MaterialBillEditGrid || gridId == Id::MaterialBillBrowseGrid) {
        notices.Begin();
        UpdateStockOnHand(*GridOfId(gridId));
    }
    return 0;
}

void CBillofQtyView::RefuseRowOfDeletedPick(int gridId)
{
    auto* doc = GetBillofQtyDocument();
    if (!doc || !doc->IsDatabaseOpen()) return;
    for (int kind : {TableKind::MaterialBillList, TableKind::PlantBillList, TableKind::LabourBillList}) {
        CTableGrid* edit = EditGridIfMade(kind);
        if (!edit || gridId != edit->GridId() || !edit->IsEditing()) continue;
        const CPickList* list = PickListOf(kind);
        CDaoRecordset* bill = BillOf(kind)->Recordset;
        const int v = GetLinkedColumn(BillofQtyPickKind(kind));
        if (!list || !list->Recordset || !bill || v == -1 || bill->GetEditMode() == dbEditNone) return;
        // The material's reference and supplier, or the plant's or skill's reference.
        const int keys = kind == TableKind::MaterialBillList ? 2 : 1;
        // A row whose pick the edit left as it was names what it named
        // before: the price lists' deletes leave bill rows as they are.
        bool written = edit->InAddMode();
        for (int c = v; c < v + keys && !written; ++c)
            written = edit->PendingValue(c) != "NULL";
        if (!written) return;
        const ::LinkMap& links = PickLinksOf(*doc, kind);
        CMasterRowKey key;
        key.CaptureNamed(*bill, *list->Recordset, links, 0, v, keys);
        const std::string where = key.Criterion();
        if (where.empty()) return;
        CDaoRecordset picked(doc->GetDatabase());
        picked.Open(dbOpenSnapshot, doc->BuildTableSql(BillofQtyPickKind(kind), where, false), dbReadOnly);
        if (picked.IsEOF()) {
            // The grid shows the refusal and keeps the edit; the pick list is read again after it.
            PostMessage(this, WM_PICKED_ROW_GONE, WPARAM(gridId), LPARAM(kind));
            RefuseRowOfDeletedMaster(list->Setup().label);
        }
        // The row takes the picked row's description and price as the file
        // holds them now, as the price list's own save writes them into the
        // bill rows already stored: one another user changed since the list
        // was read is not written back as it was.
        const int columns = static_cast<int>(doc->ShownNamesOf(BillTableOf(kind)).size());
        for (int i = 0; i < columns && i < ::LinkMap::Columns; ++i) {
            const int m = links.At(i, 0);
            if (m < 0 || m >= picked.GetFieldCount() || edit->GetLinkColumn(i) == -1) continue;
            const COleVariant value = picked.GetFieldValue(m);
            bill->SetFieldValue(i, value.IsNullOrEmpty() ? COleVariant::Null()
                                                         : COleVariant(VariantToText(value)));
        }
        picked.Close();
        return;
    }
}

void CBillofQtyView::OnPickedRowGone(int gridId, int billKind)
{
    CTableGrid* edit = EditGridIfMade(billKind);
    if (!HasGrids() || !edit || edit->GridId() != gridId || !MadePickList(billKind)) return;
    RefreshGrid(BillofQtyPickKind(billKind), false, false);
    if (edit->IsEditing()) ActivateGrid(gridId);
}

void CBillofQtyView::UpdateStockOnHand(CTableGrid& grid)
{
    auto* doc = GetBillofQtyDocument();
    CDaoRecordset* bill = BillOf(TableKind::MaterialBillList)->Recordset;
    if (!doc || !bill || !doc->IsDatabaseOpen()) return;
    const auto& columns = StockColumns();
    if (!columns) return;
    const int material = bill->GetFieldIndex(columns->material);
    const int count = bill->GetFieldIndex(columns->count);
    if (material == -1 || count == -1) return;
    BillStockColumns used = *columns;
    const int supplier = used.bySupplier ? bill->GetFieldIndex(used.supplier) : -1;
    // A list that does not show the supplier finds its materials by reference.
    if (supplier == -1) used.bySupplier = false;
    const auto item = [&] {
        BillStockItem row;
        const COleVariant ref = bill->GetFieldValue(material);
        if (!ref.IsNullOrEmpty()) row.materialRef = VariantToText(ref);
        if (supplier != -1) {
            const COleVariant s = bill->GetFieldValue(supplier);
            if (!s.IsNullOrEmpty()) row.supplier = VariantToText(s);
        }
        row.count = ParseStockCount(VariantToText(bill->GetFieldValue(count)));
        return row;
    };
    CDaoDatabase& db = *doc->GetDatabase();
    const std::string billTable = doc->TableName(BillofQtyTable::MaterialBill);
    const std::string stockTable = doc->TableName(BillofQtyTable::Materials);
    std::optional<BillStockItem> before, after;
    if (grid.IsEditing()) {
        after = item();
        if (grid.InEditMode()) {
            // The row as stored, read inside the row's own transaction: what
            // it took before is what it gives back.
            const int keyAt = doc->MaterialBillKeyColumns[0];
            const auto& names = doc->ShownNamesOf(BillofQtyTable::MaterialBill);
            std::optional<std::string> key;
            if (keyAt >= 0 && keyAt < static_cast<int>(names.size()))
                key = KeyLiteralText(ToDbValue(bill->GetFieldValue(keyAt)));
            if (key) before = StoredBillStockItem(db, billTable, used, BracketName(names[size_t(keyAt)]) + " = " + *key);
        }
    } else {
        // A delete: the recordset stands on the row that goes, as stored.
        before = item();
    }
    // A row of no known material changes nothing, and nobody is told.
    if (!MoveBillStock(db, stockTable, used, before, after)) return;
    if (CTableGrid* materials = PickListOf(TableKind::MaterialBillList)->ListGrid)
        materials->ResetToFirst(true);
    notices.Send(FormIndex::Materials, WM_REFRESH_MATERIALS, FormTemplateId::BillOfQty, 0);
}

void CBillofQtyView::StockWriteTakenBack()
{
    if (notices.Empty()) return;
    if (CTableGrid* materials = PickListOf(TableKind::MaterialBillList)->ListGrid)
        materials->ResetToFirst(true);
    notices.ResendAfterRollback();
}

// --- delete ---

bool CBillofQtyView::ConfirmBillDelete()
{
    const int kind = CurrentBillKind();
    CTableGrid* shown = ShownBillGrid(kind);
    const auto backToList = [&] {
        ActivateGrid(ShownBillGrid(kind)->GridId());
        return false;
    };
    const auto single = [&] {
        if (AfxMessageBox("The record with the cursor on will\nbe deleted !!", MB_OKCANCEL, "WARNING") == IDOK)
            return true;
        return backToList();
    };
    if (!BillOf(kind)->SearchOn || shown->LastPos() == -1) return single();
    CTableGrid* edit = EditGridOf(kind);
    if (!BrowseLayout && edit->InEditMode()) {
        AfxMessageBox("Cancel mode before continuing", MB_OK, "Table in Edit Mode !!");
        ActivateGrid(edit->GridId());
        return false;
    }
    switch (AfxMessageBox("Do yo wish to delete all the records displayed\nby the Search Engine ?",
                          MB_YESNOCANCEL, "Block Delete")) {
    case IDNO:
        return single();
    case IDYES:
        break;
    default:
        return backToList();
    }
    if (AfxMessageBox("Are You Sure ?", MB_YESNO | MB_ICONQUESTION) != IDYES) return backToList();
    BlockDelete(kind);
    return false;
}

void CBillofQtyView::BlockDelete(int kind)
{
    auto* doc = GetBillofQtyDocument();
    CDaoRecordset* rows = BillOf(kind) ? BillOf(kind)->Recordset : nullptr;
    if (!doc || !doc->IsDatabaseOpen() || !rows) return;
    BlockDeleteActive = true;
    const bool materials = kind == TableKind::MaterialBillList;
    try {
        // Exactly the rows the search shows, by their keys: a row another
        // user added since was never seen and stays. Each gives back the
        // stock it holds as it goes.
        const std::vector<COleVariant> shown = rows->GetBookmarks();
        CDaoDatabase& db = *doc->GetDatabase();
        const std::optional<BillStockColumns>* columns = materials ? &StockColumns() : nullptr;
        BlockDeletePlan plan;
        if (columns && *columns)
            plan.cascade = [&] {
                ReturnStockOfShownRows(db, *rows, shown, **columns,
                                       doc->TableName(BillofQtyTable::Materials));
            };
        DeleteRowsByKey(db, doc->TableName(BillTableOf(kind)), shown, plan);
        if (materials) {
            RefreshGrid(TableKind::Materials, false, true);
            notices.Begin();
            notices.Send(FormIndex::Materials, WM_REFRESH_MATERIALS, FormTemplateId::BillOfQty, 0);
        }
    } catch (const CDaoException&) {
        AfxMessageBox("Records could not be deleted !!", MB_OK | MB_ICONWARNING, "ERROR");
    }
    BlockDeleteActive = false;
    ResetSearch(kind, true);
    UpdateButtons();
}
