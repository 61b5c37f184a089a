#include "forms/masterdata/MaterialsView.h"

#include "app/Application.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/SqlText.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/PricedRow.h"
#include "forms/masterdata/core/MaterialsLinks.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WinApp.h"

namespace {

std::string SourceName(const CDaoFieldInfo& info)
{
    return info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
}

int LinkTable(int tableKind)
{
    switch (tableKind) {
    case TableKind::Supplier:
        return CMaterialsDoc::SupplierLink;
    case TableKind::MaterialBillList:
        return CMaterialsDoc::BillListLink;
    default:
        return CMaterialsDoc::ComponentsLink;
    }
}

} // namespace

RecordViewLayout MaterialsViewLayout()
{
    RecordViewLayout layout;
    layout.label = "Materials";
    layout.linkedLabel = "Materials Bill List";
    layout.tableSlot = TableSlotOf(TableRole::Materials);
    layout.rightsIndex = RightsIndex::Materials;
    layout.formIndex = FormIndex::Materials;
    layout.templateId = FormTemplateId::Materials;
    layout.listKind = ListKind::Materials;
    layout.helpContext = CMaterialsView::HelpContext;
    layout.gridId = IDC_MATERIALS_GRID;
    layout.navigatorId = IDC_MATERIALS_NAVIGATOR;
    layout.gridX = 5;
    layout.gridY = 67;
    layout.navigatorX = 6;
    layout.navigatorY = 42;
    layout.baseRows = 8;
    layout.statusBox = QRect(304, 7, 130, 24);
    layout.statusTextAt = QPoint(311, 12);
    layout.hint = QStringLiteral(" ");
    layout.drawStartHere = false;
    layout.buttons = RecordFormButtons({
        .print = LayoutBox(535, 36, 615, 59),
        .add = LayoutBox(134, 8, 208, 31),
        .remove = LayoutBox(214, 8, 288, 31),
        .edit = LayoutBox(134, 36, 208, 59),
        .cancel = LayoutBox(214, 36, 288, 59),
        .sort = LayoutBox(305, 36, 365, 59),
        .search = LayoutBox(371, 36, 431, 59),
        .help = LayoutBox(449, 36, 529, 59),
    });
    return layout;
}

PickListFormLayout MaterialsPickListLayout()
{
    const int offset = HasApp() ? App().Tables[TableSlotOf(TableRole::Materials)].FormRowOffset : 0;
    PickListSetup supplier;
    supplier.kind = TableKind::Supplier;
    supplier.linkIndex = CMaterialsDoc::SupplierLink;
    supplier.tableNameIndex = 1;
    supplier.label = "Supplier";
    supplier.emptyPickText = "No Suppliers available for selection !!\n\n OPERATION CANCELLED !!\n\n";
    supplier.listGridId = IDC_MATERIALS_SUPPLIER_LIST;
    supplier.oneColumnGridId = IDC_MATERIALS_SUPPLIER_ROW;
    supplier.rows = std::max(2, 5 + offset);
    supplier.oneColumnColumns = std::max(2, 5 + offset);
    supplier.secondColumnChooses = true;
    supplier.keyColumns = 1;

    PickListFormLayout layout;
    layout.lists = {supplier};
    layout.sortButton = {ID_MATERIALS_PICK_SORT, LayoutBox(494, 7, 554, 30), 14, 15};
    layout.searchButton = {ID_MATERIALS_PICK_SEARCH, LayoutBox(560, 7, 620, 30), 16, 17};
    layout.statusBox = LayoutBox(398, 6, 488, 30);
    layout.statusTextAt = QPoint(401, 12);
    layout.inactiveTextAt = QPoint(410, 12);
    layout.hint = QStringLiteral("Selecting Supplier below will automatically add it to Materials.");
    layout.hintAt = QPoint(5, 13);
    layout.listAt = QPoint(5, 34);
    return layout;
}

CMaterialsView::CMaterialsView() : CPickListFormView(MaterialsViewLayout(), MaterialsPickListLayout()) {}

void CMaterialsView::AdjustColumnSettings()
{
    CPickListFormView::AdjustColumnSettings();
    if (auto* doc = GetMaterialsDocument()) PickLists[0].Widths = doc->SupplierPick.widths;
}

CMaterialsView::~CMaterialsView()
{
    OnDestroy();
}

void CMaterialsView::OnDestroy()
{
    // A row saved as the form closes has been committed by now; its notices
    // cannot wait for the event loop, which drops what is posted to a window
    // that has gone.
    CPickListFormView::OnDestroy();
    SendPendingNotices();
}

CMaterialsDoc* CMaterialsView::GetMaterialsDocument() const
{
    return dynamic_cast<CMaterialsDoc*>(GetDocument());
}

CPickListFormView::GroupedListing CMaterialsView::PrintedListing() const
{
    GroupedListing listing;
    listing.formCommand = ID_MATERIALS;
    listing.listKind = ListKind::Materials;
    listing.askBeforeWholeTable = true;
    if (auto* doc = GetMaterialsDocument()) {
        listing.fieldNames = &doc->FieldNames;
        listing.parentFieldNames = &doc->SupplierPick.columns.fieldNames;
        listing.parentColumnNames = &doc->SupplierPick.columns.names;
    }
    return listing;
}

void CMaterialsView::OnPrintList()
{
    PrintListing(PrintedListing());
}

int CMaterialsView::DefaultColumnWidth(const std::string& upperName) const
{
    return PriceListColumnWidth(upperName, "SUPPLIER", 120);
}

bool CMaterialsView::IsAdding() const
{
    return Grid && Grid->InAddMode();
}

void CMaterialsView::WarnRemoteUpdate()
{
    if (!Grid || !Grid->IsEditing()) return;
    AfxMessageBox(
        QStringLiteral("Materials table in Edit Mode !!\nDoing remote update. Edits will\nbe reset !!"),
        MB_OK);
    ForcedCancelAnswer = 1;
    OnCancelEdits();
}

int CMaterialsView::OpenViewSlot() const
{
    return OpenViewIndex::Materials;
}

std::vector<DependencyParent> CMaterialsView::DependencyParents() const
{
    auto* doc = GetMaterialsDocument();
    if (!doc) return {};
    return {{TableSlotOf(TableRole::Supplier), DependencySelectionIndex::MaterialsSupplier,
             " " + doc->TableName(1) + " ", &doc->SupplierPick.columns.descriptors}};
}

bool CMaterialsView::RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode)
{
    if (tableKind == TableKind::Supplier) return RefreshPickList(0, first != 0) || RefreshPickList(0, first != 0);
    if (tableKind != TableKind::Materials) return true;
    if (!Grid) return false;
    if (skipRequery) {
        Grid->ResetToFirst(first != 0);
        return true;
    }
    // The pattern's requery already falls back to an empty list; a second
    // try covers a database that was busy for a moment.
    return RequeryTable(first, deleteMode) || RequeryTable(first, deleteMode);
}

bool CMaterialsView::RequeryList(int tableKind, bool deleteMode)
{
    if (tableKind != TableKind::Materials) return true;
    return RequeryTable(1, deleteMode, false) || RequeryTable(1, deleteMode, false);
}

void CMaterialsView::ApplyPriceRule()
{
    PriceEditedRow(*Grid, Criteria, ColumnCount);
}

int CMaterialsView::GetLinkedColumn(int target) const
{
    auto* doc = GetMaterialsDocument();
    if (!doc) return -1;
    const int table = LinkTable(target);
    for (int c = 0; c < ::LinkMap::Columns; ++c)
        if (doc->LinkMap.At(c, table) != -1) return c;
    return -1;
}

int CMaterialsView::CheckLinks()
{
    const int bill = CheckLinks(TableKind::MaterialBillList);
    const int components = CheckLinks(TableKind::Components);
    return (bill != 0 || components != 0) ? 1 : 0;
}

std::string CMaterialsView::LinkFilterOf(int tableKind)
{
    auto* doc = GetMaterialsDocument();
    if (!doc || !Recordset || !Grid) return {};
    const int k1 = GetLinkedColumn(tableKind);
    if (k1 == -1) return {};
    const int k2 = k1 + 1;
    const int table = LinkTable(tableKind);
    if (doc->LinkMap.At(k2, table) < 0) return {};
    // The link map numbers the linked table's own fields (its select list is
    // all of them): their names come from its definition, so that the check
    // does not read every row of a table that may hold hundreds of thousands.
    const auto linkedFields = doc->LinkedFields(table + 1);
    const auto linkedField = [&](int column) -> const CDaoFieldInfo& {
        const int at = doc->LinkMap.At(column, table);
        if (at >= static_cast<int>(linkedFields.size()))
            throw CDaoException(daoErrItemNotFound, "Item not found in this collection.");
        return linkedFields[static_cast<std::size_t>(at)];
    };
    const CDaoFieldInfo& linked1 = linkedField(k1);
    const CDaoFieldInfo& linked2 = linkedField(k2);
    CDaoFieldInfo key1, key2;
    Recordset->GetFieldInfo(k1, key1, AFX_DAO_ALL_INFO);
    Recordset->GetFieldInfo(k2, key2, AFX_DAO_ALL_INFO);
    if (Grid->LastPos() == -1 || Recordset->IsBOF() || Recordset->IsEOF()) return {};
    const std::string value1 = Grid->GetFieldText(k1, true, false);
    const std::string value2 = Grid->GetFieldText(k2, true, false);
    return BuildLinkFilter(SourceName(linked1), value1, key1.m_nType) + "And " +
           BuildLinkFilter(SourceName(linked2), value2, key2.m_nType);
}

int CMaterialsView::CheckLinks(int tableKind)
{
    auto* doc = GetMaterialsDocument();
    std::string& filter = tableKind == TableKind::Components ? ComponentsLinkFilter : BillLinkFilter;
    filter.clear();
    if (!doc) return 0;
    try {
        filter = LinkFilterOf(tableKind);
        if (filter.empty()) return 0;
        CDaoRecordset linked(doc->GetDatabase());
        linked.Open(dbOpenDynaset, doc->BuildTableSql(tableKind, filter, false));
        return GetLastRecordPosition(&linked) == -1 ? 0 : 1;
    } catch (const CDaoException&) {
        filter.clear();
        return -1;
    } catch (const std::invalid_argument&) {
        filter.clear();
        return -1;
    }
}

namespace {

// A linked table that could not be read to check the links: the change or
// the delete goes on at the user's risk, as the message says.
void ShowLinksOpenError(int tableKind)
{
    const QString text =
        tableKind == TableKind::Components
            ? QStringLiteral("Could not open Components table to verify links !!\nChanging  this  field  "
                             "is at your own risk. Verify\nthat  changes can be  done by  checking  "
                             "the\nComponents table first !!")
            : QStringLiteral("Could not open Materials BillList to verify links !!\nChanging this field is "
                             "at your own risk.   Verify\nthat changes can  be  done by checking "
                             "the\nMaterials BillList first !!");
    AfxMessageBox(text, MB_OK, QStringLiteral("Open Error !!"));
}

} // namespace

LRESULT CMaterialsView::OnGridQueryChange(int column, int action)
{
    if (!Grid) return 0;
    // The grid asks this at every move as well: what the Components say
    // matters only to a change of a key, so a move reads nothing.
    if (action == GridAction::RowSave) {
        if (Grid->IsEditing()) ApplyPriceRule();
        return 0;
    }
    const int components = CheckLinks(TableKind::Components);
    const bool lockCase = components == 1 && Grid->InEditMode() && column >= 2 && !DeleteInProgress &&
                          action == GridAction::KeyChange;
    if (Grid->IsEditing() && !lockCase) ApplyPriceRule();
    if (components == -1) {
        ShowLinksOpenError(TableKind::Components);
        return 0;
    }
    if (lockCase) {
        try {
            CDaoFieldInfo info;
            Recordset->GetFieldInfo(column, info, AFX_DAO_ALL_INFO);
            if (info.m_nType == dbCurrency) {
                AfxMessageBox(
                    QStringLiteral("Cannot change this Material unit cost field since the\nunit cost is "
                                   "made up from all the parts it contains. Open\nthe Components table "
                                   "and do your changes from there.\nField value restored !!"),
                    MB_OK, QStringLiteral("Material is made up of Components !!"));
                return 1;
            }
        } catch (const CDaoException&) {
        }
    }
    if (column >= 2 && !DeleteInProgress) return 0;
    const int bill = CheckLinks(TableKind::MaterialBillList);
    if (bill == -1) {
        ShowLinksOpenError(TableKind::MaterialBillList);
        return 0;
    }
    const std::string tables = LinkedTablesText(bill, components);
    if (tables.empty()) return 0;
    if (action == GridAction::KeyChange) {
        ShowWarning("Attempting to change a Live Key Index !!\nTables effected: " + tables +
                        "\nKey Not Changed !!",
                    UserMessage::Icon::Exclamation);
        return 1;
    }
    return 0;
}

std::optional<std::vector<RowLink>> CMaterialsView::RowLinks()
{
    std::vector<RowLink> links;
    auto* doc = GetMaterialsDocument();
    if (!doc || !Recordset) return links;
    for (int kind : {TableKind::MaterialBillList, TableKind::Components}) {
        // A material is named by its reference and its supplier together.
        const int k1 = GetLinkedColumn(kind);
        if (k1 == -1) continue;
        const int table = LinkTable(kind);
        const auto linkedFields = doc->LinkedFields(table + 1);
        RowLink link{doc->TableName(table + 1), {}};
        for (int k : {k1, k1 + 1}) {
            const int at = doc->LinkMap.At(k, table);
            if (at < 0 || at >= static_cast<int>(linkedFields.size())) break;
            CDaoFieldInfo own;
            Recordset->GetFieldInfo(k, own, AFX_DAO_ALL_INFO);
            link.columns.emplace_back(SourceName(linkedFields[static_cast<std::size_t>(at)]),
                                      SourceName(own));
        }
        if (link.columns.size() == 2) links.push_back(std::move(link));
    }
    return links;
}

LRESULT CMaterialsView::PlanDelete(DeletePlan& plan)
{
    if (!Grid) return 0;
    // From a column past the key only the form's own Delete checks the links.
    if (Grid->FocusAbsoluteColumn() >= 2 && !DeleteInProgress) return 0;
    const int components = CheckLinks(TableKind::Components);
    if (components == -1) {
        ShowLinksOpenError(TableKind::Components);
        return 0;
    }
    const int bill = CheckLinks(TableKind::MaterialBillList);
    if (bill == -1) {
        ShowLinksOpenError(TableKind::MaterialBillList);
        return 0;
    }
    // A table that holds rows of the material by the time of the delete,
    // and did not when the user was asked, keeps the material.
    plan.recheck = [this, bill, components]() -> std::string {
        const int billNow = CheckLinks(TableKind::MaterialBillList);
        const int componentsNow = CheckLinks(TableKind::Components);
        if (billNow == -1 || componentsNow == -1) return "Records could not be deleted !!";
        if ((billNow == 1 && bill != 1) || (componentsNow == 1 && components != 1))
            return "This is a linked record !!\nTables effected: " + LinkedTablesText(billNow, componentsNow);
        return {};
    };
    const std::string tables = LinkedTablesText(bill, components);
    if (tables.empty()) return 0;
    if (AfxMessageBox(
            "This is a linked record !!\nTables effected: " + tables +
                "\nIf you delete this item, all the associated\nComponents will also be deleted !! The "
                "Bill of\nQuantity Material items will be left intact.\nDelete these items at your own "
                "discretion !!\n\nDo you still wish to continue ?",
            MB_YESNO | MB_ICONEXCLAMATION, "WARNING") != IDYES)
        return 1;
    if (!ConfirmLinkedDelete()) return 1;
    // The material's Components as the file holds them when the delete runs.
    plan.cascade = [this] {
        auto* doc = GetMaterialsDocument();
        // Inside the grid's delete transaction: an error here reaches the
        // grid, which shows it and keeps the material and its Components.
        if (doc && !ComponentsLinkFilter.empty())
            doc->GetDatabase()->Execute(doc->BuildTableSql(TableKind::Components, ComponentsLinkFilter, true),
                                        dbFailOnError);
    };
    plan.asked = true;
    return 0;
}

bool CMaterialsView::ConfirmLinkedDelete()
{
    if (!GetMaterialsDocument()) return false;
    if (HasApp() && App().FormOpen[FormIndex::Parts]) {
        AfxMessageBox(
            QStringLiteral("Detected Components form to be open !!\nPlease close before continuing !!"),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The cascade removes Components rows: with access control on it takes
    // the user's delete right on that form as well.
    if (HasApp() && !App().CheckAccess(App().Rights[RightsIndex::Parts], 'D')) return false;
    return AfxMessageBox(
               QStringLiteral("ARE YOU ABSOLUTELY SURE ??\nThe Material item and associated Components\nwill "
                              "be permanently removed from your database,\nexcept for the Bill of Quantity "
                              "entries !!!"),
               MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

bool CMaterialsView::CopyIntoBillList()
{
    auto* doc = GetMaterialsDocument();
    if (!doc) return false;
    // The copy finds the rows itself: a check of their presence first would
    // only read them once more.
    try {
        BillLinkFilter = LinkFilterOf(TableKind::MaterialBillList);
    } catch (const CDaoException&) {
        // A bill list that cannot be read names no rows: nothing is copied,
        // as when the link check fails.
        BillLinkFilter.clear();
    } catch (const std::invalid_argument&) {
        BillLinkFilter.clear();
    }
    if (BillLinkFilter.empty()) return false;
    return CopyIntoBillRows(*doc->GetDatabase(), doc->TableName(2), BillLinkFilter,
                            SavedRow(CMaterialsDoc::BillListLink));
}

void CMaterialsView::SendChangeNotices()
{
    // The pattern asks for new rows too; a new material changes nothing
    // beyond itself, even where a bill row was left with its key.
    if (!Grid || !Grid->InEditMode()) return;
    PendingBillNotice = CopyIntoBillList() ? 1 : 0;
    // The grid writes the material after this, in the same transaction: the
    // other forms are told once it has been committed, so that they read the
    // material as saved and save nothing of their own inside this save.
    PostMessage(this, WM_FORM_SAVED, WPARAM(Layout().gridId), 0);
}

LRESULT CMaterialsView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_FORM_SAVED) {
        if (static_cast<int>(wParam) == Layout().gridId) SendPendingNotices();
        return 0;
    }
    // A save the database refused was rolled back whole: nobody is told of it.
    if (msg == WM_GRID_ROWCHANGED && static_cast<int>(wParam) == Layout().gridId && Grid &&
        Grid->SaveFailed())
        PendingBillNotice = -1;
    return CPickListFormView::onMessage(msg, wParam, lParam);
}

void CMaterialsView::SendPendingNotices()
{
    const int updated = PendingBillNotice;
    PendingBillNotice = -1;
    if (updated < 0) return;
    if (HasApp() && App().FormOpen[FormIndex::BillofQty])
        SendMessage(AfxGetMainWnd(), WM_REFRESH_BILLOFQTY, FormTemplateId::Materials, updated);
    if (HasApp() && App().FormOpen[FormIndex::Parts])
        SendMessage(AfxGetMainWnd(), WM_REFRESH_PARTS, FormTemplateId::Materials, 0);
}
