#pragma once
// The Project Sundries form's view: the project list read-only on top and,
// under it, the sundry cost items of the project under its cursor in an
// editable grid. A new item is saved under that project's key; the items
// are searched, sorted and block-deleted only within the project; the list
// prints alone or grouped under its project.

#include "forms/framework/DependentView.h"
#include "forms/framework/ListSortSearch.h"
#include "forms/framework/MasterRowKey.h"
#include "forms/framework/PickList.h"
#include "forms/framework/RecordFormView.h"
#include "forms/tender/MasterProject.h"
#include "forms/framework/core/TwoTablePrint.h"
#include "forms/tender/core/BillofQtyClause.h"

#include <memory>
#include <string>
#include <vector>

class CSundriesDoc;

namespace SundriesId {
// The form's windows and its own commands.
enum : int
{
    ProjectsSort = 32936,
    ProjectsSearch = 32937,
    SundriesSort = 32938,
    SundriesSearch = 32939,
    ProjectsNavigator = 32940,
    ProjectsGrid = 32941,
    SundriesNavigator = 32942,
    SundriesGrid = 32943,
};
} // namespace SundriesId

class CSundriesView : public CRecordFormView, public CDependentView
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 154,
        HelpContext = 98461,
    };

    CSundriesView();
    ~CSundriesView() override;

    CSundriesDoc* GetSundriesDocument() const;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate) override;
    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // --- what the main frame asks of the open form ---
    int OpenViewSlot() const override { return OpenViewIndex::Sundries; }
    std::vector<DependencyParent> DependencyParents() const override;
    // Kind 7 the project list (the sundries follow its current project), 13 the sundries.
    bool RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode) override;

    // --- the sundries of the current project ---
    // The project term first, then the user's search and sort.
    std::string BuildSearchSortClause() override;
    // "[key] = literal " of the current project; empty without a project link.
    std::string ProjectTerm() const;
    // The current project's key as its list stores it (no project: none).
    ProjectKey CurrentProjectKey() const;
    bool RefreshSundries();
    void ResetSearch() override;
    void OnCancelEdits() override;
    // The pending row ended through the save question; false when it stays
    // (Cancel or a failed save), with the project list back on its project.
    bool EndPendingRow();
    void OnDeleteRecord() override;
    void OnPrintList() override;
    bool OpenPrintRecordset(int choice);
    void MapPrintWidths();

    // --- the project list ---
    bool RefreshProjects();
    void ResetProjectsSearch();
    void OnMasterRowChanged() override;
    void RepositionMaster();
    void StoreProjectKey();

    bool HasGrids() const { return Grid && ProjectsGrid; }
    void UpdateButtons();

    // Grid notices.
    void OnGridNavigate(WPARAM command) override;
    void OnGridStateChanged() override;
    LRESULT OnGridQueryChange(int column, int action) override;
    void OnGridBeforeUpdate() override;
    // Nothing refers to a sundry row: its project is its master, not a link.
    std::optional<std::vector<RowLink>> RowLinks() override { return std::vector<RowLink>{}; }
    // After a new row whose project another user deleted was refused: the
    // row goes and the lists are read again.
    void OnProjectGone();
    // Sundries rows are the end of every link: nothing to check.
    int CheckLinks() override { return 0; }

    CPickList ProjectsList;
    CTableGrid* ProjectsGrid = nullptr;           // ProjectsList's grid
    CRecordNavigator* ProjectsNavigator = nullptr; // owned through the widget tree
    CTwoStateButton* ProjectsSortButton = nullptr;
    CTwoStateButton* ProjectsSearchButton = nullptr;
    int ProjectsRows = 3;
    int ProjectsGridBottom = 0;
    CMasterProject ShownProject; // the project the sundries were read for
    CMasterRowKey NewRowKey; // the project a new sundry row is saved under
    bool IgnoreCancelNotice = false;
    std::unique_ptr<CDaoRecordset> ProjectsPrintRecordset;
    PrintWidthRow SundriesPrintWidths{};
    PrintWidthRow ProjectsPrintWidths{};

protected:
    void AdjustColumnSettings() override;
    QString BlockDeleteConfirmation() const override;
    void CreateFormWindows() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void StartAddIfEmpty();
    void ShowNewRowKey();
    bool RefuseWhilePending(CTableGrid* refocus);
    void SortOrSearchProjects(ListChoice choice);
    void DrawProjectsStatus(QPainter& painter);
};

// The layout of the form with the project list's bottom at projectsBottom.
RecordViewLayout SundriesViewLayout(int projectsBottom);
