/*
 * Runs the Bill of Quantities form. A read-only project list's current row restricts three bill
 * lists (materials, plant, labour), and each list has a browse grid, an edit grid and a pick list
 * to add rows from. The constructor and OnInitialUpdate set up the lists and their column settings
 * from the document, CreateGrids and CreateButtons place the widgets, and onMessage routes button
 * and grid notices to the handlers below. There are two layouts: browsing shows all three browse
 * grids under the projects, while editing shows only the checked list's edit grid and its pick
 * list. The handlers coordinate through the fields BrowseLayout, LayoutLock, CheckedBill,
 * activeGridId and PendingGridId, and every bill-list read is limited to the current project by
 * BuildSearchSortClause.
 */
#include "forms/tender/BillofQtyView.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/Bitmaps.h"
#include "app/DaoErrorBox.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/ListSortSearch.h"
#include "forms/framework/ReadingOrder.h"
#include "forms/framework/RecordFormView.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/Requery.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/ProjectListStatus.h"
#include "forms/tender/core/BillofQtyClause.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace {

namespace Id = BillofQtyId;

// Index b of this array is also the index into Bills, EditGridIds, BillNames and PickLists, and
// column b of the document's ProjectsLinks. The constructor, OnInitialUpdate and CreateGrids all
// walk these arrays in step, so every parallel array in this file keeps this order: materials,
// plant, labour.
constexpr int BillKinds[] = {TableKind::MaterialBillList, TableKind::PlantBillList,
                             TableKind::LabourBillList};
// CurrentBillKind and OnGridClicked compare grid ids against this array, so an edit grid is
// recognised by its id even before EditGridOf has made it.
constexpr int EditGridIds[] = {BillofQtyId::MaterialBillEditGrid, BillofQtyId::PlantBillEditGrid,
                               BillofQtyId::LabourBillEditGrid};

// The three bill lists of a project are read from one look at the file: its
// lock and versions taken once, not at every statement. Nothing is written
// and nobody is asked anything while it lasts (a failed read ends it before
// its message).
std::optional<CDaoDatabase::ReadScope> ReadScopeOf(CBillofQtyDoc* doc)
{
    // With no document or no open database there is no shared scope, and the reads that follow
    // each take their own look. OnGridNavigate uses this on purpose: it passes null to read
    // without a scope outside the browse layout.
    if (!doc || !doc->GetDatabase()) return std::nullopt;
    // The scope is built in place inside the optional and lasts until the optional is reset or
    // goes out of scope. CreateGrids resets it explicitly, before any grid is shown.
    return std::optional<CDaoDatabase::ReadScope>(std::in_place, *doc->GetDatabase());
}

// The areas of the status boxes, which Repaint updates and paintEvent redraws.
QRect SearchSortBoxArea()
{
    // This covers every rectangle that DrawSearchSortStatus fills and frames, so one update of
    // this area repaints the whole box.
    return QRect(QPoint(277, 3), QPoint(400, 22));
}
QRect BillListBoxArea()
{
    // DrawBillListStatus draws from (401,2) to (523,59), which lies inside this area, so the three
    // bands are always repainted together.
    return QRect(QPoint(401, 2), QPoint(524, 60));
}
QRect PickListBoxArea(int billEditBottom)
{
    // The area is relative to the bottom of the edit grids because the pick list sits below them.
    // DrawPickListStatus draws from y+3 to y+26 of this area.
    return QRect(QPoint(273, billEditBottom + 3), QPoint(395, billEditBottom + 27));
}

// The bill list's index: its entry of the Projects links and of Bills; none
// for other kinds, so that no caller can index the lists with a kind that is
// not one of theirs.
std::optional<std::size_t> BillIndex(int kind)
{
    // A linear search over the three kinds. For example, PlantBillList gives index 1, and that
    // index selects Bills[1], EditGridIds[1] and BillNames[1].
    for (std::size_t b = 0; b < 3; ++b)
        if (BillKinds[b] == kind) return b;
    // Projects, the pick kinds and any other kind get no index, so SearchOf, BillOf and similar
    // accessors return null for them.
    return std::nullopt;
}

bool IsBillKind(int kind)
{
    // RequeryTable, RefreshGrid, ResetSort and ClearSearch use this to tell a bill kind apart from
    // a pick kind, because PickListOf accepts both.
    return BillIndex(kind).has_value();
}

// The index of the pick list of a bill kind, or of the one that shows a pick
// kind.
std::optional<std::size_t> PickIndex(int kind)
{
    // A bill kind maps to its own index, because the constructor creates the PickLists in the same
    // order as BillKinds.
    if (const auto b = BillIndex(kind)) return b;
    // A pick kind maps to the index b whose bill kind BillofQtyPickKind turns into that pick kind.
    for (std::size_t b = 0; b < 3; ++b)
        if (BillofQtyPickKind(BillKinds[b]) == kind) return b;
    // Kinds that are neither a bill kind nor a pick kind get no pick list. ResetSearch uses this
    // to ignore them.
    return std::nullopt;
}

// The names the warnings give the bill lists, in their order. The project
// list's buttons name the materials list otherwise than its own buttons do.
const struct
{
    const char* records;  // "No Material Bill records found to sort !!"
    const char* projects; // "Material Bill List table in Add Mode !!" (project list)
    const char* own;      // "Materials Bill List table in Add Mode !!" (bill list)
} BillNames[] = {{"Material Bill", "Material Bill List", "Materials Bill List"},
                 {"Plant Bill", "Plant Bill List", "Plant Bill List"},
                 {"Labour Bill", "Labour Bill List", "Labour Bill List"}};

// One constant is shared by Repaint's measurement and by DrawPickHint, so the area that gets
// updated matches the text that is drawn.
const QString PickHintText = QStringLiteral("4. Selecting items will automatically add it to Bill List.");

const QFont& FormTextFont()
{
    // Every label and status box of the form is drawn with this one font, and Repaint measures
    // with it as well.
    return CRecordFormView::FormTextFont();
}

} // namespace

CBillofQtyView::CBillofQtyView()
{
    // Attaches the form's help context, which OnFormHelp shows later.
    SetHelpContext(this, HelpContext);
    // The form fills its own face: a form that left it to the window frame
    // below would have the frame, title bar and all, painted again with
    // every label, status box or grid moved inside it.
    setAutoFillBackground(true);
    // The project list has no pick list, no check box and no edit grid; only its kind and table
    // are set here.
    ProjectsList.Kind = TableKind::Projects;
    ProjectsList.Table = BillofQtyTable::Projects;
    // Each bill entry gets the kind at its index and the table that kind is stored in.
    for (int b = 0; b < 3; ++b) {
        Bills[size_t(b)].Kind = BillKinds[b];
        Bills[size_t(b)].Table = BillofQtyTableOfKind(BillKinds[b]);
    }
    // When no application object exists, BillRights keeps its default and the grid row counts use
    // an offset of zero.
    if (HasApp()) {
        BillRights = App().Rights[RightsIndex::BillOfQty];
        // The form's slot in the application's tables supplies a row offset, from which
        // BillofQtyGridRows derives how many rows the projects, bill and pick grids show.
        Rows = BillofQtyGridRows(App().Tables[BillOfQtyFormSlot].FormRowOffset);
    } else {
        Rows = BillofQtyGridRows(0);
    }
    // One entry for each pick list, in BillKinds order. emptyText is the warning AddPickedRow
    // shows when the checked list's pick grid has no rows.
    const struct
    {
        int kind;
        int table;
        const char* label;
        const char* emptyText;
        int gridId;
    } picks[] = {
        {TableKind::Materials, BillofQtyTable::Materials, "Material",
         "No Materials available for selection !!\n\n OPERATION CANCELLED !!\n\n", Id::MaterialsPickGrid},
        {TableKind::PlantList, BillofQtyTable::PlantList, "Plant",
         "No Plants available for selection !!\n\n OPERATION CANCELLED !!\n\n", Id::PlantListPickGrid},
        {TableKind::LabourSkill, BillofQtyTable::LabourSkill, "Skill",
         "No Labour Skills available for selection !!\n\n OPERATION CANCELLED !!\n\n",
         Id::LabourSkillPickGrid},
    };
    // Each setup becomes one entry of PickLists. The grids of a pick list are made only later, by
    // MadePickList.
    for (const auto& p : picks) {
        PickListSetup setup;
        setup.kind = p.kind;
        setup.linkIndex = 0; // each bill list's own map links its pick list first
        setup.tableNameIndex = p.table;
        setup.label = p.label;
        setup.emptyPickText = p.emptyText;
        // listGridId is the grid id that OnGridClicked and OnGridColumnNotify match to recognise a
        // click or a pick on this list.
        setup.listGridId = p.gridId;
        setup.oneColumnGridId = 0;
        // Every pick grid shows the same number of rows, taken from the Rows computed above.
        setup.rows = Rows.pick;
        PickLists.emplace_back(setup);
    }
    // x and width are dialog units. DluRect converts them to pixels, so the boxes scale with the
    // dialog font.
    const struct
    {
        int id;
        const char* text;
        int x, width;
    } boxes[] = {{Id::MaterialBillCheck, "Materials Bill List.", 67, 69},
                 {Id::PlantBillCheck, "Plant Bill List.", 138, 57},
                 {Id::LabourBillCheck, "Labour Bill List.", 203, 63}};
    for (int i = 0; i < 3; ++i) {
        // The box is parented to the form, so Qt deletes it together with the form.
        auto* box = new QCheckBox(QString::fromUtf8(boxes[i].text), this);
        box->setObjectName(QStringLiteral("BillCheck%1").arg(boxes[i].id));
        box->setGeometry(DluRect(boxes[i].x, 17, boxes[i].width, 10));
        box->setFont(DialogFont());
        // The boxes stay hidden until OnInitialUpdate has opened the project recordset; a form
        // that cannot open it never shows them.
        box->hide();
        const int kind = BillKinds[i];
        // The kind is captured by value, so each box reports its own list to OnCheckBill.
        connect(box, &QCheckBox::clicked, this, [this, kind] { OnCheckBill(kind); });
        Bills[size_t(i)].Check = box;
    }
}

CBillofQtyView::~CBillofQtyView()
{
    // The destroyed flag makes the rest of this body run only once: clearing the form's open slot
    // and offering pending rows for saving.
    if (destroyed) return;
    destroyed = true;
    // Marks the form as closed in the application's table of open forms.
    if (HasApp()) App().FormOpen[FormIndex::BillofQty] = 0;
    // A pending bill-list row is offered for saving while its owner exists.
    for (const auto& bill : Bills)
        if (bill.EditGrid) bill.EditGrid->SaveOnClose();
}

CBillofQtyDoc* CBillofQtyView::GetBillofQtyDocument() const
{
    // Returns null when the view's document is not a CBillofQtyDoc, and most callers check for
    // that before going on.
    return dynamic_cast<CBillofQtyDoc*>(GetDocument());
}

bool CBillofQtyView::SaveBeforeClose()
{
    // Stops at the first edit grid whose save is refused and returns false, so the close is
    // stopped; the lists after it are not asked.
    for (const auto& bill : Bills)
        if (bill.EditGrid && !bill.EditGrid->SaveBeforeClose()) return false;
    return true;
}

CDaoRecordset* CBillofQtyView::OnGetRecordset()
{
    // The recordset is cached once it has been opened, so later calls do no database work.
    if (ProjectsList.Recordset) return ProjectsList.Recordset;
    auto* doc = GetBillofQtyDocument();
    if (!doc || !doc->IsDatabaseOpen()) return nullptr;
    try {
        // Uses the document's own recordset slot, so the document and the form share one recordset
        // for the projects table.
        auto& set = doc->Sets[BillofQtyTable::Projects];
        if (!set) set = std::make_unique<CDaoRecordset>(doc->GetDatabase());
        // Opened as a dynaset with no restriction. Searches and sorts are applied later by
        // RequeryTable.
        if (!set->IsOpen()) set->Open(dbOpenDynaset, doc->BuildTableSql(TableKind::Projects, "", false));
        ProjectsList.Recordset = set.get();
    } catch (const CDaoException& e) {
        // After an error the cached pointer stays null and the caller gets null; OnInitialUpdate
        // then stops before making any grid.
        DaoErrorBox(e);
    }
    return ProjectsList.Recordset;
}

std::vector<DependencyParent> CBillofQtyView::DependencyParents() const
{
    auto* doc = GetBillofQtyDocument();
    if (!doc) return {};
    // The form depends on a single parent, the projects table, identified by its slot, selection
    // index, table name and dependency columns.
    return {{TableSlotOf(TableRole::Projects), DependencySelectionIndex::Projects,
             doc->TableNames[BillofQtyTable::Projects], &doc->ProjectsDependencyColumns}};
}

bool CBillofQtyView::RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode)
{
    // The project list read again may hold another project, or another
    // project's rows, where the bill lists were loaded: in the browse layout
    // they follow it even when its position stays. A pending edit keeps its
    // row until the position changes.
    if (tableKind == TableKind::Projects && BrowseLayout) ForceMasterChange = true;
    // The int argument is turned into the bool that says whether to go back to the first column,
    // and askedBy takes its default.
    return RefreshGrid(tableKind, skipRequery, first != 0);
}

int CBillofQtyView::CheckedKind() const
{
    // CheckedBill indexes Bills; OnInitialUpdate sets it to 0 (materials) and OnCheckBill changes
    // it.
    return Bills[CheckedBill].Kind;
}

const BillofQtyBill* CBillofQtyView::BillOf(int kind) const
{
    // Null for any kind that is not a bill kind, so callers cannot index Bills with a pick or
    // project kind.
    const auto b = BillIndex(kind);
    return b ? &Bills[*b] : nullptr;
}

BillofQtySearch* CBillofQtyView::SearchOf(int kind)
{
    // Unlike BillOf, this also accepts the project list, because sorting and searching work the
    // same way on all four lists.
    if (kind == TableKind::Projects) return &ProjectsList;
    const auto b = BillIndex(kind);
    return b ? &Bills[*b] : nullptr;
}

CTableGrid* CBillofQtyView::EditGridIfMade(int kind) const
{
    // Never creates a grid, which makes it safe to call while browsing and during teardown.
    const BillofQtyBill* bill = BillOf(kind);
    return bill ? bill->EditGrid : nullptr;
}

CTableGrid* CBillofQtyView::MadeEditGridOfId(int gridId) const
{
    // Only edit grids that have already been made are searched; a grid that was never made cannot
    // be active.
    for (const auto& bill : Bills)
        if (bill.EditGrid && bill.EditGrid->GridId() == gridId) return bill.EditGrid;
    return nullptr;
}

CTableGrid* CBillofQtyView::EditGridOf(int kind) const
{
    const auto b = BillIndex(kind);
    // Returns the existing grid for a non-bill kind, for an edit grid already made, or while the
    // first edit grid does not exist yet; before CreateGrids that can be null.
    if (!b || Bills[*b].EditGrid || !Bills[0].EditGrid) return EditGridIfMade(kind);
    // Made late, the grid is still the form's: it stands where the first one does.
    auto* self = const_cast<CBillofQtyView*>(this);
    BillofQtyBill& bill = self->Bills[*b];
    // It takes the same y as the first edit grid and the list's own recordset, settings and hidden
    // field count.
    bill.EditGrid = self->MakeGrid(EditGridIds[*b], places.billEditY, bill.Recordset, Rows.billEdit,
                                   bill.EditSettings, bill.Hidden, false);
    // It is made hidden; LayoutBillLists shows it only when its list is being edited.
    bill.EditGrid->hide();
    return bill.EditGrid;
}

CTableGrid* CBillofQtyView::BrowseGridOf(int kind) const
{
    const BillofQtyBill* bill = BillOf(kind);
    return bill ? bill->BrowseGrid : nullptr;
}

const CPickList* CBillofQtyView::PickListOf(int kind) const
{
    // Goes through PickIndex, so both a bill kind and its pick kind reach the same pick list.
    const auto index = PickIndex(kind);
    if (!index || *index >= PickLists.size()) return nullptr;
    return &PickLists[*index];
}

CPickList* CBillofQtyView::PickListOf(int kind)
{
    // The non-const overload reuses the const lookup and only removes const from the result.
    return const_cast<CPickList*>(static_cast<const CBillofQtyView*>(this)->PickListOf(kind));
}

CPickList* CBillofQtyView::MadePickList(int kind)
{
    CPickList* pick = PickListOf(kind);
    // Returns at once when there is no pick list for the kind, or when its grids have already been
    // made.
    if (!pick || pick->ListGrid) return pick;
    auto* doc = GetBillofQtyDocument();
    // The lists are placed below the edit grids, which the form makes first.
    if (!ProjectsGrid || !doc || !doc->IsDatabaseOpen()) return nullptr;
    // The same materials, plant, labour order as PickLists, so the PickIndex of the kind selects
    // this list's link map.
    const ::LinkMap* maps[] = {&doc->MaterialBillLinks, &doc->PlantBillLinks, &doc->LabourBillLinks};
    try {
        pick->Open(*doc);
        // The dereference cannot fail here: PickListOf found a list, so PickIndex has an index.
        pick->Prepare(*maps[*PickIndex(kind)], LinkMap::Columns);
    } catch (const CDaoException& e) {
        // Ends any read scope held around this call before the error box is shown, so the message
        // does not appear while the file is held.
        doc->GetDatabase()->EndReadScope();
        DaoErrorBox(e);
        return nullptr;
    }
    // The grids are created only after the list has been read and prepared, so a failed read
    // leaves ListGrid null and the next call tries again.
    pick->CreateGrids(this, QPoint(BillofQtyPlaces::GridX, places.pickY));
    return pick;
}

CTableGrid* CBillofQtyView::PickGridOf(int kind)
{
    CPickList* pick = MadePickList(kind);
    return pick ? pick->ListGrid : nullptr;
}

bool CBillofQtyView::PickSortOn(int billKind) const
{
    const CPickList* pick = PickListOf(billKind);
    return pick && pick->SortActive;
}

bool CBillofQtyView::PickSearchOn(int billKind) const
{
    const CPickList* pick = PickListOf(billKind);
    return pick && pick->SearchActive;
}

CTableGrid* CBillofQtyView::GridOfId(int gridId) const
{
    // Looks through the projects grid, then both grids of each bill, then the pick grids; only
    // grids already made can match.
    if (ProjectsGrid && ProjectsGrid->GridId() == gridId) return ProjectsGrid;
    for (const auto& bill : Bills)
        for (CTableGrid* grid : {bill.EditGrid, bill.BrowseGrid})
            if (grid && grid->GridId() == gridId) return grid;
    for (const auto& pick : PickLists)
        if (pick.ListGrid && pick.ListGrid->GridId() == gridId) return pick.ListGrid;
    return nullptr;
}

CTableGrid* CBillofQtyView::ShownBillGrid(int kind) const
{
    // Browsing shows the browse grid; otherwise EditGridOf is used, which may make the edit grid.
    return BrowseLayout ? BrowseGridOf(kind) : EditGridOf(kind);
}

QCheckBox* CBillofQtyView::BillCheck(int kind) const
{
    const BillofQtyBill* bill = BillOf(kind);
    return bill ? bill->Check : nullptr;
}

bool CBillofQtyView::HasGrids() const
{
    // Handlers treat the form as built only when the projects grid, three pick lists, all three
    // browse grids and the first edit grid exist. The other edit grids may still be unmade.
    if (!ProjectsGrid || PickLists.size() != Bills.size()) return false;
    for (const auto& bill : Bills)
        if (!bill.BrowseGrid) return false;
    return Bills[0].EditGrid != nullptr;
}

// --- building the form ---

void CBillofQtyView::FillCriteria(BillofQtySearch& list, int count)
{
    // The select list's columns as the document read them: the bill lists'
    // recordsets open only once the current project is known.
    const LoadedColumns& columns = GetBillofQtyDocument()->ColumnsOf(list.Table);
    // The criteria block is filled in place; earlier criteria and sort choices for these columns
    // are cleared.
    ColumnCriteria& block = list.Criteria;
    // ColumnCount takes count even if fewer slots are filled below.
    list.ColumnCount = count;
    // Stops at the first of three limits: count, the block's slot count, or the number of columns
    // the document loaded. For example, count 20 with 12 loaded names fills 12 slots.
    for (int i = 0; i < count && i < ColumnCriteria::Slots && i < int(columns.shownNames.size()); ++i) {
        block.columnNames[size_t(i)] = columns.shownNames[size_t(i)];
        block.criteria[size_t(i)].clear();
        block.sizes[size_t(i)] = static_cast<int>(columns.shownSizes[size_t(i)]);
        block.types[size_t(i)] = columns.shownTypes[size_t(i)];
        block.sortSelected[size_t(i)] = false;
        block.sortPrecedence[size_t(i)] = 0;
        // -1 marks a column as not part of the sort order.
        list.SortOrder[size_t(i)] = -1;
    }
    // The list starts out in ascending order with no sort selected.
    block.ascending = true;
}

void CBillofQtyView::OnInitialUpdate()
{
    auto* doc = GetBillofQtyDocument();
    if (!doc || !doc->IsDatabaseOpen()) return;
    // The number of trailing key fields each bill list keeps out of view, in BillKinds order.
    const int hidden[] = {doc->MaterialBillKeyCount, doc->PlantBillKeyCount, doc->LabourBillKeyCount};
    // The project list and the three bill lists take their recordsets from the document and are
    // pointed at the document's database before the base update runs.
    for (BillofQtySearch* list :
         {static_cast<BillofQtySearch*>(&ProjectsList), static_cast<BillofQtySearch*>(&Bills[0]),
          static_cast<BillofQtySearch*>(&Bills[1]), static_cast<BillofQtySearch*>(&Bills[2])}) {
        list->Recordset = doc->SetOf(list->Table);
        if (list->Recordset) list->Recordset->m_pDatabase = doc->GetDatabase();
    }
    for (int b = 0; b < 3; ++b)
        Bills[size_t(b)].Hidden = hidden[b];
    // The base update runs only once the recordsets are assigned.
    CView::OnInitialUpdate();
    // Without a project recordset the form makes no grids, so HasGrids stays false and every
    // handler that checks it does nothing.
    if (!OnGetRecordset()) return;
    // The materials list starts out checked.
    CheckedBill = 0;
    UpdateCheckBoxes();
    for (const auto& bill : Bills)
        bill.Check->show();

    const ::LinkMap* pickMaps[] = {&doc->MaterialBillLinks, &doc->PlantBillLinks, &doc->LabourBillLinks};
    try {
        // The projects grid shows as many columns as the document loaded for the projects table.
        const int projectFields = int(doc->ColumnsOf(BillofQtyTable::Projects).shownNames.size());
        FillProjectsSettings(ProjectsGridSettings, projectFields, doc->ProjectsLinks,
                             doc->ProjectsGridWidths);
        FillCriteria(ProjectsList, projectFields);
        for (int b = 0; b < 3; ++b) {
            BillofQtyBill& bill = Bills[size_t(b)];
            CPickList& pick = PickLists[size_t(b)];
            // The pick grid's column widths come from the document, by the pick table's index.
            pick.Widths = doc->GridWidths[size_t(pick.Setup().tableNameIndex)];
            std::array<int, 16> pickLinks;
            std::array<bool, 16> projectKey{};
            // For each of 16 bill columns: pickLinks holds the pick field the column takes, and
            // projectKey marks bill columns that hold the project key. For example,
            // ProjectsLinks.At(3,1) == 5 marks column 5 of the plant bill.
            for (int c = 0; c < 16; ++c) {
                pickLinks[size_t(c)] = pickMaps[b]->At(c, 0);
                const int key = doc->ProjectsLinks.At(c, b);
                // A key column outside 0..15 is ignored, so no entry past the array is written.
                if (key >= 0 && key < 16) projectKey[size_t(key)] = true;
            }
            const int billFields = int(doc->ColumnsOf(bill.Table).shownNames.size());
            const auto& billWidths = doc->GridWidths[size_t(bill.Table)];
            FillBillEditSettings(bill.EditSettings, billFields, pickLinks, projectKey, billWidths);
            FillBillBrowseSettings(bill.BrowseSettings, pickLinks, billWidths);
            // The hidden trailing key fields are left out of the columns that can be searched and
            // sorted.
            FillCriteria(bill, billFields - bill.Hidden);
        }
    } catch (const CDaoException& e) {
        DaoErrorBox(e);
        return;
    }
    // Grids first, then buttons placed from the measured grid heights, then the layout and button
    // states that depend on both.
    CreateGrids();
    CreateButtons();
    LayoutBillLists();
    UpdateButtons();
    // LayoutLock 0 lets LayoutBillLists choose the edit layout from here on.
    LayoutLock = 0;
}

CTableGrid* CBillofQtyView::MakeGrid(int id, int y, CDaoRecordset* recordset, int rows,
                                     GridColumnSettings& settings, int hidden, bool readOnly)
{
    GridCreateParams p;
    p.owner = this;
    p.gridId = id;
    p.x = BillofQtyPlaces::GridX;
    p.y = y;
    p.recordset = recordset;
    p.visibleRows = rows;
    p.columnSettings = &settings;
    p.hiddenTrailingFields = hidden;
    // A read-only grid is used for the projects list and the browse grids; only the edit grids
    // accept changes.
    p.readOnly = readOnly;
    // Rows are added by the Add button only, never by an empty list itself.
    p.addAllowed = false;
    return new CTableGrid(p);
}

void CBillofQtyView::CreateGrids()
{
    // Heights are filled in as each grid is made and measured, and PlaceBillofQty recomputes the
    // positions from them.
    BillofQtyHeights heights;
    ProjectsNavigator = new CRecordNavigator(this, Id::ProjectsNavigator, BillofQtyPlaces::ProjectsNavigatorX,
                                             BillofQtyPlaces::ProjectsNavigatorY);
    // The projects grid is read-only and hides no fields.
    ProjectsGrid = MakeGrid(Id::ProjectsGrid, BillofQtyPlaces::ProjectsGridY, ProjectsList.Recordset,
                            Rows.projects, ProjectsGridSettings, 0, true);
    heights.projects = ProjectsGrid->GridHeight();
    // The bill grids' positions depend on the measured projects grid height, so places is computed
    // before any bill grid is made.
    places = PlaceBillofQty(heights);

    // The bill lists follow the first project before their grids read them;
    // a click on that project is then no change. The lists and their first
    // rows are read from one look at the file.
    std::optional<CDaoDatabase::ReadScope> scope = ReadScopeOf(GetBillofQtyDocument());
    // Each bill list is restricted to the current project before its grids read it.
    for (int kind : BillKinds)
        RequeryTable(kind);
    // Remembering the shown project means OnMasterRowChanged treats a click on this same project
    // as no change.
    ShownProject.Remember(*ProjectsGrid);

    BillNavigator =
        new CRecordNavigator(this, Id::BillNavigator, BillofQtyPlaces::BillNavigatorX, places.billNavigatorY);
    const int browseIds[] = {Id::MaterialBillBrowseGrid, Id::PlantBillBrowseGrid, Id::LabourBillBrowseGrid};
    for (int b = 0; b < 3; ++b) {
        BillofQtyBill& bill = Bills[size_t(b)];
        // The edit grids share one place, measured on the first, which is
        // made now; the others when first edited (EditGridOf). Each browse
        // grid stands below the one before it.
        if (b == 0) {
            bill.EditGrid = MakeGrid(EditGridIds[b], places.billEditY, bill.Recordset, Rows.billEdit,
                                     bill.EditSettings, bill.Hidden, false);
            // The first edit grid's measured height places the browse grids and the pick lists
            // below it.
            heights.materialBillEdit = bill.EditGrid->GridHeight();
        }
        places = PlaceBillofQty(heights);
        bill.BrowseGrid = MakeGrid(browseIds[b], places.browseY[size_t(b)], bill.Recordset, Rows.billBrowse,
                                   bill.BrowseSettings, bill.Hidden, true);
        // The materials and plant browse heights are needed to place the grid that comes below
        // each of them.
        if (b == 0) heights.materialBillBrowse = bill.BrowseGrid->GridHeight();
        if (b == 1) heights.plantBillBrowse = bill.BrowseGrid->GridHeight();
        places = PlaceBillofQty(heights);
    }
    // The shared read ends here, before any grid is shown.
    scope.reset();
    ProjectsNavigator->show();
    BillNavigator->show();
    // Only the projects grid is shown here; LayoutBillLists shows the bill grids for the current
    // layout.
    ProjectsGrid->show();
}

void CBillofQtyView::CreateButtons()
{
    // y is the row of record buttons; e is the row of pick-list buttons below the edit grid.
    const int y = places.recordButtonsY;
    const int e = places.pickButtonsY;
    const struct
    {
        CTwoStateButton** slot;
        int id;
        int left, top, right, bottom;
        int normal, grey;
    } buttons[] = {
        {&AddButton, Id::AddRecord, 185, y, 259, y + 23, 2, 3},
        {&DeleteButton, Id::DeleteRecord, 262, y, 336, y + 23, 6, 7},
        {&EditButton, Id::EditRecord, 339, y, 413, y + 23, 8, 9},
        {&CancelEditsButton, Id::CancelEdits, 416, y, 490, y + 23, 4, 5},
        {&PrintButton, Id::PrintList, 589, 6, 669, 29, 26, 27},
        {&BillSortButton, Id::BillSort, 493, y, 553, y + 23, 14, 15},
        {&BillSearchButton, Id::BillSearch, 556, y, 616, y + 23, 16, 17},
        {&ProjectsSortButton, Id::ProjectsSort, 526, 6, 586, 29, 14, 15},
        {&ProjectsSearchButton, Id::ProjectsSearch, 526, 33, 586, 56, 16, 17},
        {&HelpButton, Id::FormHelp, 589, 33, 669, 56, 10, 11},
        {&PickSortButton, Id::PickSort, 396, e, 456, e + 23, 14, 15},
        {&PickSearchButton, Id::PickSearch, 459, e, 519, e + 23, 16, 17},
    };
    // QRect with two corner points includes both corners, so right-1 and bottom-1 give width
    // right-left. For example, Add spans 185 to 258, which is 74 pixels.
    for (const auto& b : buttons) {
        *b.slot = new CTwoStateButton(
            this, b.id, QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1)), b.normal, b.grey);
        (*b.slot)->show();
    }
}

LRESULT CBillofQtyView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case Id::CancelEdits:
        OnCancelEdits();
        return 0;
    case Id::AddRecord:
        OnAddRecord();
        return 0;
    case Id::EditRecord:
        OnEditRecord();
        return 0;
    case Id::DeleteRecord:
        OnDeleteRecord();
        return 0;
    case Id::PickSort:
        SortOrSearchPickList(ListChoice::Sort);
        return 0;
    case Id::PickSearch:
        SortOrSearchPickList(ListChoice::Search);
        return 0;
    case Id::ProjectsSort:
        SortOrSearchProjects(ListChoice::Sort);
        return 0;
    case Id::ProjectsSearch:
        SortOrSearchProjects(ListChoice::Search);
        return 0;
    case Id::BillSort:
        SortOrSearchBillList(ListChoice::Sort);
        return 0;
    case Id::BillSearch:
        SortOrSearchBillList(ListChoice::Search);
        return 0;
    case Id::FormHelp:
        OnFormHelp();
        return 0;
    case Id::PrintList:
        OnPrintList();
        return 0;
    case WM_NAVIGATE:
        OnGridNavigate(wParam, static_cast<int>(lParam));
        return 0;
    case WM_GRID_STATECHANGED:
        OnGridStateChanged(static_cast<int>(wParam));
        return 0;
    case WM_GRID_CLICKED:
        OnGridClicked(static_cast<int>(wParam));
        return 0;
    case WM_GRID_COLUMNNOTIFY:
        OnGridColumnNotify(static_cast<int>(wParam), lParam);
        return 0;
    case WM_GRID_BEFOREUPDATE:
        // This is the only case that passes on its handler's result. OnGridBeforeUpdate lets a
        // database error leave it, so that the grid takes the write back.
        return OnGridBeforeUpdate(static_cast<int>(wParam));
    case WM_MASTER_ROW_GONE:
        OnProjectGone(static_cast<int>(wParam));
        return 0;
    case WM_PICKED_ROW_GONE:
        OnPickedRowGone(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case WM_GRID_ROWCHANGED:
        // Told where the grid stands after a write it could not make.
        if (CTableGrid* grid = GridOfId(static_cast<int>(wParam)); grid && grid->SaveFailed())
            StockWriteTakenBack();
        // Runs after the failed-save check, so the Materials form's notices have been resent
        // before the row handler reacts to the new position.
        OnGridRowChanged(static_cast<int>(wParam), lParam);
        return 0;
    default:
        // Any other message is ignored.
        return 0;
    }
}

// --- requery, search and sort ---

int CBillofQtyView::GetLinkedColumn(int kind) const
{
    // The projects key is the first column that the projects grid settings mark as a link.
    if (kind == TableKind::Projects) {
        for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
            if (ProjectsGridSettings.IsLink(c)) return c;
        return -1;
    }
    auto* doc = GetBillofQtyDocument();
    if (!doc) return -1;
    // Each pick kind gives the first bill column linked to it; the materials case needs the column
    // to be linked in both map columns.
    for (int c = 0; c < ::LinkMap::Columns; ++c) {
        switch (kind) {
        case TableKind::Materials:
            // The material's key is its reference with its supplier: the
            // column the Components list also links begins it.
            if (doc->MaterialBillLinks.At(c, 0) >= 0 && doc->MaterialBillLinks.At(c, 1) >= 0) return c;
            break;
        case TableKind::PlantList:
            if (doc->PlantBillLinks.At(c, 0) >= 0) return c;
            break;
        case TableKind::LabourSkill:
            if (doc->LabourBillLinks.At(c, 0) >= 0) return c;
            break;
        default:
            // A kind that is neither projects nor a pick kind returns -1 at once, without
            // scanning.
            return -1;
        }
    }
    return -1;
}

ProjectKey CBillofQtyView::CurrentProjectKey(int column) const
{
    // The field type is always read when the column exists. The value is filled only when the
    // projects grid has rows and the recordset stands on one; otherwise noProject keeps its
    // default.
    ProjectKey key;
    CDaoRecordset* projects = ProjectsList.Recordset;
    if (!projects || column < 0) return key;
    try {
        CDaoFieldInfo info;
        projects->GetFieldInfo(column, info, AFX_DAO_ALL_INFO);
        key.type = info.m_nType;
        if (ProjectsGrid && ProjectsGrid->LastPos() != -1 && !projects->IsBOF() && !projects->IsEOF()) {
            key.noProject = false;
            key.value = KeyLiteralText(ToDbValue(projects->GetFieldValue(column)));
        }
    } catch (const CDaoException&) {
        // A field the recordset cannot read counts as no project.
        key.noProject = true;
    }
    return key;
}

std::string CBillofQtyView::BuildSearchSortClause(int kind)
{
    BillofQtySearch* list = SearchOf(kind);
    auto* doc = GetBillofQtyDocument();
    if (!list || !doc) return {};
    const int k = GetLinkedColumn(TableKind::Projects);
    if (k == -1) {
        // Without a project link no list of the form is searched or sorted.
        list->LastClause = {};
        return {};
    }
    // The search and sort part comes from the list's own criteria and sort order; whether each is
    // active is recorded on the list.
    const SearchSortClause search =
        ::BuildSearchSortClause(list->Criteria, list->ColumnCount, list->SortOrder);
    list->SearchOn = search.searchActive;
    list->SortOn = search.sortActive;
    std::string link;
    // Only a bill list gets a project term. The project list's own search stays unrestricted.
    if (const auto b = BillIndex(kind)) {
        // ProjectsLinks column b gives the bill column holding the key. For example, with k = 2
        // and At(2,1) = 4, the plant list's fifth shown name is matched with the current project's
        // key.
        const int column = doc->ProjectsLinks.At(k, int(*b));
        const auto& names = doc->ShownNamesOf(list->Table);
        // A list the project key does not reach is shown unrestricted.
        if (column >= 0 && column < static_cast<int>(names.size())) {
            link = ProjectLinkTerm(names[size_t(column)], CurrentProjectKey(k));
        }
    }
    // The project term and the search are combined into one clause, which the read uses and which
    // FollowProjectsRead keeps or puts back.
    list->LastClause = RestrictClause(link, search);
    return list->LastClause.text;
}

bool CBillofQtyView::RequeryTable(int kind, QWidget* askedBy)
{
    auto* doc = GetBillofQtyDocument();
    // A pick list not made yet reads the table as it is made.
    if (CPickList* pick = PickListOf(kind); pick && !IsBillKind(kind))
        return doc && (!pick->ListGrid || pick->Requery(*doc, ""));
    BillofQtySearch* list = SearchOf(kind);
    // A kind with no list is reported as read whenever the database is open.
    if (!list) return doc && doc->IsDatabaseOpen();
    if (kind == TableKind::Projects) {
        if (!OnGetRecordset()) return false;
    } else {
        if (!doc || !doc->IsDatabaseOpen()) return false;
        // A bill list's recordset is opened on first read and stored in the document's slot for
        // that table.
        if (!list->Recordset) {
            auto& set = doc->Sets[size_t(list->Table)];
            try {
                set = std::make_unique<CDaoRecordset>(doc->GetDatabase());
                set->Open(dbOpenDynaset, doc->BuildTableSql(kind, "", false));
            } catch (const CDaoException& e) {
                // The shared read scope is ended before the error box is shown.
                doc->GetDatabase()->EndReadScope();
                DaoErrorBox(e);
                return false;
            }
            list->Recordset = set.get();
        }
    }
    // Keeps the previous clause and flags, so that a read the user cancels can put them back.
    ListClauseKeep kept(list->LastClause, list->SearchOn, list->SortOn);
    BuildSearchSortClause(kind);
    const auto statementFor = [doc, kind](const std::string& clause) {
        return doc->BuildTableSql(kind, clause, false);
    };
    list->ReadCancelled = false;
    // Without a widget to ask from, the read is retried silently, with no progress or cancel.
    if (!askedBy) return RequeryWithRetry(*list->Recordset, list->LastClause, statementFor);
    const RequeryResult result = RequeryAsAsked(*list->Recordset, list->LastClause, statementFor, askedBy,
                                                QStringLiteral("Reading the list..."));
    if (result == RequeryResult::Cancelled) {
        kept.PutBack();
        list->ReadCancelled = true;
    }
    // A cancelled read counts as success; only a failure returns false.
    return result != RequeryResult::Failed;
}

bool CBillofQtyView::RefreshGrid(int kind, bool skipRequery, bool backToFirstColumn, QWidget* askedBy)
{
    if (CPickList* pick = PickListOf(kind); pick && !IsBillKind(kind)) {
        auto* doc = GetBillofQtyDocument();
        // A pick list whose grids are not made yet counts as refreshed; it reads its table when it
        // is made.
        return doc && (!pick->ListGrid || pick->Refresh(*doc, "", false, backToFirstColumn));
    }
    if (!SearchOf(kind)) return true;
    // The project list is always read again; a bill list skips the read only when the caller has
    // already read it.
    if (!IsBillKind(kind) || !skipRequery) {
        // A failed read is tried once more before it is given up.
        if (!RequeryTable(kind, askedBy) && !RequeryTable(kind, askedBy)) return false;
        // Cancelled: the grid goes on showing the list as it was.
        if (SearchOf(kind)->ReadCancelled) return true;
    }
    CTableGrid* grid = ProjectsGrid;
    if (IsBillKind(kind)) {
        // During a browse-layout block delete, the grid is left where it is while rows are still
        // being removed.
        if (BrowseLayout && BlockDeleteActive) return true;
        grid = ShownBillGrid(kind);
    }
    // The grid goes back to the first row, and to the first column when asked.
    if (grid) grid->ResetToFirst(backToFirstColumn);
    return true;
}

void CBillofQtyView::ResetSort(int kind)
{
    if (CPickList* pick = PickListOf(kind); pick && !IsBillKind(kind)) {
        pick->ResetSort();
        return;
    }
    BillofQtySearch* list = SearchOf(kind);
    if (!list) return;
    ColumnCriteria& block = list->Criteria;
    // Every slot is cleared, not only the first ColumnCount, so no stale sort choice remains.
    for (int c = 0; c < ColumnCriteria::Slots; ++c) {
        block.sortSelected[size_t(c)] = false;
        block.sortPrecedence[size_t(c)] = 0;
        list->SortOrder[size_t(c)] = -1;
    }
    list->SortOn = false;
    block.ascending = true;
}

void CBillofQtyView::ClearSearch(int kind)
{
    if (CPickList* pick = PickListOf(kind); pick && !IsBillKind(kind)) {
        pick->ClearSearch();
        return;
    }
    BillofQtySearch* list = SearchOf(kind);
    if (!list) return;
    // Only the criteria are cleared; the sort is left as it is.
    for (auto& criterion : list->Criteria.criteria)
        criterion.clear();
    list->SearchOn = false;
}

void CBillofQtyView::ResetSearch(int kind, bool activate)
{
    // A kind with neither a search list nor a pick list is ignored.
    if (!SearchOf(kind) && !PickIndex(kind)) return;
    ClearSearch(kind);
    if (!HasGrids()) return;
    // Clearing the project search changes which project is current, so the project list and all
    // three bill lists are read again.
    if (kind == TableKind::Projects) {
        for (int k : {TableKind::Projects, TableKind::MaterialBillList, TableKind::PlantBillList,
                      TableKind::LabourBillList})
            RefreshGrid(k, false, true);
        Repaint();
        ActivateGrid(Id::ProjectsGrid);
        return;
    }
    RefreshGrid(kind, false, true);
    Repaint();
    // A pick kind activates the grid of the bill list it feeds.
    const int billKind = IsBillKind(kind) ? kind : BillofQtyBillKind(kind);
    // activate focuses the list's shown grid. Otherwise a bill list hands focus to the projects
    // grid, and a pick list leaves focus where it is.
    if (activate)
        ActivateGrid(ShownBillGrid(billKind)->GridId());
    else if (IsBillKind(kind))
        ActivateGrid(Id::ProjectsGrid);
}

// --- layouts and state ---

void CBillofQtyView::LayoutBillLists()
{
    if (!HasGrids()) return;
    const int checked = CheckedKind();
    CTableGrid* edit = EditGridIfMade(checked);
    // The edit layout is used only when the lock is 0 and the checked list is being edited. A lock
    // of 1 or -1 always gives the browse layout, which is how the handlers force it.
    if (LayoutLock == 0 && edit && edit->IsEditing()) {
        for (int kind : BillKinds) {
            BrowseGridOf(kind)->hide();
            // Only the checked list's edit grid is visible; the other edit grids that exist are
            // hidden.
            if (CTableGrid* other = EditGridIfMade(kind)) other->setVisible(kind == checked);
            // Only the checked list's pick list is made and shown; the others are hidden, made or
            // not.
            if (kind != checked)
                PickListOf(kind)->Hide();
            else if (CPickList* pick = MadePickList(kind))
                pick->Show(false);
        }
        PickSortButton->show();
        PickSearchButton->show();
        BrowseLayout = false;
        ActivateGrid(edit->GridId());
        Repaint();
        return;
    }
    for (int kind : BillKinds) {
        if (CTableGrid* other = EditGridIfMade(kind)) other->hide();
        PickListOf(kind)->Hide();
    }
    // The checked list stands first; the others keep their order behind it.
    std::array<int, 3> order{};
    // For example, with plant checked, plant goes in the top slot, labour in the second and
    // materials in the third.
    switch (checked) {
    case TableKind::PlantBillList:
        order = {TableKind::PlantBillList, TableKind::LabourBillList, TableKind::MaterialBillList};
        break;
    case TableKind::LabourBillList:
        order = {TableKind::LabourBillList, TableKind::PlantBillList, TableKind::MaterialBillList};
        break;
    default:
        order = {TableKind::MaterialBillList, TableKind::PlantBillList, TableKind::LabourBillList};
        break;
    }
    // Each browse grid moves to the slot position its order gives it.
    for (int slot = 0; slot < 3; ++slot)
        BrowseGridOf(order[size_t(slot)])->move(BillofQtyPlaces::GridX, places.browseY[size_t(slot)]);
    PickSortButton->hide();
    PickSearchButton->hide();
    for (int kind : BillKinds)
        BrowseGridOf(kind)->show();
    // The pick list loses its search and sort; a list with neither is left
    // as it is, as re-reading a large price list on every project change
    // would cost more than the bill lists themselves.
    const int pickKind = BillofQtyPickKind(checked);
    // Only a pick list with a sort or search is reset and read again when the form returns to
    // browsing.
    if (PickSortOn(checked) || PickSearchOn(checked)) {
        ResetSort(pickKind);
        ResetSearch(pickKind, false);
    }
    ActivateGrid(Id::ProjectsGrid);
    BrowseLayout = true;
    Repaint();
}

void CBillofQtyView::ActivateGrid(int gridId)
{
    CTableGrid* grid = GridOfId(gridId);
    if (!grid) return;
    if (gridId == Id::ProjectsGrid) {
        // A pending edit grid takes the focus instead of the projects grid, once;
        // RestoreEditedGrid clears PendingGridId.
        if (RestoreEditedGrid()) return;
        activeGridId = gridId;
        grid->FocusColumn(-1);
        return;
    }
    activeGridId = gridId;
    grid->FocusColumn(-1);
    for (int kind : BillKinds) {
        if (grid == EditGridIfMade(kind))
            DeleteButton->SetEnabledLook(!grid->InAddMode() && grid->LastPos() != -1);
        // Focusing a browse grid brings the bill navigator in line with it.
        if (grid == BrowseGridOf(kind)) RefreshBillNavigator();
    }
}

bool CBillofQtyView::RestoreEditedGrid()
{
    // The pending id is cleared whether or not its grid still exists.
    CTableGrid* grid = MadeEditGridOfId(PendingGridId);
    PendingGridId = -1;
    if (!grid) return false;
    activeGridId = grid->GridId();
    grid->FocusColumn(-1);
    return true;
}

void CBillofQtyView::RepositionMaster()
{
    // Moves the projects grid back to the project whose bill lists are shown, after an edit
    // refused to end.
    if (ProjectsGrid) ShownProject.GoBack(*ProjectsGrid);
}

void CBillofQtyView::OnMasterRowChanged()
{
    if (!HasGrids()) return;
    // Does nothing unless the shown project differs from the grid's current one, or a change has
    // been forced.
    if (!ForceMasterChange && !ShownProject.Changed(*ProjectsGrid)) return;
    ForceMasterChange = false;
    if (BrowseLayout) {
        ShownProject.Remember(*ProjectsGrid);
        // The three reloads share one read scope; nothing is saved or asked in the browse layout.
        const auto scope = ReadScopeOf(GetBillofQtyDocument());
        for (int kind : BillKinds)
            ReloadBrowsedList(kind);
    } else {
        // LayoutLock -1 tells OnCancelEdits to read the bill lists again and put their browse
        // grids back at the first row.
        LayoutLock = -1;
        // A refused save keeps the edit. OnCancelEdits has already moved the projects grid back,
        // so the lists are not reloaded.
        if (!OnCancelEdits()) {
            LayoutLock = 0;
            return;
        }
        ShownProject.Remember(*ProjectsGrid);
        // The edits are ended: the lists are only read now.
        const auto scope = ReadScopeOf(GetBillofQtyDocument());
        for (int kind : BillKinds)
            RefreshGrid(kind, false, true);
    }
    // A lock of 1 makes LayoutBillLists choose the browse layout, whatever the edit grids' state.
    LayoutLock = 1;
    LayoutBillLists();
    UpdateButtons();
    LayoutLock = 0;
}

void CBillofQtyView::ReloadBrowsedList(int kind)
{
    RequeryTable(kind);
    const CDaoRecordset* set = BillOf(kind)->Recordset;
    // A list with rows for the new project ends its edit grid's add mode.
    if (CTableGrid* edit = EditGridIfMade(kind);
        edit && set && set->IsOpen() && !(set->IsBOF() && set->IsEOF()))
        edit->SetAddMode(false);
    // The project list keeps the keyboard focus while the bill lists follow it.
    if (!BlockDeleteActive) BrowseGridOf(kind)->ResetToFirst(false, false);
}

void CBillofQtyView::UpdateDeleteButton(int gridId)
{
    CTableGrid* grid = GridOfId(gridId);
    if (!grid || !DeleteButton) return;
    for (int kind : BillKinds) {
        if (grid == EditGridIfMade(kind))
            DeleteButton->SetEnabledLook(grid->LastPos() != -1 && !grid->InAddMode());
        // A browse grid enables Delete whenever it has rows; add mode does not apply to it.
        if (grid == BrowseGridOf(kind)) DeleteButton->SetEnabledLook(grid->LastPos() != -1);
    }
}

void CBillofQtyView::UpdateButtons()
{
    if (!HasGrids() || !AddButton) return;
    const int kind = CheckedKind();
    // Browsing, a list whose edit grid is not made yet is not being edited.
    CTableGrid* edit = BrowseLayout ? EditGridIfMade(kind) : EditGridOf(kind);
    const bool editing = edit && edit->IsEditing();
    CTableGrid* browse = BrowseGridOf(kind);
    // A pick list not made yet is not shown, nor are its buttons.
    const CTableGrid* pick = PickListOf(kind)->ListGrid;
    const bool noProjects = ProjectsGrid->LastPos() == -1;
    const bool unlocked = LayoutLock == 0;
    // Add is disabled while editing in the edit layout, while the checked list has a search on, or
    // when there are no projects.
    AddButton->SetEnabledLook(
        !((!BrowseLayout && unlocked && editing) || Bills[CheckedBill].SearchOn || noProjects));
    // Browsing enables Edit only when the list has rows. In the edit layout a held lock enables it
    // outright; otherwise it needs rows, a project and no edit in progress.
    if (BrowseLayout)
        EditButton->SetEnabledLook(browse->LastPos() != -1);
    else if (unlocked)
        EditButton->SetEnabledLook(!(editing || !edit || edit->LastPos() == -1 || noProjects));
    else
        EditButton->SetEnabledLook(true);
    CancelEditsButton->SetEnabledLook(!BrowseLayout && unlocked && editing);
    // A pick list with no rows keeps a sort or search button enabled while that mode is on, so the
    // mode can still be turned off.
    if (pick && pick->LastPos() != -1) {
        PickSortButton->SetEnabledLook(true);
        PickSearchButton->SetEnabledLook(true);
    } else {
        if (!PickSortOn(kind)) PickSortButton->SetEnabledLook(false);
        if (!PickSearchOn(kind)) PickSearchButton->SetEnabledLook(false);
    }
    // Something to print: a project with rows in at least one of its lists.
    bool anyBillRows = false;
    for (int k : BillKinds)
        anyBillRows = anyBillRows || BrowseGridOf(k)->LastPos() != -1;
    PrintButton->SetEnabledLook(!noProjects && anyBillRows);
    // The projects sort button stays enabled on an empty list while a sort is on; the projects
    // search button is not changed here.
    if (ProjectsGrid->LastPos() != -1)
        ProjectsSortButton->SetEnabledLook(true);
    else if (!ProjectsList.SortOn)
        ProjectsSortButton->SetEnabledLook(false);
    Repaint();
}

void CBillofQtyView::RefreshBillNavigator()
{
    if (!HasGrids()) return;
    const int kind = CheckedKind();
    // In the edit layout the navigator follows the checked list's edit grid, which EditGridOf
    // makes if needed.
    if (!BrowseLayout) {
        OnGridStateChanged(EditGridOf(kind)->GridId());
        return;
    }
    // Browsing, the navigator follows the active browse grid, or the checked list's browse grid
    // when none is active.
    for (int k : BillKinds)
        if (BrowseGridOf(k)->GridId() == activeGridId) {
            OnGridStateChanged(activeGridId);
            return;
        }
    OnGridStateChanged(BrowseGridOf(kind)->GridId());
}

int CBillofQtyView::CurrentBillKind()
{
    // Edit grids are matched by id, so an unmade edit grid is still found from activeGridId.
    for (int b = 0; b < 3; ++b)
        if (activeGridId == EditGridIds[b] || activeGridId == BrowseGridOf(BillKinds[b])->GridId())
            return BillKinds[b];
    const int kind = CheckedKind();
    // When no bill grid is active, the checked list's shown grid becomes active as a side effect
    // of this call.
    ActivateGrid(ShownBillGrid(kind)->GridId());
    return kind;
}

// --- grid notices ---

void CBillofQtyView::OnGridNavigate(WPARAM command, int navigatorId)
{
    UserAction = true;
    if (!HasGrids()) return;
    if (navigatorId == Id::ProjectsNavigator) {
        // Browsing, nothing is saved or asked on the way: the project list's
        // move and the bill lists following it read from one look at the file.
        const auto scope = ReadScopeOf(BrowseLayout ? GetBillofQtyDocument() : nullptr);
        ProjectsGrid->Navigate(static_cast<int>(command));
        // The bill lists follow the project the navigation lands on.
        OnMasterRowChanged();
        RefreshBillNavigator();
        return;
    }
    if (navigatorId != Id::BillNavigator) return;
    CTableGrid* target = nullptr;
    if (BrowseLayout) {
        for (int kind : BillKinds)
            if (BrowseGridOf(kind)->GridId() == activeGridId) target = BrowseGridOf(kind);
        if (!target) target = BrowseGridOf(CheckedKind());
        target->Navigate(static_cast<int>(command));
        return;
    }
    // In the edit layout the navigator moves the active edit grid, or the materials edit grid when
    // none is active.
    target = MadeEditGridOfId(activeGridId);
    if (!target) target = Bills[0].EditGrid;
    target->Navigate(static_cast<int>(command));
    if (BrowseLayout) {
        ActivateGrid(Id::ProjectsGrid);
        RefreshBillNavigator();
    }
}

void CBillofQtyView::OnGridStateChanged(int gridId)
{
    UserAction = true;
    if (!HasGrids()) return;
    CTableGrid* grid = GridOfId(gridId);
    if (!grid) return;
    bool bill = false;
    for (int kind : BillKinds)
        bill = bill || grid == EditGridIfMade(kind) || grid == BrowseGridOf(kind);
    if (bill) {
        // The labour browse grid, the last grid CreateGrids makes, ends the Initialising state,
        // and the navigator is then set from the grid that should show it.
        if (gridId == Id::LabourBillBrowseGrid && Initialising) {
            Initialising = false;
            RefreshBillNavigator();
        } else {
            BillNavigator->SetState(grid->CurrentPos(), grid->LastPos());
            // While initialising, the Delete button is left as it is.
            if (!Initialising) UpdateDeleteButton(gridId);
        }
    } else if (grid == ProjectsGrid) {
        ProjectsNavigator->SetState(grid->CurrentPos(), grid->LastPos());
    }
    Repaint();
}

void CBillofQtyView::OnGridClicked(int gridId)
{
    if (!HasGrids()) return;
    for (std::size_t b = 0; b < 3; ++b) {
        const int kind = BillKinds[b];
        if (gridId == EditGridIds[b]) {
            // In the browse layout an edit grid is hidden, so a click on it sends the focus to the
            // projects grid.
            ActivateGrid(BrowseLayout ? int(Id::ProjectsGrid) : gridId);
            Repaint();
            return;
        }
        if (gridId == BrowseGridOf(kind)->GridId()) {
            if (activeGridId != gridId) ActivateGrid(gridId);
            return;
        }
        // A click on a pick list gives the focus to the edit grid it adds rows to.
        if (gridId == PickListOf(kind)->Setup().listGridId) {
            ActivateGrid(EditGridOf(kind)->GridId());
            return;
        }
    }
    if (gridId != Id::ProjectsGrid) return;
    // While the checked list is edited, a click on the projects grid only updates the navigator;
    // the bill lists do not follow it.
    if (const CTableGrid* edit = EditGridIfMade(CheckedKind()); edit && edit->IsEditing()) {
        RefreshBillNavigator();
        return;
    }
    // An empty project list from a search is not followed, because there is no project to read
    // bill lists for.
    if (!(ProjectsList.SearchOn && ProjectsGrid->LastPos() == -1)) OnMasterRowChanged();
}

void CBillofQtyView::OnGridColumnNotify(int gridId, LPARAM lParam)
{
    if (!HasGrids()) return;
    const char* text = reinterpret_cast<const char*>(lParam);
    // The grid sends the GridCancelText pointer itself; the pointer is compared, not the text.
    const bool cancel = text == GridCancelText;
    for (int kind : BillKinds) {
        CTableGrid* edit = EditGridIfMade(kind);
        if (edit && gridId == edit->GridId()) {
            if (cancel) {
                // A cancel that arrives during an edit is only noted; OnCancelEdits later uses
                // CancelPending to return the focus to the projects grid.
                if (edit->IsEditing()) {
                    CancelPending = true;
                    return;
                }
                // A lock of -1 marks a cancel already in progress, so the notice does not start a
                // second one.
                if (LayoutLock != -1) {
                    LayoutLock = -1;
                    OnCancelEdits();
                }
            }
            // Browsing, the edited list is laid out again and its grid reset without another read.
            if (BrowseLayout) {
                LayoutLock = 1;
                LayoutBillLists();
                LayoutLock = 0;
                RefreshGrid(kind, true, false);
                UpdateButtons();
            }
            Repaint();
            return;
        }
        if (gridId == BrowseGridOf(kind)->GridId()) {
            if (activeGridId != gridId) ActivateGrid(gridId);
            return;
        }
    }
    // A notice from a pick list means an item was chosen, and it is added to its bill list.
    for (int kind : BillKinds)
        if (gridId == PickListOf(kind)->Setup().listGridId) {
            AddPickedRow(BillofQtyPickKind(kind));
            return;
        }
    if (gridId != Id::ProjectsGrid) return;
    // A project change deferred by a refused save is carried out now, and PendingGridId is cleared
    // first.
    if (PendingGridId != -1) {
        PendingGridId = -1;
        OnMasterRowChanged();
        return;
    }
    if (!(ProjectsList.SearchOn && ProjectsGrid->LastPos() == -1)) {
        OnMasterRowChanged();
        RefreshBillNavigator();
    }
}

// --- a new bill row and its project ---

int CBillofQtyView::BillKeyColumn(int billKind) const
{
    auto* doc = GetBillofQtyDocument();
    const int k = GetLinkedColumn(TableKind::Projects);
    const auto b = BillIndex(billKind);
    if (!doc || k == -1 || !b) return -1;
    const int column = doc->ProjectsLinks.At(k, int(*b));
    const int shown = static_cast<int>(doc->ShownNamesOf(BillOf(billKind)->Table).size());
    // -1 when the link points outside the bill list's shown columns.
    return column >= 0 && column < shown ? column : -1;
}

bool CBillofQtyView::TakeProjectKey()
{
    PickedProjectKey.Clear();
    if (!ProjectsGrid || ProjectsGrid->LastPos() == -1) return false;
    // The key is read from the project list's recordset at the linked column.
    PickedProjectKey.Capture(ProjectsList.Recordset, GetLinkedColumn(TableKind::Projects));
    // True only when the key read is not null or empty.
    return !PickedProjectKey.Value().IsNullOrEmpty();
}

void CBillofQtyView::PutProjectKey(int billKind)
{
    CTableGrid* edit = EditGridIfMade(billKind);
    const int column = BillKeyColumn(billKind);
    // Only a new row in add mode gets the key, and only when a key column and a non-empty key
    // exist.
    if (!edit || !edit->InAddMode() || column == -1 || PickedProjectKey.Value().IsNullOrEmpty()) return;
    // The text the project list shows, which the grid reads back like typed
    // text; the stored value itself is written as the row is saved.
    const int k = GetLinkedColumn(TableKind::Projects);
    std::string text = ProjectsGrid->GetFieldText(k, true);
    // When the projects grid shows no text for the key, the key value's own text is used.
    if (text.empty()) text = VariantToText(PickedProjectKey.Value());
    edit->PutDefaultText(text, column);
}

void CBillofQtyView::OnGridRowChanged(int gridId, LPARAM notice)
{
    // Only the notice of a new blank row is handled; other row changes are ignored here.
    if (!HasGrids() || notice != GridRowNotice::NewBlankRow) return;
    for (int kind : BillKinds) {
        const CTableGrid* edit = EditGridIfMade(kind);
        if (!edit || gridId != edit->GridId() || !edit->InAddMode()) continue;
        // The key is taken again for each new row, so a row follows the project current at that
        // moment.
        TakeProjectKey();
        PutProjectKey(kind);
    }
}

void CBillofQtyView::WriteProjectKey(int gridId)
{
    if (!HasGrids() || GetLinkedColumn(TableKind::Projects) == -1) return;
    for (int kind : BillKinds) {
        CTableGrid* edit = EditGridIfMade(kind);
        // Only a row being added gets the key; an edited row keeps the key it has.
        if (!edit || gridId != edit->GridId() || !edit->InAddMode()) continue;
        const int column = BillKeyColumn(kind);
        CDaoRecordset* set = BillOf(kind)->Recordset;
        // The stored value, not its display text: a key keeps its type.
        // A database error leaves this to the grid, which takes the row back.
        if (column != -1 && set && set->GetEditMode() != dbEditNone &&
            !PickedProjectKey.Value().IsNullOrEmpty())
            set->SetFieldValue(column, PickedProjectKey.Value());
    }
}

void CBillofQtyView::RefuseRowOfDeletedProject(int gridId)
{
    auto* doc = GetBillofQtyDocument();
    CTableGrid* grid = GridOfId(gridId);
    if (!doc || !grid || !grid->InAddMode() || !doc->IsDatabaseOpen()) return;
    // The row goes ahead when its project still stands in the database.
    if (PickedProjectKey.MasterStands(*doc->GetDatabase())) return;
    // The grid shows the refusal; the lists are read again after it.
    PostMessage(this, WM_MASTER_ROW_GONE, WPARAM(gridId), 0);
    RefuseRowOfDeletedMaster("Project");
}

void CBillofQtyView::OnProjectGone(int gridId)
{
    if (!HasGrids()) return;
    // The row can be saved under no project: it goes, and the project list
    // and its bill lists show what the file holds now.
    if (CTableGrid* grid = GridOfId(gridId); grid && grid->IsEditing()) grid->EndEditPrompt(false, 1);
    OnCancelEdits();
    // The int overload marks the master as changed in the browse layout, so the following call
    // reloads the bill lists.
    RefreshGrid(TableKind::Projects, false, 0, false);
    OnMasterRowChanged();
}

// --- record buttons ---

void CBillofQtyView::OnEditRecord()
{
    UserAction = true;
    if (!HasGrids()) return;
    // Editing needs the E right for this form.
    if (HasApp() && !App().CheckAccess(BillRights, 'E')) return;
    const int kind = CheckedKind();
    // A pick list that cannot be read leaves the form browsing.
    if (!MadePickList(kind)) return;
    CTableGrid* edit = EditGridOf(kind);
    // The edit starts before the layout, so LayoutBillLists sees the list as being edited and
    // shows the edit layout.
    edit->BeginEdit();
    LayoutBillLists();
    RefreshGrid(kind, false, false);
    // A sorted or searched pick list is read again for the edit.
    if (PickSortOn(kind) || PickSearchOn(kind)) RefreshGrid(BillofQtyPickKind(kind), false, true);
    ActivateGrid(edit->GridId());
    UpdateButtons();
    RefreshBillNavigator();
}

void CBillofQtyView::OnAddRecord()
{
    UserAction = true;
    if (!HasGrids()) return;
    // Adding needs the C right for this form.
    if (HasApp() && !App().CheckAccess(BillRights, 'C')) return;
    const int kind = CheckedKind();
    if (!MadePickList(kind)) return;
    CTableGrid* edit = EditGridOf(kind);
    // The layout sees the list as being edited before the new row opens.
    edit->BeginAddAfter([&] {
        LayoutBillLists();
        RefreshGrid(kind, false, false);
        if (PickSortOn(kind) || PickSearchOn(kind)) RefreshGrid(BillofQtyPickKind(kind), false, true);
        ActivateGrid(edit->GridId());
    });
    // Runs after the add has been started, so Add and Cancel reflect the list being edited.
    UpdateButtons();
}

void CBillofQtyView::OnDeleteRecord()
{
    UserAction = true;
    if (!HasGrids()) return;
    // Deleting needs the D right for this form.
    if (HasApp() && !App().CheckAccess(BillRights, 'D')) return;
    for (int kind : BillKinds) {
        CTableGrid* edit = EditGridIfMade(kind);
        // An active edit grid that is still editing must be cancelled before anything is deleted.
        if (edit && activeGridId == edit->GridId() && edit->IsEditing()) {
            AfxMessageBox(QStringLiteral("Cancel mode before continuing"), MB_OK,
                          QStringLiteral("Table in Edit Mode !!"));
            ActivateGrid(edit->GridId());
            return;
        }
    }
    // A refusal and a completed block delete both return false here, so only a confirmed single
    // delete goes on.
    if (!ConfirmBillDelete()) {
        UpdateButtons();
        return;
    }
    // CurrentBillKind may activate the checked list's grid when no bill grid is active.
    const int kind = CurrentBillKind();
    CTableGrid* grid = GridOfId(activeGridId);
    if (grid && grid == EditGridIfMade(kind)) {
        grid->DeleteRow();
        // A failed delete's stock changes are taken back, and the Materials form is told again.
        if (grid->SaveFailed()) StockWriteTakenBack();
        // Deleting the last row ends the edit layout, and the grid's add mode with it.
        if (grid->LastPos() == -1) {
            LayoutLock = 1;
            LayoutBillLists();
            LayoutLock = 0;
            RefreshGrid(kind, true, false);
            grid->SetAddMode(false);
        } else {
            ActivateGrid(grid->GridId());
        }
    } else if (grid == BrowseGridOf(kind)) {
        grid->DeleteRow();
        if (grid->SaveFailed()) StockWriteTakenBack();
        ActivateGrid(grid->GridId());
    }
    // A searched browse list left empty loses its search, so the list is shown whole.
    if (BrowseLayout) {
        const int checked = CheckedKind();
        if (BrowseGridOf(checked)->LastPos() == -1) {
            BrowseGridOf(checked)->SetAddMode(false);
            ResetSearch(checked, false);
        }
    }
    UpdateButtons();
}

bool CBillofQtyView::OnCancelEdits()
{
    UserAction = true;
    if (!HasGrids()) return true;
    PendingGridId = -1;
    // The browse layout is assumed while the prompt runs, and it is undone when the user keeps the
    // edit.
    BrowseLayout = true;
    bool stayed = false;
    CTableGrid* edit = EditGridIfMade(CheckedKind());
    // false means the user chose to stay in the edit.
    if (edit && !edit->EndEditPrompt(true)) {
        BrowseLayout = false;
        RepositionMaster();
        // The kept grid gets the focus back the next time the projects grid is activated.
        PendingGridId = edit->GridId();
        stayed = true;
    }
    // A cancel started by a project change or list switch reads all three lists again for the new
    // project.
    if (LayoutLock == -1) {
        CancelPending = true;
        for (int kind : BillKinds)
            RequeryTable(kind);
        for (int kind : {TableKind::MaterialBillList, TableKind::LabourBillList, TableKind::PlantBillList})
            BrowseGridOf(kind)->ResetToFirst(true);
    }
    LayoutLock = 0;
    // A kept edit stays in the edit layout.
    if (!stayed) LayoutBillLists();
    RefreshBillNavigator();
    UpdateButtons();
    if (stayed) {
        // A cancel noted during the edit returns the focus to the projects grid.
        if (CancelPending) ActivateGrid(Id::ProjectsGrid);
        CancelPending = false;
        return false;
    }
    CancelPending = false;
    // true means the edit has ended.
    return true;
}

// --- sort and search ---

bool CBillofQtyView::RefuseProjectsWhileEditing()
{
    CTableGrid* edit = EditGridIfMade(CheckedKind());
    // An empty list being edited does not refuse.
    if (!edit || !edit->IsEditing() || edit->LastPos() == -1) return false;
    // Uses the name the project list's warnings give the checked list, which differs for
    // materials.
    ShowWarning(std::string(BillNames[CheckedBill].projects) + " table in " +
                (edit->InAddMode() ? "Add" : "Edit") + " Mode !!\nCancel first before continuing !!");
    ProjectsGrid->FocusColumn(-1);
    return true;
}

bool CBillofQtyView::RefuseBillWhileEditing(int kind)
{
    CTableGrid* edit = EditGridIfMade(kind);
    const auto b = BillIndex(kind);
    // Unlike the projects check, a list being edited refuses even when it is empty.
    if (!edit || !edit->IsEditing() || !b) return false;
    ShowWarning(std::string(BillNames[*b].own) + " table in " + (edit->InAddMode() ? "Add" : "Edit") +
                " Mode !!\nCancel first before continuing !!");
    ActivateGrid(edit->GridId());
    return true;
}

SortSearchList CBillofQtyView::SortSearchDataOf(BillofQtySearch& list, const std::string& label,
                                                CTableGrid* grid)
{
    SortSearchList data;
    data.label = label;
    data.tableName = GetBillofQtyDocument()->TableNames[size_t(list.Table)];
    data.criteria = &list.Criteria;
    data.sortOrder = &list.SortOrder;
    data.columnCount = list.ColumnCount;
    data.grid = grid;
    data.sortActive = list.SortOn;
    data.searchActive = list.SearchOn;
    // Reads the flag when called, so the caller sees whether the last read was cancelled.
    data.cancelled = [&list] { return list.ReadCancelled; };
    return data;
}

void CBillofQtyView::SortOrSearchProjects(ListChoice choice)
{
    UserAction = true;
    if (!HasGrids()) return;
    SortSearchList data = SortSearchDataOf(ProjectsList, "Projects", ProjectsGrid);
    // Sorting or searching projects is refused while the checked list is being edited.
    data.refuse = [this] { return RefuseProjectsWhileEditing(); };
    // The warning leaves the active grid as it is; Cancel makes the project
    // list the active one again unless a refused save keeps its bill list.
    data.afterWarning = [this] { ProjectsGrid->FocusColumn(-1); };
    data.refocus = [this] { ActivateGrid(Id::ProjectsGrid); };
    // Runs after the dialog has changed the criteria, and reads the project list again with a
    // cancellable read.
    data.reread = [this](ListChoice done) {
        RefreshGrid(TableKind::Projects, false, true, this);
        if (ProjectsList.ReadCancelled) {
            ActivateGrid(Id::ProjectsGrid);
            return;
        }
        // The bill lists follow the project that is now first.
        FollowProjectsRead();
        if (done == ListChoice::Sort) ActivateGrid(Id::ProjectsGrid);
        UpdateButtons();
    };
    data.resetSearch = [this] { ResetSearch(TableKind::Projects, true); };
    SortOrSearchList(this, choice, data);
}

void CBillofQtyView::FollowProjectsRead()
{
    constexpr int kinds[] = {TableKind::MaterialBillList, TableKind::PlantBillList,
                             TableKind::LabourBillList};
    auto* doc = GetBillofQtyDocument();
    // Reads each list on its own, without one shared cancellable read, and remembers the project.
    const auto followWhatever = [&] {
        for (int kind : kinds)
            RefreshGrid(kind, false, true);
        ShownProject.Remember(*ProjectsGrid);
    };
    std::vector<ListRead> reads;
    std::vector<ListClauseKeep> kept;
    kept.reserve(std::size(kinds));
    for (int kind : kinds) {
        BillofQtySearch* list = SearchOf(kind);
        // A list not read yet is made as it is first read.
        if (!doc || !doc->IsDatabaseOpen() || !list || !list->Recordset) return followWhatever();
        kept.emplace_back(list->LastClause, list->SearchOn, list->SortOn);
        BuildSearchSortClause(kind);
        list->ReadCancelled = false;
        reads.push_back({list->Recordset, list->LastClause, [doc, kind](const std::string& clause) {
                             return doc->BuildTableSql(kind, clause, false);
                         }});
    }
    // One cancellable read covers all three lists.
    const RequeryResult result = RequeryAllAsAsked(reads, this, QStringLiteral("Reading the bill lists..."));
    // Cancelled: each list gets its clause back and the projects grid returns to the shown
    // project. If it is there, nothing more is needed; otherwise the lists follow where it stands.
    if (result == RequeryResult::Cancelled) {
        for (ListClauseKeep& k : kept)
            k.PutBack();
        ShownProject.GoBack(*ProjectsGrid);
        if (!ShownProject.Changed(*ProjectsGrid)) return;
        return followWhatever();
    }
    // A list that could not be read is tried once more, as any requery is.
    if (result == RequeryResult::Failed) return followWhatever();
    // The lists were already read above, so each grid is only reset.
    for (int kind : kinds)
        RefreshGrid(kind, true, true);
    ShownProject.Remember(*ProjectsGrid);
}

void CBillofQtyView::SortOrSearchBillList(ListChoice choice)
{
    UserAction = true;
    if (!HasGrids()) return;
    // This may activate the checked list's grid when no bill grid is active.
    const int kind = CurrentBillKind();
    const auto b = BillIndex(kind);
    if (!b) return;
    BillofQtyBill& bill = Bills[*b];
    CTableGrid* shown = ShownBillGrid(kind);
    SortSearchList data = SortSearchDataOf(bill, BillNames[*b].records, shown);
    data.refuse = [this, kind] { return RefuseBillWhileEditing(kind); };
    // shown is fixed when the dialog opens, so the focus returns to the grid it was opened on.
    data.refocus = [this, shown] { ActivateGrid(shown->GridId()); };
    data.reread = [this, kind, shown](ListChoice) {
        RefreshGrid(kind, false, true, this);
        UpdateButtons();
        ActivateGrid(shown->GridId());
    };
    data.resetSearch = [this, kind] { ResetSearch(kind, true); };
    SortOrSearchList(this, choice, data);
}

void CBillofQtyView::SortOrSearchPickList(ListChoice choice)
{
    UserAction = true;
    // Pick lists exist only in the edit layout.
    if (!HasGrids() || BrowseLayout) return;
    const int billKind = CheckedKind();
    CPickList* made = MadePickList(billKind);
    if (!made) return;
    CPickList& pick = *made;
    CTableGrid* edit = EditGridOf(billKind);
    auto* doc = GetBillofQtyDocument();
    SortSearchList data = SortSearchListOf(pick, *doc);
    // A pick list's search is reset without asking first.
    data.askBeforeReset = false;
    data.refocus = [this, edit] { ActivateGrid(edit->GridId()); };
    data.reread = [this, &pick, doc, edit](ListChoice done) {
        pick.Refresh(*doc, "", false, true, this);
        // A sort, or a cancelled read, returns the focus to the edit grid.
        if (done == ListChoice::Sort || pick.ReadCancelled) ActivateGrid(edit->GridId());
        UpdateButtons();
    };
    data.resetSearch = [this, billKind] { ResetSearch(BillofQtyPickKind(billKind), true); };
    SortOrSearchList(this, choice, data);
}

void CBillofQtyView::OnFormHelp()
{
    UserAction = true;
    ShowHelp(HelpContext);
}

// --- the bill-list choice ---

void CBillofQtyView::UpdateCheckBoxes()
{
    // Exactly one box is checked, the one at CheckedBill.
    for (std::size_t b = 0; b < 3; ++b)
        Bills[b].Check->setChecked(b == CheckedBill);
}

void CBillofQtyView::OnCheckBill(int kind)
{
    UserAction = true;
    const auto checked = BillIndex(kind);
    if (!HasGrids() || !checked) return;
    // Choosing the materials list drops any pending edit grid.
    if (kind == TableKind::MaterialBillList) PendingGridId = -1;
    // A click on the checked box would uncheck it, so the check is put back.
    if (kind == CheckedKind()) {
        UpdateCheckBoxes();
        return;
    }
    LayoutLock = -1;
    for (int other : BillKinds) {
        // Only the currently checked list can be edited, so only its edit is ended here.
        if (other == kind || other != CheckedKind()) continue;
        if (const CTableGrid* edit = EditGridIfMade(other); edit && edit->IsEditing() && !OnCancelEdits()) {
            LayoutLock = 0;
            UpdateCheckBoxes();
            UpdateButtons();
            return;
        }
    }
    // Every bill list loses its sort and search. The rows already read for
    // the project shown stay; only a list whose order or search changed is
    // read again, and all of them when the project list has moved on since.
    const bool projectMoved = ShownProject.Changed(*ProjectsGrid);
    // Notes which lists had a sort or search before clearing, so that only those are read again.
    std::array<bool, 3> reread{};
    for (int i = 0; i < 3; ++i) {
        reread[size_t(i)] = Bills[size_t(i)].SortOn || Bills[size_t(i)].SearchOn;
        ResetSort(BillKinds[i]);
        ClearSearch(BillKinds[i]);
    }
    CheckedBill = *checked;
    UpdateCheckBoxes();
    LayoutLock = 0;
    // A browse layout moves the new list's browse grid up first.
    BrowseLayout = true;
    // A project that has moved on reloads all three lists, through a forced master change.
    if (projectMoved) {
        ForceMasterChange = true;
        OnMasterRowChanged();
    } else {
        for (int i = 0; i < 3; ++i)
            if (reread[size_t(i)]) ReloadBrowsedList(BillKinds[i]);
        LayoutLock = 1;
        LayoutBillLists();
        UpdateButtons();
        LayoutLock = 0;
    }
    RefreshBillNavigator();
}

// --- window ---

void CBillofQtyView::OnSize(UINT type, int cx, int cy)
{
    if (!HasApp()) return;
    const bool arranged = GetParentFrame() && GetParentFrame()->IsBeingArranged();
    // Only a size the user restores after the first show has settled is kept; arranged, initial
    // and minimised sizes are not.
    if (type == SIZE_RESTORED && !Initialising && shownSettled && !arranged && HasGrids()) {
        CRecordFormView::KeepFormSize(BillOfQtyFormSlot, cx, cy, UserAction);
    }
    if (auto* frame = AppFrame()) frame->SaveFormAndColumnSettings();
}

void CBillofQtyView::showEvent(QShowEvent* event)
{
    CView::showEvent(event);
    // The zero-delay timer fires after the first show's events have run, so sizes set during the
    // show are not saved.
    if (!shownSettled) QTimer::singleShot(0, this, [this] { shownSettled = true; });
}

void CBillofQtyView::OnActivateView(bool activate)
{
    if (!HasGrids() || !activate) return;
    // Focus goes to the edit grid while editing, and to the projects grid otherwise.
    CTableGrid* edit = EditGridIfMade(CheckedKind());
    (edit && edit->IsEditing() ? edit : ProjectsGrid)->FocusColumn(-1);
}

void CBillofQtyView::focusInEvent(QFocusEvent*)
{
    // The form shows no focus of its own: it hands the focus on to the list
    // the user works in, and is not repainted whole as the focus comes and goes.
    OnActivateView(true);
}

// Losing the focus does nothing, so the form is not repainted.
void CBillofQtyView::focusOutEvent(QFocusEvent*) {}

void CBillofQtyView::Repaint()
{
    // Only the status boxes and the pick hint change with the lists' states;
    // updating the whole form would repaint every grid and button over it.
    QRegion region(SearchSortBoxArea());
    region += BillListBoxArea();
    if (HasGrids()) {
        const int y = places.billEditBottom;
        region += PickListBoxArea(y);
        // Measured once: shaping the text costs more than the update itself.
        static const QSize hint = [] {
            const QFontMetrics metrics(FormTextFont());
            return QSize(metrics.horizontalAdvance(PickHintText) + 2, metrics.height() + 2);
        }();
        // The hint is drawn at (5, y+12), matching DrawPickHint.
        region += QRect(QPoint(5, y + 12), hint);
    }
    update(region);
}

void CBillofQtyView::paintEvent(QPaintEvent* event)
{
    CView::paintEvent(event);
    // Most paints come from a status box or a grid beside the labels: what
    // lies outside the region is not drawn (text shaping and the icon cost
    // the same clipped or not).
    const QRegion& dirty = event->region();
    // Each line band is one text line high plus 2 pixels.
    const int lineHeight = QFontMetrics(FormTextFont()).height() + 2;
    // A band runs from x to the form's right edge, so a label is drawn only when the dirty region
    // touches its line.
    const auto band = [&](int x, int y) { return dirty.intersects(QRect(x, y, width() - x, lineHeight)); };
    QPainter painter(this);
    // The icon is drawn only when its area is dirty.
    if (dirty.intersects(DluRect(8, 2, 21, 20)))
        ResourceIcon(DocTemplateId::BillOfQty).paint(&painter, DluRect(8, 2, 21, 20));
    const QColor red(120, 0, 0);
    if (band(90, 6))
        DrawLabel(painter, 90, 6, QStringLiteral("1. Select one of the Bill Lists to edit :"),
                  &FormTextFont(), red);
    if (band(90, 45)) {
        // The line ends before the bill lists' status box: the screen's face
        // is wider than the one the form was laid out in, so it is narrowed.
        static const QFont narrow = [] {
            QFont f = FormTextFont();
            f.setStretch(QFont::SemiCondensed);
            return f;
        }();
        DrawLabel(painter, 90, 45,
                  QStringLiteral("2. Select a Project below for which the Bill List is to be edited for."),
                  &narrow, red);
    }
    // Without grids, nothing below the first two labels exists.
    if (!HasGrids()) return;
    if (band(90, places.projectsGridBottom + 14))
        DrawLabel(painter, 90, places.projectsGridBottom + 14, QStringLiteral("3. Select Mode --->"),
                  &FormTextFont(), red);
    const int y = places.billEditBottom;
    // Each part is drawn only when the dirty region reaches its area.
    if (band(5, y + 12)) DrawPickHint(painter);
    if (dirty.intersects(PickListBoxArea(y))) DrawPickListStatus(painter);
    if (dirty.intersects(BillListBoxArea())) DrawBillListStatus(painter);
    if (dirty.intersects(SearchSortBoxArea())) DrawSearchSortStatus(painter);
}

void CBillofQtyView::DrawSearchSortStatus(QPainter& painter)
{
    // Each rectangle lies inside SearchSortBoxArea, so Repaint's update covers it.
    DrawProjectsSearchSortBox(painter,
                              {QRect(QPoint(277, 3), QPoint(399, 20)), QRect(QPoint(278, 4), QPoint(396, 22)),
                               QRect(QPoint(279, 5), QPoint(394, 20)), QPoint(282, 6)},
                              palette().button(), ProjectsList.SearchOn, ProjectsList.SortOn,
                              &FormTextFont());
}

void CBillofQtyView::DrawBillListStatus(QPainter& painter)
{
    // The box is cleared to the button colour first, so a band turned off is erased.
    painter.fillRect(QRect(QPoint(401, 2), QPoint(523, 59)), palette().button());
    Draw3DFrame(painter, 402, 3, 520, 57, QColor(128, 128, 128), QColor(255, 255, 255));
    // The bands in the order of the bill lists.
    const struct
    {
        const char* name;
        QColor colour;
        int top, bottom, textY;
    } bands[] = {{"Materials", QColor(0, 0, 120), 4, 19, 5},
                 {"Plant", QColor(0, 120, 0), 21, 38, 22},
                 {"Labour", QColor(120, 0, 0), 40, 57, 41}};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const auto& b = bands[i];
        const bool search = Bills[size_t(i)].SearchOn, sort = Bills[size_t(i)].SortOn;
        // A list with neither a sort nor a search gets no band.
        if (!search && !sort) continue;
        any = true;
        painter.fillRect(QRect(QPoint(403, b.top), QPoint(518, b.bottom - 1)), b.colour);
        Draw3DFrame(painter, 403, b.top, 519, b.bottom, QColor(128, 128, 128), QColor(255, 255, 255));
        // For example, materials with both a sort and a search reads "Materials Sort+Srch on.".
        const std::string text = std::string(b.name) + (search && sort ? " Sort+Srch on."
                                                        : sort         ? " Sort on."
                                                                       : " Search on.");
        DrawLabel(painter, 408, b.textY, ToQ(text), &FormTextFont(), QColor(255, 255, 255));
    }
    // When no list has a sort or search, one grey note takes the place of the bands.
    if (!any) {
        DrawLabel(painter, 411, 19, QStringLiteral("Search/Sorts not"), &FormTextFont(),
                  QColor(128, 128, 128));
        DrawLabel(painter, 411, 31, QStringLiteral("active for Bill Lists."), &FormTextFont(),
                  QColor(128, 128, 128));
    }
}

void CBillofQtyView::DrawPickListStatus(QPainter& painter)
{
    // Browsing, the pick box is not drawn, although its area is still updated.
    if (BrowseLayout) return;
    const int y = places.billEditBottom;
    painter.fillRect(QRect(QPoint(273, y + 3), QPoint(394, y + 26)), palette().button());
    Draw3DFrame(painter, 274, y + 4, 391, y + 26, QColor(128, 128, 128), QColor(255, 255, 255));
    const bool search = PickSearchOn(CheckedKind()), sort = PickSortOn(CheckedKind());
    if (!search && !sort) {
        DrawLabel(painter, 279, y + 9, QStringLiteral("Sort/Search Inactive."), &FormTextFont(),
                  QColor(128, 128, 128));
        return;
    }
    painter.fillRect(QRect(QPoint(276, y + 6), QPoint(386, y + 24)), QColor(0, 120, 0));
    // The combined text starts one pixel further left than the single ones.
    DrawLabel(painter, search && sort ? 280 : 281, y + 9,
              search && sort ? QStringLiteral("Sort+Search Active.")
              : sort         ? QStringLiteral("Sort Active.")
                             : QStringLiteral("Search Active."),
              &FormTextFont(), QColor(255, 255, 255));
}

void CBillofQtyView::DrawPickHint(QPainter& painter)
{
    if (BrowseLayout) return;
    const int kind = CheckedKind();
    const CTableGrid* pick = PickListOf(kind)->ListGrid;
    // The hint is red when the pick list has rows and the edit grid's GetLinkColumn(-1) is not -1,
    // and grey otherwise.
    const bool possible = pick && pick->LastPos() != -1 && EditGridOf(kind)->GetLinkColumn(-1) != -1;
    DrawLabel(painter, 5, places.billEditBottom + 12, PickHintText, &FormTextFont(),
              possible ? QColor(120, 0, 0) : QColor(128, 128, 128));
}

bool CBillofQtyView::focusNextPrevChild(bool next)
{
    // Tab goes through the grids first, then the buttons row by row.
    return FocusNextInReadingOrder(this, next) || CView::focusNextPrevChild(next);
}
