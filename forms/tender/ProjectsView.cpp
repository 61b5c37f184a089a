/*
 * Runs the Client Projects form: a project grid with a client pick list, two memo edits beside the
 * grid, and checks that guard project keys linked from other tables. The memo edits mirror up to
 * two memo columns of the current row. They are reloaded when the grid is not editing and are
 * written into the recordset only while it is in an edit. CheckLinks queries each of the four
 * dependent tables for rows naming the current project and keeps the criterion it used in
 * LinkFilters. PlanDelete asks the user on the strength of these checks, and DeleteLinkedRecords
 * later deletes by the stored filters.
 */
#include "forms/tender/ProjectsView.h"

#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/BillRows.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/framework/core/SqlText.h"
#include "forms/tender/ProjectsDoc.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"
#include "platform/ui/WinApp.h"

#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>

namespace {

// One table whose rows name a project, as the link checks and the cascade walk it.
struct DependentTable
{
    int kind;
    int role;
    const char* openErrorName; // as the open-error message names it
};

// Ordered as the ProjectDependent indices, so Dependents[t] matches LinkFilters[t],
// DependentFieldNames[t] and link MaterialBillLink + t.
const DependentTable Dependents[ProjectDependent::Count] = {
    {TableKind::MaterialBillList, TableRole::MaterialBillList, "Materials BillList"},
    {TableKind::LabourBillList, TableRole::LabourBillList, "Labour BillList"},
    {TableKind::PlantBillList, TableRole::PlantBillList, "Plant BillList"},
    {TableKind::Sundries, TableRole::Sundries, "Sundries table"},
};

// The warning shown when a dependent table cannot be checked, naming the table twice.
std::string OpenErrorText(const char* name)
{
    const std::string t = name;
    return "Could not open " + t +
           " to verify links !!\nDeleting this record or changing this field is at\nyour own risk.  Verify "
           "yourself that changes are \npossible by checking the " +
           t + " first.\nFailing to do this will create redundant\nrecords !!!!!!";
}

const char* OpenFormsText =
    "Detected either Bill of Quantities, or Sundries\nform to be open !! Please close first before\ncontinuing !!";
const char* CascadeConfirmation =
    "ARE YOU ABSOLUTELY SURE ??\nThis Project will be permanently removed\nfrom your database !!!";

// The column's name in its base table, falling back to the recordset's own name when no source
// field is given.
std::string SourceName(const CDaoFieldInfo& info)
{
    return info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
}

} // namespace

RecordViewLayout ProjectsViewLayout()
{
    RecordViewLayout layout;
    layout.label = "Projects";
    layout.linkedLabel = "Bill of Quantities";
    layout.tableSlot = TableSlotOf(TableRole::Projects);
    layout.rightsIndex = RightsIndex::Projects;
    layout.formIndex = FormIndex::Projects;
    layout.templateId = FormTemplateId::Projects;
    layout.listKind = ListKind::Projects;
    layout.helpContext = CProjectsView::HelpContext;
    layout.iconId = DocTemplateId::Projects;
    layout.iconAt = QPoint(6, 14);
    layout.gridId = IDC_PROJECTS_GRID;
    layout.navigatorId = IDC_PROJECTS_NAVIGATOR;
    layout.gridX = 5;
    layout.gridY = 98;
    layout.navigatorX = 6;
    layout.navigatorY = 73;
    layout.baseRows = 8;
    layout.statusBox = LayoutBox(661, 11, 726, 35);
    layout.statusTextAt = QPoint(665, 16);
    // The four captions are given in this order: search and sort, search only, sort only,
    // inactive. Only the last two carry their own position.
    layout.statusTexts = {{{QStringLiteral("Sort+Srch."), {}},
                           {QStringLiteral("Search On"), {}},
                           {QStringLiteral("Sort On."), QPoint(667, 16)},
                           {QStringLiteral("Inactive."), QPoint(667, 16)}}};
    layout.hint = QStringLiteral(" ");
    layout.drawStartHere = false;
    layout.buttons = RecordFormButtons({
        .print = LayoutBox(576, 12, 656, 35),
        .add = LayoutBox(490, 40, 564, 63),
        .remove = LayoutBox(576, 40, 650, 63),
        .edit = LayoutBox(490, 68, 564, 91),
        .cancel = LayoutBox(576, 68, 650, 91),
        .sort = LayoutBox(662, 68, 722, 91),
        .search = LayoutBox(662, 40, 722, 63),
        .help = LayoutBox(490, 12, 570, 35),
    });
    return layout;
}

PickListFormLayout ProjectsPickListLayout()
{
    // The client pick list grows with the Projects table's FormRowOffset but never drops below 2.
    // An offset of -4 gives max(2, 1) = 2 and an offset of 3 gives 8. Without the application the
    // offset is 0, giving 5.
    const int offset = HasApp() ? App().Tables[TableSlotOf(TableRole::Projects)].FormRowOffset : 0;
    PickListSetup client;
    client.kind = TableKind::Client;
    client.linkIndex = CProjectsDoc::ClientLink;
    // Index 1 is TableName(ClientLink + 1), the client table.
    client.tableNameIndex = 1;
    client.label = "Client";
    client.emptyPickText = "No Clients available for selection !!\n\n OPERATION CANCELLED !!\n\n";
    client.listGridId = IDC_PROJECTS_CLIENT_LIST;
    client.oneColumnGridId = IDC_PROJECTS_CLIENT_ROW;
    client.rows = std::max(2, 5 + offset);
    client.oneColumnColumns = std::max(2, 5 + offset);
    client.secondColumnChooses = true;
    client.keyColumns = 1;

    PickListFormLayout layout;
    layout.lists = {client};
    layout.sortButton = {ID_PROJECTS_PICK_SORT, LayoutBox(460, 10, 520, 33), 14, 15};
    layout.searchButton = {ID_PROJECTS_PICK_SEARCH, LayoutBox(526, 10, 586, 33), 16, 17};
    layout.statusBox = LayoutBox(365, 9, 457, 33);
    layout.statusTextAt = QPoint(369, 15);
    layout.inactiveTextAt = QPoint(378, 15);
    layout.hint = QStringLiteral("Selecting Client below will automatically add it to Projects.");
    layout.hintAt = QPoint(5, 16);
    layout.listAt = QPoint(5, 37);
    return layout;
}

CProjectsView::CProjectsView() : CPickListFormView(ProjectsViewLayout(), ProjectsPickListLayout()) {}

CProjectsView::~CProjectsView()
{
    OnDestroy();
}

// The pointers refer to the document's own vectors, so the listing is only good while the document
// lives. With no document they stay at their defaults.
CPickListFormView::GroupedListing CProjectsView::PrintedListing() const
{
    GroupedListing listing;
    listing.formCommand = ID_PROJECTS;
    listing.listKind = ListKind::Projects;
    if (auto* doc = GetProjectsDocument()) {
        listing.fieldNames = &doc->FieldNames;
        listing.parentFieldNames = &doc->ClientPick.columns.fieldNames;
        listing.parentColumnNames = &doc->ClientPick.columns.names;
    }
    return listing;
}

void CProjectsView::OnPrintList()
{
    PrintListing(PrintedListing());
}

CProjectsDoc* CProjectsView::GetProjectsDocument() const
{
    // Null when the view's document is not a CProjectsDoc, which the callers here test for.
    return dynamic_cast<CProjectsDoc*>(GetDocument());
}

// --- creation and the memo edits ---

void CProjectsView::CreateFormWindows()
{
    // The base creates the pick list first, and its widths are then taken from the document's
    // client pick columns.
    CPickListFormView::CreateFormWindows();
    if (auto* doc = GetProjectsDocument()) {
        PickLists[0].Widths = doc->ClientPick.widths;
    }
    const auto makeEdit = [this](int id, const QRect& rect) {
        auto* edit = new QPlainTextEdit(this);
        edit->setObjectName(QStringLiteral("memo%1").arg(id));
        edit->setGeometry(rect);
        edit->setFont(DialogFont());
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Text set while loadingMemos is on (by LoadMemos or ClearMemos) marks nothing. A user's
        // typing flags its memo and tells the grid an owner edit began, so the grid treats the row
        // as being edited.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, id] {
            if (loadingMemos) return;
            (id == Memo1Id ? Memo1Changed : Memo2Changed) = true;
            if (Grid) Grid->OwnerEditBegins();
        });
        return edit;
    };
    // Both edits are always built; SetupMemoColumns decides which are shown.
    MemoEdit1 = makeEdit(Memo1Id, DluRect(59, 14, 126, 42));
    MemoEdit2 = makeEdit(Memo2Id, DluRect(192, 14, 127, 42));
    SetupMemoColumns();
    MemoEdit1->setVisible(MemoColumn1 != -1);
    MemoEdit2->setVisible(MemoColumn2 != -1);
    LoadMemos();
}

void CProjectsView::SetupMemoColumns()
{
    auto* doc = GetProjectsDocument();
    if (!doc || !Recordset) return;
    // Walks the document's long-binary positions, skipping negative ones, auto-increment fields
    // and long binary fields. The first column left takes edit 1 and each later one overwrites
    // edit 2. With memo columns 4, 7 and 9, edit 1 shows 4 and edit 2 shows 9.
    for (int k = 0; k < doc->LongBinaryCount && k < MaxFormColumns; ++k) {
        const int column = doc->LongBinaryPositions[static_cast<std::size_t>(k)];
        if (column < 0) continue;
        try {
            CDaoFieldInfo info;
            Recordset->GetFieldInfo(column, info, AFX_DAO_ALL_INFO);
            if ((info.m_lAttributes & dbAutoIncrField) || info.m_nType == dbLongBinary) continue;
            // With three or more memos the last one takes the second edit.
            const QString caption = ToQ(SourceName(info) + " :");
            if (MemoColumn1 == -1) {
                MemoColumn1 = column;
                MemoCaption1 = caption;
            } else {
                MemoColumn2 = column;
                MemoCaption2 = caption;
            }
        } catch (const CDaoException&) {
        }
    }
}

void CProjectsView::ClearMemos()
{
    // loadingMemos brackets the clears so textChanged does not flag them. The changed flags are
    // then reset, since the edits now hold no typed text.
    loadingMemos = true;
    if (MemoEdit1) MemoEdit1->clear();
    if (MemoEdit2) MemoEdit2->clear();
    loadingMemos = false;
    Memo1Changed = Memo2Changed = false;
}

void CProjectsView::LoadMemos()
{
    if (!Grid || !Recordset) return;
    ClearMemos();
    // With no current row, the edits stay empty.
    if (Grid->LastPos() == -1) return;
    loadingMemos = true;
    try {
        if (!Recordset->IsBOF() && !Recordset->IsEOF()) {
            const auto text = [this](int column) {
                const COleVariant value = Recordset->GetFieldValue(column);
                // A null or empty value shows as empty text.
                return value.IsNullOrEmpty() ? QString() : ToQ(VariantToText(value));
            };
            if (MemoColumn1 != -1 && MemoEdit1) MemoEdit1->setPlainText(text(MemoColumn1));
            if (MemoColumn2 != -1 && MemoEdit2) MemoEdit2->setPlainText(text(MemoColumn2));
        }
    } catch (const CDaoException&) {
    }
    // Reset outside the try, so a DAO error does not leave user typing unflagged afterwards.
    loadingMemos = false;
}

void CProjectsView::WriteMemos()
{
    // Nothing is written unless a memo has been typed into since the last load or save.
    if (!Recordset || (!Memo1Changed && !Memo2Changed)) return;
    // Only inside the grid's write of the row: the memos are stored with
    // it in its transaction, or not at all.
    if (Recordset->GetEditMode() == dbEditNone) return;
    try {
        if (Memo1Changed && MemoColumn1 != -1)
            Recordset->SetFieldValue(MemoColumn1, COleVariant(FromQ(MemoEdit1->toPlainText())));
        if (Memo2Changed && MemoColumn2 != -1)
            Recordset->SetFieldValue(MemoColumn2, COleVariant(FromQ(MemoEdit2->toPlainText())));
        // memosWritten tells OnGridStateChanged that the memos went with this write, so the flags
        // can be dropped once the save is known to have succeeded.
        memosWritten = true;
    } catch (const CDaoException& e) {
        // On error, memosWritten is not set, so the changed flags keep the typed text pending.
        DaoErrorBox(e);
    }
}

void CProjectsView::OnGridRowChanged(int newRowFlag)
{
    // Any row change in the project grid forgets the picked client keys.
    for (auto& key : PickLists[0].PickedKey)
        key.clear();
    if (!Grid || (MemoColumn1 == -1 && MemoColumn2 == -1)) return;
    // When the grid is not editing, the edits follow the new row. A new blank row starts them
    // empty. Otherwise WriteMemos stores the typed text into the row, if the recordset is in an
    // edit.
    if (!Grid->IsEditing()) {
        LoadMemos();
        return;
    }
    if (newRowFlag == GridRowNotice::NewBlankRow) {
        ClearMemos();
        return;
    }
    WriteMemos();
}

void CProjectsView::OnGridStateChanged()
{
    CPickListFormView::OnGridStateChanged();
    if (!Grid) return;
    const bool editing = Grid->IsEditing();
    if (memosWritten && !Grid->SaveFailed()) {
        // The row with its memos is stored: a new row starts with empty edits.
        memosWritten = false;
        Memo1Changed = Memo2Changed = false;
        if (Grid->InAddMode()) ClearMemos();
    } else if (Grid->SaveFailed()) {
        memosWritten = false;
    }
    // Leaving edit mode reloads the row's memos unless some are still flagged. Either way the
    // flags are then cleared, so unsaved memo text on screen is replaced at the next load.
    if (!editing && !Memo1Changed && !Memo2Changed) LoadMemos();
    if (!editing) Memo1Changed = Memo2Changed = false;
    // Typing a memo outside an add or edit would be lost with the next move.
    if (MemoEdit1) MemoEdit1->setReadOnly(!editing);
    if (MemoEdit2) MemoEdit2->setReadOnly(!editing);
}

LRESULT CProjectsView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GRID_QUERYOWNEREDITS:
        // Non-zero tells the grid the form holds memo text not yet written.
        return (Memo1Changed || Memo2Changed) ? 1 : 0;
    case WM_GRID_ROWCHANGED:
        // wParam names the grid whose row changed. A change in any other grid only clears the
        // picked client keys.
        if (static_cast<int>(wParam) == Layout().gridId) OnGridRowChanged(static_cast<int>(lParam));
        else
            for (auto& key : PickLists[0].PickedKey)
                key.clear();
        return 0;
    default:
        return CPickListFormView::onMessage(msg, wParam, lParam);
    }
}

void CProjectsView::paintEvent(QPaintEvent* event)
{
    CPickListFormView::paintEvent(event);
    QPainter painter(this);
    // A caption is drawn only for a memo column that was found.
    if (MemoColumn1 != -1) DrawLabel(painter, 90, 6, MemoCaption1, &FormTextFont(), QColor(0, 0, 0));
    if (MemoColumn2 != -1) DrawLabel(painter, 290, 6, MemoCaption2, &FormTextFont(), QColor(0, 0, 0));
}

// --- the main frame's notices ---

int CProjectsView::OpenViewSlot() const
{
    return OpenViewIndex::Projects;
}

std::vector<DependencyParent> CProjectsView::DependencyParents() const
{
    auto* doc = GetProjectsDocument();
    if (!doc) return {};
    // The client table is the form's one parent. It is given by its slot, its selection index, its
    // name (TableNames[1]) and the descriptors of the client columns the pick list may show.
    return {{TableSlotOf(TableRole::Client), DependencySelectionIndex::Client, doc->TableNames[1],
             &doc->ClientPick.columns.descriptors}};
}

bool CProjectsView::RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode)
{
    // Client changes refresh only the pick list, and kinds other than Projects are ignored. Each
    // refresh or requery is tried a second time only when the first returns false.
    if (tableKind == TableKind::Client) return RefreshPickList(0, first != 0) || RefreshPickList(0, first != 0);
    if (tableKind != TableKind::Projects) return true;
    if (!Grid) return false;
    if (skipRequery) {
        // With skipRequery, the grid is only reset by way of ResetToFirst, without reading the
        // table again.
        Grid->ResetToFirst(first != 0);
        return true;
    }
    return RequeryTable(first, deleteMode) || RequeryTable(first, deleteMode);
}

void CProjectsView::SendChangeNotices()
{
    // Posted: the Bill of Quantities form reads the project once it is written.
    if (HasApp() && App().FormOpen[FormIndex::BillofQty])
        PostMessage(AfxGetMainWnd(), WM_REFRESH_BILLOFQTY, FormTemplateId::Projects, 0);
}

// --- link checks and the cascade ---

int CProjectsView::CheckLinks(int tableKind, int column)
{
    // Returns 1 when the dependent table of tableKind has rows naming the current project through
    // column, 0 when there are none or nothing is there to check, and -1 when the check fails.
    // LinkFilters[dependent] keeps the criterion only after a completed query; every other exit
    // leaves it empty, and the cascade deletes by it.
    auto* doc = GetProjectsDocument();
    const int link = CProjectsDoc::LinkOfKind(tableKind);
    const int dependent = link - CProjectsDoc::MaterialBillLink;
    // Client maps to link 0, giving dependent -1, so it is not checked.
    if (dependent < 0 || dependent >= ProjectDependent::Count) return 0;
    std::string& filter = LinkFilters[dependent];
    filter.clear();
    if (!doc || !Recordset || !Grid) return 0;
    // A column of -1 takes the first Projects column linked to this table. If columns 0 and 2 both
    // link to Sundries, column 0 is used.
    if (column < 0)
        for (int c = 0; c < ::LinkMap::Columns && column < 0; ++c)
            if (doc->LinkMap.At(c, link) != -1) column = c;
    if (column < 0 || doc->LinkMap.At(column, link) == -1) return 0;
    const std::string table = doc->TableName(link + 1);
    const auto& names = doc->DependentFieldNames[static_cast<std::size_t>(dependent)];
    const int linked = doc->LinkMap.At(column, link);
    // A linked table with no name, or a link index past the table's field list, cannot be checked
    // and counts as a failure.
    if (table.empty() || linked >= static_cast<int>(names.size())) return -1;
    try {
        // With no current row there is no key to look for.
        if (Grid->LastPos() == -1 || Recordset->IsBOF() || Recordset->IsEOF()) return 0;
        // The stored value: during an edit, the key as it was before it.
        const COleVariant value = Recordset->GetFieldValue(column);
        if (value.IsNullOrEmpty()) return 0; // a NULL key names no row
        // A key that cannot be written as an SQL literal counts as a failure.
        const auto key = KeyLiteralText(ToDbValue(value));
        if (!key) return -1;
        CDaoFieldInfo keyInfo;
        Recordset->GetFieldInfo(column, keyInfo, AFX_DAO_ALL_INFO);
        // The criterion compares the dependent's linked field with the key, formed according to
        // the Projects column's DAO type.
        const std::string criterion =
            BuildLinkFilter(names[static_cast<std::size_t>(linked)], *key, keyInfo.m_nType);
        CDaoRecordset rows(doc->GetDatabase());
        rows.Open(dbOpenDynaset, doc->BuildTableSql(tableKind, criterion, false));
        // An open dynaset is empty exactly when it is at both BOF and EOF.
        const bool any = !(rows.IsBOF() && rows.IsEOF());
        rows.Close();
        filter = criterion;
        return any ? 1 : 0;
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return -1;
    } catch (const std::invalid_argument&) {
        // An invalid_argument thrown by code in the try counts as a failed check, without an error
        // box.
        return -1;
    }
}

int CProjectsView::CheckLinks()
{
    // Checks each dependent through its first linked column. It stops at the first failure with
    // -1; otherwise it returns 1 when any table has rows and 0 when none does.
    int result = 0;
    for (const auto& t : Dependents) {
        const int links = CheckLinks(t.kind, -1);
        if (links == -1) return -1;
        if (links == 1) result = 1;
    }
    return result;
}

LRESULT CProjectsView::OnGridQueryChange(int column, int action)
{
    // Only key changes on an existing row are checked. Returning 1 refuses the change after the
    // warning, and 0 lets it through.
    if (!Grid || Grid->InAddMode() || action != GridAction::KeyChange || column < 0) return 0;
    // A key change is checked for the column being changed, in every table it keys.
    bool linked[ProjectDependent::Count];
    // A table that cannot be checked has already been reported, and the change is then let
    // through.
    if (!LinkedDependents(column, linked)) return 0;
    if (std::find(std::begin(linked), std::end(linked), true) == std::end(linked)) return 0;
    ShowWarning("Attempting to change a Live Key Index !!\nTables effected:\n\n" + LinkedTablesList(linked) +
                    "\nKey Not Changed !!",
                UserMessage::Icon::Exclamation);
    return 1;
}

bool CProjectsView::LinkedDependents(int column, bool (&linked)[ProjectDependent::Count])
{
    // All four checks run before any result is judged, so each LinkFilters entry is refreshed. The
    // first failing table is named in an open-error box and false is returned. Otherwise linked[t]
    // is true exactly where rows were found.
    int results[ProjectDependent::Count];
    for (int t = 0; t < ProjectDependent::Count; ++t)
        results[t] = CheckLinks(Dependents[t].kind, column);
    for (int t = 0; t < ProjectDependent::Count; ++t) {
        if (results[t] != -1) continue;
        AfxMessageBox(OpenErrorText(Dependents[t].openErrorName), MB_OK, "Open Error !!");
        return false;
    }
    for (int t = 0; t < ProjectDependent::Count; ++t)
        linked[t] = results[t] == 1;
    return true;
}

std::optional<std::vector<RowLink>> CProjectsView::RowLinks()
{
    // For each dependent with a linked column, pairs the dependent's field name with the Projects
    // column's source name. A link past the field list throws as a DAO item-not-found error. With
    // no document or recordset, the result is an empty list, not nullopt.
    std::vector<RowLink> links;
    auto* doc = GetProjectsDocument();
    if (!doc || !Recordset) return links;
    for (int t = 0; t < ProjectDependent::Count; ++t) {
        // Each table through its first linked column, as a single delete checks it.
        const int link = CProjectsDoc::LinkOfKind(Dependents[t].kind);
        int column = -1;
        for (int c = 0; c < ::LinkMap::Columns && column < 0; ++c)
            if (doc->LinkMap.At(c, link) != -1) column = c;
        const int dependent = link - CProjectsDoc::MaterialBillLink;
        if (column < 0 || dependent < 0 || dependent >= ProjectDependent::Count) continue;
        const auto& names = doc->DependentFieldNames[static_cast<std::size_t>(dependent)];
        const int linked = doc->LinkMap.At(column, link);
        const std::string table = doc->TableName(link + 1);
        if (table.empty() || linked >= static_cast<int>(names.size()))
            throw CDaoException(daoErrItemNotFound, "Item not found in this collection.");
        CDaoFieldInfo own;
        Recordset->GetFieldInfo(column, own, AFX_DAO_ALL_INFO);
        links.push_back({table,
                         {{names[static_cast<std::size_t>(linked)],
                           own.m_strSourceField.empty() ? own.m_strName : own.m_strSourceField}}});
    }
    return links;
}

LRESULT CProjectsView::PlanDelete(DeletePlan& plan)
{
    // Returning 1 follows each No from the user and stops the delete. 0 also follows a failed
    // check, after its open-error box, and a project no table links.
    if (!Grid || Grid->InAddMode()) return 0;
    // A delete is checked through each table's first linked column.
    bool linked[ProjectDependent::Count];
    if (!LinkedDependents(-1, linked)) return 0;
    // Rows in a table the user was not told of keep the project; the
    // tables he agreed to empty are emptied as the file holds them then.
    plan.recheck = [this, told = std::to_array(linked)]() -> std::string {
        bool now[ProjectDependent::Count];
        bool added = false;
        for (int t = 0; t < ProjectDependent::Count; ++t) {
            const int links = CheckLinks(Dependents[t].kind, -1);
            if (links == -1) return "Records could not be deleted !!";
            now[t] = links == 1;
            added = added || (now[t] && !told[static_cast<std::size_t>(t)]);
        }
        if (!added) return {};
        return "This is a linked record !!\n\nTABLES EFFECTED :\n" + LinkedTablesList(now);
    };
    // The recheck is set before this test, so it stays in the plan even when no table links the
    // project.
    if (std::find(std::begin(linked), std::end(linked), true) == std::end(linked)) return 0;
    if (AfxMessageBox(
            "This is a linked record !!\n\nTABLES EFFECTED :\n" + LinkedTablesList(linked) +
                "\nIf you delete this Project it will also be removed\nfrom all of the above Bill of "
                "Quantities, and the\nSundries form's attached tables !!\n\nDo you still wish to "
                "continue ?",
            MB_YESNO | MB_ICONEXCLAMATION, "WARNING") != IDYES)
        return 1;
    if (!ConfirmLinkedDelete()) return 1;
    // The cascade reads LinkFilters when it runs, so the criteria from the latest CheckLinks
    // calls, the recheck's included, decide which rows go.
    plan.cascade = [this] { DeleteLinkedRecords(); };
    // The user has said Yes three times; the grid asks no more.
    plan.asked = true;
    return 0;
}

bool CProjectsView::ConfirmLinkedDelete()
{
    // Refuses while the Bill of Quantities or Sundries form is open, or when the user lacks 'D'
    // access in the rights of either. Only the final Yes returns true.
    auto* doc = GetProjectsDocument();
    if (!doc || !HasApp()) return false;
    CApplication& app = App();
    if (app.FormOpen[FormIndex::BillofQty] || app.FormOpen[FormIndex::Sundries]) {
        AfxMessageBox(QString::fromLatin1(OpenFormsText), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The cascade deletes rows of the Bill of Quantities and Sundries forms'
    // tables: it needs the right to delete in each of them.
    for (int rights : {RightsIndex::BillOfQty, RightsIndex::Sundries})
        if (!app.CheckAccess(app.Rights[rights], 'D')) return false;
    return AfxMessageBox(QString::fromLatin1(CascadeConfirmation), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void CProjectsView::DeleteLinkedRecords()
{
    auto* doc = GetProjectsDocument();
    if (!doc || !HasApp()) return;
    CApplication& app = App();
    CDaoDatabase& db = *doc->GetDatabase();
    cascadeNotices.Begin();
    const std::string materials = app.Tables[TableSlotOf(TableRole::Materials)].Name;
    for (int t = 0; t < ProjectDependent::Count; ++t) {
        // A table with no rows naming the project was left with an empty filter and is skipped.
        if (LinkFilters[t].empty()) continue;
        // Dependent t's table is TableName(t + 2), so Sundries (t 3) is TableName(5).
        const std::string table = doc->TableName(CProjectsDoc::MaterialBillLink + t + 1);
        // Only the material bill rows are given the Materials table name; the other tables pass an
        // empty one.
        DeleteBillRows(db, table, LinkFilters[t], t == ProjectDependent::MaterialBill ? materials : "");
    }
    // The open Materials form shows the stock given back.
    if (!LinkFilters[ProjectDependent::MaterialBill].empty())
        cascadeNotices.Send(FormIndex::Materials, WM_REFRESH_MATERIALS, FormTemplateId::BillOfQty, 0);
}

void CProjectsView::OnDeleteRecord()
{
    // The batch begins before the base delete, which may run the cascade and its notices. When the
    // grid reports the save failed, ResendAfterRollback sends them again.
    cascadeNotices.Begin();
    CPickListFormView::OnDeleteRecord();
    // The project row's delete failed: the stock given back was taken back
    // with it, and the Materials form reads it as it stands again.
    if (Grid && Grid->SaveFailed()) cascadeNotices.ResendAfterRollback();
}
