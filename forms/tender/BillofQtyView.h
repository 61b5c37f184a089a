#pragma once
// The Bill of Quantities form's view: the project list on top, and below it
// either the current project's three bill lists one above the other (the
// browse layout) or the edit grid of the chosen bill list with its pick list
// (the edit layout). Three check boxes choose the bill list that is edited;
// every list is searched and sorted on its own, and the bill lists always
// show only the current project's rows.

#include "forms/framework/BillRows.h"
#include "forms/framework/DependentView.h"
#include "forms/framework/FormNotices.h"
#include "forms/framework/ListSortSearch.h"
#include "forms/framework/MasterRowKey.h"
#include "forms/framework/PickList.h"
#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/GridColumnSettings.h"
#include "forms/framework/core/SqlText.h"
#include "forms/framework/core/TwoTablePrint.h"
#include "forms/tender/MasterProject.h"
#include "forms/tender/core/BillofQtyClause.h"
#include "forms/tender/core/BillofQtyColumns.h"
#include "forms/tender/core/BillofQtyLayout.h"

#include "platform/dao/OleVariant.h"

#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class CBillofQtyDoc;
class CDaoRecordset;
class CRecordNavigator;
class CTableGrid;
class CTwoStateButton;
class QCheckBox;
struct TenderPrintJobs;

namespace BillofQtyList {
// The seven lists of the form: the project list, the three bill lists in the
// order of the Projects links, and their pick lists.
enum : int
{
    Projects = 0,
    MaterialBill,
    PlantBill,
    LabourBill,
    Materials,
    PlantList,
    LabourSkill,
    Count,
};
} // namespace BillofQtyList

namespace BillofQtyId {
// The form's windows and commands.
enum : int
{
    MaterialBillCheck = 1006,
    PlantBillCheck = 1007,
    LabourBillCheck = 1008,
    BillNavigator = 32816,
    MaterialBillEditGrid = 32817,
    MaterialBillBrowseGrid = 32819,
    PlantBillEditGrid = 32820,
    PlantBillBrowseGrid = 32821,
    LabourBillEditGrid = 32822,
    LabourBillBrowseGrid = 32823,
    ProjectsNavigator = 32825,
    ProjectsGrid = 32826,
    MaterialsPickGrid = 32827,
    PlantListPickGrid = 32829,
    LabourSkillPickGrid = 32830,
    CancelEdits = 32831,
    AddRecord = 32832,
    EditRecord = 32833,
    DeleteRecord = 32834,
    PrintList = 32835,
    PickSort = 32837,
    PickSearch = 32838,
    ProjectsSort = 32839,
    ProjectsSearch = 32840,
    BillSort = 32841,
    BillSearch = 32842,
    FormHelp = 32845,
};
} // namespace BillofQtyId

// A list of the form searched and sorted on its own, over the document's
// recordset of its table: the project list and each bill list.
struct BillofQtySearch
{
    BillofQtySearch() { SortOrder.fill(-1); }

    int Kind = 0;                       // TableKind
    int Table = 0;                      // BillofQtyTable
    CDaoRecordset* Recordset = nullptr; // the document's
    ColumnCriteria Criteria;
    std::array<int, ColumnCriteria::Slots> SortOrder{};
    int ColumnCount = 0;
    bool SortOn = false;
    bool SearchOn = false;
    SearchSortClause LastClause; // what the search and sort last gave
    bool ReadCancelled = false;  // the last read the user asked for
};

// One of a project's three bill lists (materials, plant, labour): its edit
// grid, which the pick list of its parent table fills, and its browse grid.
struct BillofQtyBill : BillofQtySearch
{
    int Hidden = 1; // the key fields that end the select list, not shown
    CTableGrid* EditGrid = nullptr;
    CTableGrid* BrowseGrid = nullptr;
    GridColumnSettings EditSettings;
    GridColumnSettings BrowseSettings;
    QCheckBox* Check = nullptr; // chooses the list that is edited
};

class CBillofQtyView : public CView, public CDependentView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 128,
        HelpContext = 98423,
    };

    CBillofQtyView();
    ~CBillofQtyView() override;

    void OnInitialUpdate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnActivateView(bool activate) override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CBillofQtyDoc* GetBillofQtyDocument() const;
    // The pending bill-list edit saved as the form closes; false keeps it open.
    bool SaveBeforeClose();
    bool HasGrids() const;

    // --- what the main frame asks of the open form ---
    int OpenViewSlot() const override { return OpenViewIndex::BillofQty; }
    // The project list's columns.
    std::vector<DependencyParent> DependencyParents() const override;
    bool RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode) override;
    void OnMasterRowChanged() override;
    bool SavePendingEdits(int billKind, bool refresh) override;

    // The edited bill list's pending row ended through its save question;
    // false when it stays.
    bool OnCancelEdits();
    // Opens the print sets and fills the two print jobs of the current
    // project; false when there is nothing to print (the user has been told).
    bool PrepareTenderPrint(TenderPrintJobs& jobs);

    // The bill list of a bill kind; none for other kinds.
    const BillofQtyBill* BillOf(int kind) const;
    // The kind of the checked bill list.
    int CheckedKind() const;
    // The bill list's edit grid, made the first time it is asked for: only
    // the materials list's stands ready at open, as it places the pick lists.
    CTableGrid* EditGridOf(int kind) const;
    CTableGrid* BrowseGridOf(int kind) const;
    // The pick list's grid, the list read first if it was not yet; none
    // when its table cannot be read (the user has been told).
    CTableGrid* PickGridOf(int kind);
    QCheckBox* BillCheck(int kind) const;
    // The bill-list column (shown position) that holds the project key; -1
    // when the key does not reach the list.
    int BillKeyColumn(int billKind) const;
    // kind 7: the first Projects column linked to a bill list; -1 none.
    int GetLinkedColumn(int kind) const;
    int ActiveGridId() const { return activeGridId; }
    const BillofQtyPlaces& Places() const { return places; }

    BillofQtyRows Rows;
    bool BrowseLayout = false;
    CTableGrid* ProjectsGrid = nullptr;
    CTwoStateButton* AddButton = nullptr;
    CTwoStateButton* PrintButton = nullptr;
    GridColumnSettings ProjectsGridSettings;
    // The pick lists of the three bill lists, in their order: Materials,
    // PlantList, LabourSkill (the flags, criteria and orders are theirs).
    std::vector<CPickList> PickLists;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CDaoRecordset* OnGetRecordset();
    // The project list or a bill list; none for the pick lists.
    BillofQtySearch* SearchOf(int kind);
    // The pick list of a bill kind or pick kind; none for others. Its grid
    // is made only once the list is first shown or picked from (MadePickList):
    // the browse layout shows none, and a price list of many thousand rows
    // would cost an open more than all the lists it shows.
    CPickList* PickListOf(int kind);
    const CPickList* PickListOf(int kind) const;
    // The pick list, its recordset opened and its grid made when they were
    // not yet; none when the table cannot be read (the user has been told).
    CPickList* MadePickList(int kind);
    CTableGrid* GridOfId(int gridId) const;
    // The edit grid when it is made; none before (nothing is being edited in it).
    CTableGrid* EditGridIfMade(int kind) const;
    CTableGrid* MadeEditGridOfId(int gridId) const; // nullptr when no edit grid made has the id
    CTableGrid* MakeGrid(int id, int y, CDaoRecordset* recordset, int rows, GridColumnSettings& settings,
                         int hidden, bool readOnly);
    CTableGrid* ShownBillGrid(int kind) const;
    bool PickSortOn(int billKind) const;
    bool PickSearchOn(int billKind) const;

    // --- building the form ---
    void FillCriteria(BillofQtySearch& list, int count);
    void CreateGrids();
    void CreateButtons();

    // --- requery, search and sort ---
    // askedBy: a sort or a search the user asked for, read aside with
    // progress and Cancel over that window; cancelled, the list and its
    // clause stay as they were and the list's ReadCancelled is set.
    bool RequeryTable(int kind, QWidget* askedBy = nullptr);
    // Also the entry of the change notices of other forms.
    bool RefreshGrid(int kind, bool skipRequery, bool backToFirstColumn, QWidget* askedBy = nullptr);
    std::string BuildSearchSortClause(int kind);
    void ResetSort(int kind);
    void ResetSearch(int kind, bool activate);
    // The list's criteria emptied and its search flag off, without a requery.
    void ClearSearch(int kind);
    // The current project's value of a Projects column, as the table stores it.
    ProjectKey CurrentProjectKey(int column) const;
    bool RefuseProjectsWhileEditing();
    bool RefuseBillWhileEditing(int kind);
    // The list's own data for the shared sort and search routine.
    SortSearchList SortSearchDataOf(BillofQtySearch& list, const std::string& label, CTableGrid* grid);
    void SortOrSearchProjects(ListChoice choice);
    // The bill lists read again for the project a sort or search of the
    // projects made current, as part of that read: under one progress
    // window with Cancel, and shown only once every one is read. Cancelled,
    // they stay as they were and the project list goes back to their
    // project; where that project is no longer listed, they follow the new
    // one however long it takes.
    void FollowProjectsRead();
    void SortOrSearchBillList(ListChoice choice);
    void SortOrSearchPickList(ListChoice choice);

    // --- layouts and state ---
    void LayoutBillLists();
    void ActivateGrid(int gridId);
    bool RestoreEditedGrid();
    void RepositionMaster();
    void UpdateButtons();
    void RefreshBillNavigator();
    void UpdateDeleteButton(int gridId);
    // A bill list read again for the current project and shown from its
    // first row in its browse grid.
    void ReloadBrowsedList(int kind);
    int CurrentBillKind();
    void OnCheckBill(int kind);
    void UpdateCheckBoxes();

    // --- picking, stock and block delete (BillofQtyStock.cpp) ---
    void AddPickedRow(int pickKind);
    int FirstEditableColumn(int billKind) const;
    bool FindPickRow(int billKind);
    void RefreshPickedColumns(int billKind);
    LRESULT OnGridBeforeUpdate(int gridId);
    // A new bill row whose project another user deleted is refused (throws
    // CDaoException); the form then drops the row and reads its lists again.
    void RefuseRowOfDeletedProject(int gridId);
    void OnProjectGone(int gridId);
    // Inside the row's write: a bill row whose picked material, plant or
    // skill another user deleted since the pick is refused (throws
    // CDaoException) and its edit stays, the pick list read again after the
    // refusal (OnPickedRowGone); one that stands gives the row its picked
    // columns as the file holds them now.
    void RefuseRowOfDeletedPick(int gridId);
    void OnPickedRowGone(int gridId, int billKind);
    void UpdateStockOnHand(CTableGrid& grid);
    bool ConfirmBillDelete();
    // The stock columns of the materials bill list, read once; none without them.
    const std::optional<BillStockColumns>& StockColumns();
    void BlockDelete(int kind);
    // The stock change of a write that was taken back is gone: the lists
    // that showed it read the stock again.
    void StockWriteTakenBack();

    // --- a new bill row and its project ---
    // PickedProjectKey = the current project's key as stored; false (and
    // empty) without a current project or a project key column.
    bool TakeProjectKey();
    // The new row of the bill list's edit grid shows PickedProjectKey in its
    // key column, saved with the row like a default.
    void PutProjectKey(int billKind);
    // The grid is about to write its row: a new row is given the key of the
    // project it was begun for.
    void WriteProjectKey(int gridId);
    void OnGridRowChanged(int gridId, LPARAM notice);

    // --- buttons ---
    void OnEditRecord();
    void OnAddRecord();
    void OnDeleteRecord();
    void OnFormHelp();

    // --- the tender print (TenderPrint.cpp) ---
    void OnPrintList();
    // Opens the six print sets; keys: the Projects key column and the first
    // column of the material key in MaterialBillList.
    bool OpenPrintRecordset(int keys[2]);
    void MapPrintWidths();

    // --- grid notices ---
    void OnGridNavigate(WPARAM command, int navigatorId);
    void OnGridStateChanged(int gridId);
    void OnGridClicked(int gridId);
    void OnGridColumnNotify(int gridId, LPARAM lParam);

    // --- painting ---
    void DrawSearchSortStatus(class QPainter& painter);
    void DrawBillListStatus(QPainter& painter);
    void DrawPickListStatus(QPainter& painter);
    void DrawPickHint(QPainter& painter);
    void Repaint();

    BillofQtySearch ProjectsList;
    std::array<BillofQtyBill, 3> Bills; // Materials, Plant, Labour
    std::size_t CheckedBill = 0;        // the index of the list that is edited
    int PendingGridId = -1;
    int LayoutLock = 1;
    CMasterProject ShownProject; // the project the bill lists were read for
    // Taken as each new bill row opens and at each pick, so that a row saved
    // while the project list moves on is still written to its own project.
    CMasterRowKey PickedProjectKey;
    bool BlockDeleteActive = false;
    bool UserAction = true;
    bool Initialising = true;
    bool CancelPending = false;
    bool ForceMasterChange = false;
    std::string BillRights;

    CRecordNavigator* ProjectsNavigator = nullptr;
    CRecordNavigator* BillNavigator = nullptr;
    CTwoStateButton* CancelEditsButton = nullptr;
    CTwoStateButton* EditButton = nullptr;
    CTwoStateButton* DeleteButton = nullptr;
    CTwoStateButton* PickSortButton = nullptr;
    CTwoStateButton* PickSearchButton = nullptr;
    CTwoStateButton* ProjectsSortButton = nullptr;
    CTwoStateButton* ProjectsSearchButton = nullptr;
    CTwoStateButton* BillSortButton = nullptr;
    CTwoStateButton* BillSearchButton = nullptr;
    CTwoStateButton* HelpButton = nullptr;

    // The tender print's own sets and widths (BillofQtyBlock order), made
    // at the first print and kept for the next.
    std::array<std::unique_ptr<CDaoRecordset>, BillofQtyBlock::Count> PrintRecordsets;
    std::array<PrintWidthRow, BillofQtyBlock::Count> PrintWidths{};

    int activeGridId = BillofQtyId::ProjectsGrid;
    BillofQtyPlaces places;
    bool destroyed = false;
    std::optional<std::optional<BillStockColumns>> stockColumns;
    CFormNotices notices;
    std::vector<COleVariant> foundPickRow; // the pick-table row FindPickRow found
    bool shownSettled = false;
};
