/*
 * Presents the Project Sundries form: a project pick list at the top, with its own navigator, sort
 * and search buttons, above a sundries grid that shows only the current project's rows. The
 * constructor and CreateFormWindows build the list first, then place the sundries controls beneath
 * the list's actual height, and OnInitialUpdate opens the list and requeries the sundries under
 * the project term. Each move in the project list goes through OnMasterRowChanged, which settles a
 * pending sundries row, remembers the shown project and rereads the sundries. New rows take the
 * project key from the list through StoreProjectKey and OnGridBeforeUpdate. Printing offers the
 * sundries alone or grouped under the current project.
 */
#include "forms/tender/SundriesView.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "app/DaoErrorBox.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/GroupedPrint.h"
#include "forms/framework/ListSortSearch.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/Requery.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/framework/UserMessageBox.h"
#include "forms/tender/ProjectListStatus.h"
#include "forms/tender/SundriesDoc.h"
#include "forms/tender/core/BillofQtyClause.h"
#include "reports/DaoRowSource.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Strings.h"

#include <QPainter>

#include <optional>
#include <utility>

namespace {

namespace Id = SundriesId;

// Top of the project list; the sundries layout is first built from it and rebuilt from the list's
// bottom once the list exists.
constexpr int ProjectsGridTop = 77;

int RowOffset()
{
    // The Sundries table's row offset grows the project list; it is 0 without an application.
    return HasApp() ? App().Tables[TableSlotOf(TableRole::Sundries)].FormRowOffset : 0;
}

} // namespace

// pb is where the sundries controls begin, and every vertical position below is taken from it: pb
// 77 puts the grid at 141 and the navigator at 119.
RecordViewLayout SundriesViewLayout(int pb)
{
    RecordViewLayout layout;
    layout.label = "Sundries";
    layout.linkedLabel = "Projects";
    layout.tableSlot = TableSlotOf(TableRole::Sundries);
    layout.rightsIndex = RightsIndex::Sundries;
    layout.formIndex = FormIndex::Sundries;
    layout.templateId = 0; // the form tells no other form of its changes
    layout.listKind = ListKind::Sundries;
    layout.helpContext = CSundriesView::HelpContext;
    layout.iconId = DocTemplateId::Sundries;
    layout.iconAt = QPoint(7, 2);
    layout.gridId = Id::SundriesGrid;
    layout.navigatorId = Id::SundriesNavigator;
    layout.gridX = 5;
    layout.gridY = pb + 64;
    layout.navigatorX = 6;
    layout.navigatorY = pb + 42;
    layout.baseRows = 6;
    layout.statusBox = QRect(339, pb + 8, 126, 24);
    layout.statusTextAt = QPoint(346, pb + 14);
    layout.hint = CRecordFormView::HyperlinkExamples();
    layout.hintAt = QPoint(90, 3);
    layout.secondHint = QStringLiteral("Double click to open if column active.");
    layout.secondHintAt = QPoint(112, 15);
    layout.drawStartHere = false;
    layout.buttons = RecordFormButtons(
        {
            .print = LayoutBox(569, 23, 649, 46),
            .add = LayoutBox(185, pb + 9, 259, pb + 32),
            .remove = LayoutBox(262, pb + 9, 336, pb + 32),
            .edit = LayoutBox(185, pb + 36, 259, pb + 59),
            .cancel = LayoutBox(262, pb + 36, 336, pb + 59),
            .sort = LayoutBox(339, pb + 36, 399, pb + 59),
            .search = LayoutBox(402, pb + 36, 462, pb + 59),
            .help = LayoutBox(569, 50, 649, 73),
        },
        Id::SundriesSort, Id::SundriesSearch);
    return layout;
}

CSundriesView::CSundriesView()
    : CRecordFormView(SundriesViewLayout(ProjectsGridTop)), ProjectsList([] {
          PickListSetup setup;
          setup.kind = TableKind::Projects;
          setup.linkIndex = 0;
          setup.tableNameIndex = 1;
          setup.label = "Projects";
          setup.listGridId = Id::ProjectsGrid;
          // Three rows plus the offset, but never fewer than two: an offset of -2 still gives 2
          // rows.
          setup.rows = std::max(2, 3 + RowOffset());
          return setup;
      }())
{
    // The view keeps the row count the list was set up with.
    ProjectsRows = ProjectsList.Setup().rows;
}

CSundriesView::~CSundriesView()
{
    // A pending row is offered for saving while the project list still stands.
    OnDestroy();
    CloseRecordsetQuietly(ProjectsPrintRecordset.get());
}

CSundriesDoc* CSundriesView::GetSundriesDocument() const
{
    // Null when the document is not a CSundriesDoc.
    return dynamic_cast<CSundriesDoc*>(GetDocument());
}

std::vector<DependencyParent> CSundriesView::DependencyParents() const
{
    auto* doc = GetSundriesDocument();
    if (!doc) return {};
    // Projects is the form's only parent table; its column choices come from the document.
    return {{TableSlotOf(TableRole::Projects), DependencySelectionIndex::SundriesProjects, doc->TableNames[1],
             &doc->ProjectsColumnChoices}};
}

// --- building the form ---

void CSundriesView::OnInitialUpdate()
{
    auto* doc = GetSundriesDocument();
    // Nothing is built without an open database and a Sundries recordset.
    if (!doc || !doc->IsDatabaseOpen() || !doc->MainRecordset) return;
    try {
        ProjectsList.Open(*doc);
        ProjectsList.Widths = doc->ProjectsGridWidths;
        ProjectsList.Prepare(doc->LinkMap, ::LinkMap::Columns);
    } catch (const CDaoException& e) {
        // A DAO failure while opening the list ends the setup before the base class's initial
        // update runs.
        DaoErrorBox(e);
        return;
    }
    // The sundries grid reads the first project's rows only.
    Recordset = doc->MainRecordset.get();
    BuildSearchSortClause();
    // With no project link the clause is empty and the recordset is left unqueried here.
    if (!LastClause.text.empty())
        RequeryWithRetry(*Recordset, LastClause,
                         [doc](const std::string& text) { return doc->BuildTableSql(TableKind::Sundries, text, false); });
    CRecordFormView::OnInitialUpdate();
    if (!HasGrids()) return;
    // The list's current row is remembered as the project whose sundries are shown, so a later
    // move can be detected.
    ShownProject.Remember(*ProjectsGrid);
    ShowNewRowKey();
    UpdateButtons();
}

void CSundriesView::AdjustColumnSettings()
{
    // The project key comes from the project list, never from typing.
    for (int c = 0; c < GridColumnSettings::MaxColumns; ++c)
        if (ColumnSettings.IsLink(c)) ColumnSettings.SetEditable(c, false);
}

void CSundriesView::CreateFormWindows()
{
    // The project controls come first, because the list's height decides where the sundries
    // controls go.
    ProjectsNavigator = new CRecordNavigator(this, Id::ProjectsNavigator, 6, 55);
    ProjectsList.CreateGrids(this, QPoint(5, ProjectsGridTop));
    ProjectsGrid = ProjectsList.ListGrid;
    ProjectsList.Show(false);
    ProjectsGridBottom = ProjectsGridTop + ProjectsGrid->GridHeight();
    // Everything of the sundries stands below the project list.
    MutableLayout() = SundriesViewLayout(ProjectsGridBottom);
    const RecordViewLayout& placed = Layout();
    GridY = placed.gridY;
    NavigatorY = placed.navigatorY;
    Grid->move(GridX, GridY);
    Navigator->move(NavigatorX, NavigatorY);
    ProjectsSortButton = new CTwoStateButton(this, Id::ProjectsSort, LayoutBox(443, 50, 503, 73), 14, 15);
    ProjectsSearchButton = new CTwoStateButton(this, Id::ProjectsSearch, LayoutBox(506, 50, 566, 73), 16, 17);
    for (QWidget* w : {static_cast<QWidget*>(ProjectsNavigator), static_cast<QWidget*>(ProjectsSortButton),
                       static_cast<QWidget*>(ProjectsSearchButton)})
        w->show();
    // The navigator starts at the list's current position.
    ProjectsNavigator->SetState(ProjectsGrid->CurrentPos(), ProjectsGrid->LastPos());
}

LRESULT CSundriesView::onMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case Id::ProjectsSort:
        SortOrSearchProjects(ListChoice::Sort);
        return 0;
    case Id::ProjectsSearch:
        SortOrSearchProjects(ListChoice::Search);
        return 0;
    case Id::SundriesSort:
        OnSortOptions();
        return 0;
    case Id::SundriesSearch:
        OnSearchOptions();
        return 0;
    case WM_NAVIGATE:
        // Navigations of the sundries navigator fall through to the base class.
        if (static_cast<int>(lParam) != Id::ProjectsNavigator) break;
        ResizeNoteArmed = true;
        if (!HasGrids()) return 0;
        ProjectsGrid->Navigate(static_cast<int>(wParam));
        OnMasterRowChanged();
        ProjectsNavigator->SetState(ProjectsGrid->CurrentPos(), ProjectsGrid->LastPos());
        UpdateButtons();
        // The list takes the focus unless a sundries row is being edited.
        if (!Grid->IsEditing()) ProjectsGrid->FocusColumn(-1);
        return 0;
    case WM_GRID_STATECHANGED:
        if (static_cast<int>(wParam) != Id::ProjectsGrid) break;
        if (ProjectsNavigator && ProjectsGrid)
            ProjectsNavigator->SetState(ProjectsGrid->CurrentPos(), ProjectsGrid->LastPos());
        FormOpening = false;
        UpdateButtons();
        ResizeNoteArmed = true;
        return 0;
    case WM_GRID_COLUMNNOTIFY:
        if (!HasGrids()) return 0;
        if (static_cast<int>(wParam) == Id::ProjectsGrid) {
            // -1 when the list is empty and either a project search is active or the sundries are
            // empty too; otherwise the notice counts as a move of the list.
            if (ProjectsGrid->LastPos() == -1 && (ProjectsList.SearchActive || Grid->LastPos() == -1))
                return -1;
            OnMasterRowChanged();
            OnGridStateChanged();
        } else if (static_cast<int>(wParam) == Id::SundriesGrid) {
            // The cancel notice raised by ResetSearch's own cancel is ignored; other sundries
            // column notices recapture the project key.
            if (lParam == reinterpret_cast<LPARAM>(GridCancelText) && IgnoreCancelNotice) return 0;
            StoreProjectKey();
        }
        return 0;
    case WM_GRID_ROWCHANGED:
        // A fresh blank row shows the project key; the message then also reaches the base class.
        if (static_cast<int>(wParam) == Id::SundriesGrid && lParam == GridRowNotice::NewBlankRow) ShowNewRowKey();
        break;
    case WM_MASTER_ROW_GONE:
        OnProjectGone();
        return 0;
    default:
        break;
    }
    return CRecordFormView::onMessage(msg, wParam, lParam);
}

void CSundriesView::OnActivateView(bool activate)
{
    // Focus goes to the sundries grid while it edits, otherwise to the project list.
    if (!activate || !HasGrids()) return;
    (Grid->IsEditing() ? Grid : ProjectsGrid)->FocusColumn(-1);
}

// --- the sundries of the current project ---

ProjectKey CSundriesView::CurrentProjectKey() const
{
    ProjectKey key;
    auto* doc = GetSundriesDocument();
    const int k = doc ? doc->ProjectKeyColumn() : -1;
    // Without a linked key column the key keeps its defaults.
    if (k == -1) return key;
    // The type comes from the shown Projects column types, or is 0 when that list is too short.
    key.type = k < static_cast<int>(doc->ProjectsTypes.size()) ? doc->ProjectsTypes[size_t(k)] : 0;
    const CDaoRecordset* projects = ProjectsList.Recordset.get();
    try {
        // Without a list grid, the recordset position alone decides.
        const bool listed = ProjectsGrid ? ProjectsGrid->LastPos() != -1 : true;
        if (listed && projects && projects->IsOpen() && !projects->IsBOF() && !projects->IsEOF()) {
            key.noProject = false;
            // The stored value, written as a literal of its type: never the display text.
            key.value = KeyLiteralText(ToDbValue(projects->GetFieldValue(k)));
        }
    } catch (const CDaoException&) {
        // A read failure counts as no project.
        key.noProject = true;
    }
    return key;
}

std::string CSundriesView::ProjectTerm() const
{
    auto* doc = GetSundriesDocument();
    if (!doc || doc->ProjectKeyColumn() == -1) return {};
    // The Sundries column that holds the key is matched against the current project's key.
    return ProjectLinkTerm(doc->ShownColumnNames[0][size_t(doc->SundriesKeyColumn())], CurrentProjectKey());
}

std::string CSundriesView::BuildSearchSortClause()
{
    const std::string term = ProjectTerm();
    if (term.empty()) {
        // Without a project link there is nothing to search within.
        LastClause = {};
        return {};
    }
    const SearchSortClause own = ::BuildSearchSortClause(Criteria, ColumnCount, SortOrder);
    SearchActive = own.searchActive;
    SortActive = own.sortActive;
    // The user's own search and sort are wrapped in the project term, so they stay within the
    // current project's rows.
    LastClause = RestrictClause(term, own);
    return LastClause.text;
}

bool CSundriesView::RefreshSundries()
{
    // The requery runs a second time only when the first one reports failure.
    return RequeryTable(1, false) || RequeryTable(1, false);
}

bool CSundriesView::RefreshGrid(int tableKind, bool skipRequery, int first, bool deleteMode)
{
    if (!HasGrids()) return false;
    // A project refresh is followed by a sundries reread for the project that is current
    // afterwards.
    if (tableKind == TableKind::Projects) {
        if (!RefreshProjects()) return false;
        ShownProject.Remember(*ProjectsGrid);
        return RefreshSundries();
    }
    // Other table kinds are not shown by this form and count as done.
    if (tableKind != TableKind::Sundries) return true;
    if (skipRequery) {
        // A nonzero first moves to the first row without any requery.
        Grid->ResetToFirst(first != 0);
        return true;
    }
    // The delete-mode requery gets the same single retry.
    if (deleteMode) return RequeryTable(first, true) || RequeryTable(first, true);
    return RefreshSundries();
}

void CSundriesView::StartAddIfEmpty()
{
    // An empty sundries grid under an existing project opens a new row at once, when adding is
    // allowed and no row is already open.
    if (Grid->LastPos() == -1 && !Grid->InAddMode() && Grid->AddAllowed() && ProjectsGrid->LastPos() != -1)
        Grid->BeginAdd();
    ShowNewRowKey();
}

void CSundriesView::ShowNewRowKey()
{
    if (!HasGrids() || !Grid->InAddMode()) return;
    StoreProjectKey();
    auto* doc = GetSundriesDocument();
    const int field = doc ? doc->SundriesKeyColumn() : -1;
    // The new row shows the project it is for, and its key column (a
    // required one) is never left blank while the user fills the others.
    if (NewRowKey.Present() && field != -1) Grid->PutDefaultText(VariantToText(NewRowKey.Value()), field);
}

void CSundriesView::ResetSearch()
{
    // Only the criteria of the columns in use are cleared, up to the number of slots.
    for (int c = 0; c < ColumnCount && c < ColumnCriteria::Slots; ++c)
        Criteria.criteria[size_t(c)].clear();
    SearchActive = false;
    if (!HasGrids()) return;
    // The flag keeps the cancel notice below from recapturing the key.
    IgnoreCancelNotice = true;
    OnCancelEdits();
    IgnoreCancelNotice = false;
    RefreshSundries();
    // When the reread leaves no rows, a new row is started and the sort is reset.
    if (Grid->LastPos() == -1) {
        StartAddIfEmpty();
        ResetSort();
    }
    UpdateButtons();
    Grid->FocusColumn(-1);
}

bool CSundriesView::EndPendingRow()
{
    // With both grids empty nothing can be pending, so the method succeeds at once.
    if (ProjectsGrid->LastPos() == -1 && Grid->LastPos() == -1) {
        Grid->FocusColumn(-1);
        return true;
    }
    // ForcedCancelAnswer serves one prompt only and is reset right after it.
    const bool ended = Grid->EndEditPrompt(true, ForcedCancelAnswer);
    ForcedCancelAnswer = 0;
    if (ended) return true;
    // A row the user keeps pulls the project list back to the project it belongs to.
    RepositionMaster();
    Grid->FocusColumn(-1);
    return false;
}

void CSundriesView::OnCancelEdits()
{
    ResizeNoteArmed = true;
    if (!HasGrids()) return;
    EndPendingRow();
    UpdateButtons();
}

void CSundriesView::OnDeleteRecord()
{
    ResizeNoteArmed = true;
    if (!HasGrids()) return;
    // Nothing happens with both grids empty or when the user lacks 'D' access.
    if ((ProjectsGrid->LastPos() == -1 && Grid->LastPos() == -1) || !App().CheckAccess(FormRights, 'D'))
        return;
    // A delete is refused while a new row is open.
    if (Grid->InAddMode()) {
        AfxMessageBox(QStringLiteral("Cancel mode before continuing"), MB_OK, QStringLiteral("Table in Add Mode !!"));
        Grid->FocusColumn(-1);
        return;
    }
    // The pattern's delete; a block delete removes what the search shows,
    // and the clause of that search always starts with the project term.
    CRecordFormView::OnDeleteRecord();
    UpdateButtons();
}

QString CSundriesView::BlockDeleteConfirmation() const
{
    return QStringLiteral("Are You Absolutely Sure ?\n\nAll THE RECORDS DISPLAYED WILL BE DELETED !!");
}

// --- the project list ---

bool CSundriesView::RefreshProjects()
{
    auto* doc = GetSundriesDocument();
    if (!doc || !ProjectsGrid) return false;
    // Without a project link no list of the form is searched or sorted.
    if (doc->ProjectKeyColumn() == -1) {
        ProjectsList.ResetSort();
        ProjectsList.ClearSearch();
    }
    return ProjectsList.Refresh(*doc, "", false, true);
}

bool CSundriesView::RefuseWhilePending(CTableGrid* refocus)
{
    // Only a sundries grid that has rows and is editing blocks; true tells the caller to stop.
    if (!Grid->IsEditing() || Grid->LastPos() == -1) return false;
    ShowWarning(std::string("Sundries table in ") + (Grid->InAddMode() ? "Add" : "Edit") +
                " Mode !!\nCancel first before continuing !!");
    refocus->FocusColumn(-1);
    return true;
}

void CSundriesView::SortOrSearchProjects(ListChoice choice)
{
    ResizeNoteArmed = true;
    if (!HasGrids()) return;
    SortSearchList data = SortSearchListOf(ProjectsList, *GetSundriesDocument());
    // The shared sort and search dialog gets callbacks: refuse while a row is pending, then reread
    // the list and its sundries, and start a new row after a search.
    data.refuse = [this] { return RefuseWhilePending(ProjectsGrid); };
    data.refocus = [this] { ProjectsGrid->FocusColumn(-1); };
    data.reread = [this](ListChoice done) {
        RefreshGrid(TableKind::Projects, false, 1, false);
        if (done == ListChoice::Search) StartAddIfEmpty();
        UpdateButtons();
        ProjectsGrid->FocusColumn(-1);
    };
    data.resetSearch = [this] { ResetProjectsSearch(); };
    SortOrSearchList(this, choice, data);
}

void CSundriesView::ResetProjectsSearch()
{
    ProjectsList.ClearSearch();
    if (!HasGrids()) return;
    RefreshGrid(TableKind::Projects, false, 1, false);
    StartAddIfEmpty();
    UpdateButtons();
    ProjectsGrid->FocusColumn(-1);
}

void CSundriesView::OnMasterRowChanged()
{
    if (!HasGrids()) return;
    // Nothing happens while the list still stands on the remembered project.
    if (!ShownProject.Changed(*ProjectsGrid)) return;
    if (Grid->IsEditing()) {
        // A row with something typed into it is saved or dropped by the user
        // before the list moves to another project; a blank new row just goes.
        const bool typed = Grid->InEditMode() ? Grid->IsRowModified() : Grid->HasTypedNewRow();
        if (typed) {
            IgnoreCancelNotice = true;
            const bool ended = EndPendingRow();
            IgnoreCancelNotice = false;
            if (!ended) {
                UpdateButtons();
                return;
            }
        }
        // With no sundries rows left, add mode is switched off before the reread; StartAddIfEmpty
        // may reopen it.
        if (GetLastRecordPosition(Recordset) == -1) Grid->SetAddMode(false);
    }
    // The project is remembered only after the pending row has ended, so a kept row stays tied to
    // the old project.
    ShownProject.Remember(*ProjectsGrid);
    RefreshSundries();
    StartAddIfEmpty();
    UpdateButtons();
    Grid->FocusColumn(-1);
}

void CSundriesView::RepositionMaster()
{
    if (ProjectsGrid) ShownProject.GoBack(*ProjectsGrid);
}

void CSundriesView::StoreProjectKey()
{
    auto* doc = GetSundriesDocument();
    const int k = doc ? doc->ProjectKeyColumn() : -1;
    // The captured key is dropped whenever there is no new row, no project or no link.
    if (!HasGrids() || !Grid->InAddMode() || ProjectsGrid->LastPos() == -1 || k == -1) {
        NewRowKey.Clear();
        return;
    }
    // While the project list moves on, a row typed for the project shown
    // below keeps that project's key: it is saved before the list follows.
    if (ShownProject.Changed(*ProjectsGrid) && NewRowKey.Present()) return;
    // Takes field k of the list's current record.
    NewRowKey.Capture(ProjectsList.Recordset.get(), k);
}

// --- grid notices ---

void CSundriesView::OnGridNavigate(WPARAM command)
{
    CRecordFormView::OnGridNavigate(command);
    if (!HasGrids()) return;
    // The buttons follow every sundries navigation.
    OnGridStateChanged();
    Grid->FocusColumn(-1);
}

void CSundriesView::OnGridStateChanged()
{
    CRecordFormView::OnGridStateChanged();
    UpdateButtons();
}

LRESULT CSundriesView::OnGridQueryChange(int, int)
{
    // The project key is no typed column and a sundry row is linked to by
    // nothing: neither a change nor a delete is vetoed.
    return 0;
}

void CSundriesView::OnGridBeforeUpdate()
{
    if (!HasGrids() || !Grid->InAddMode()) return;
    auto* doc = GetSundriesDocument();
    StoreProjectKey();
    const int field = doc ? doc->SundriesKeyColumn() : -1;
    if (NewRowKey.Present() && field != -1) {
        // A project deleted since the list was read is refused, and the posted notice rereads the
        // lists afterwards.
        if (!NewRowKey.MasterStands(*doc->GetDatabase())) {
            // The grid shows the refusal; the lists are read again after it.
            PostMessage(this, WM_MASTER_ROW_GONE, WPARAM(Id::SundriesGrid), 0);
            RefuseRowOfDeletedMaster("Project");
        }
        // The key goes into the Sundries key field of the row being added.
        NewRowKey.WriteInto(*Recordset, field);
        return;
    }
    // No project to file the row under: it is not written at all.
    try {
        // An open edit buffer is cancelled; a DAO failure there is ignored so that the message is
        // still shown.
        if (Recordset->GetEditMode() != dbEditNone) Recordset->CancelUpdate();
    } catch (const CDaoException&) {
    }
    AfxMessageBox(
        QStringLiteral("Could not find a Project to attach to the Sundries record !!\nOperation will be Cancelled !!"),
        MB_OK | MB_ICONEXCLAMATION);
    Grid->ClearRows(0);
    Grid->FocusColumn(-1);
}

void CSundriesView::OnProjectGone()
{
    if (!HasGrids()) return;
    // The row can be saved under no project: it goes, and the project list
    // and its sundries show what the file holds now.
    if (Grid->IsEditing()) Grid->EndEditPrompt(false, 1);
    // The project list is then reread, and OnMasterRowChanged moves the sundries to whichever
    // project is now current.
    OnCancelEdits();
    RefreshGrid(TableKind::Projects, false, 0, false);
    OnMasterRowChanged();
}

void CSundriesView::UpdateButtons()
{
    if (!HasGrids() || !AddButton) return;
    const bool editing = Grid->IsEditing();
    const bool sundries = Grid->LastPos() != -1;
    const bool projects = ProjectsGrid->LastPos() != -1;
    // Adding needs a project, no open row and no active search; editing and printing need rows in
    // both grids; deleting needs only sundries rows.
    AddButton->SetEnabledLook(!editing && !SearchActive && projects);
    EditButton->SetEnabledLook(!editing && sundries && projects);
    DeleteButton->SetEnabledLook(sundries);
    CancelButton->SetEnabledLook(editing);
    PrintButton->SetEnabledLook(sundries && projects);
    // The project sort button stays enabled on an empty list while a sort is active, so the sort
    // can still be undone.
    if (projects)
        ProjectsSortButton->SetEnabledLook(true);
    else if (!ProjectsList.SortActive)
        ProjectsSortButton->SetEnabledLook(false);
    update();
}

// --- print ---

void CSundriesView::MapPrintWidths()
{
    auto* doc = GetSundriesDocument();
    if (!doc || !HasApp()) return;
    // Names are taken up to the first empty slot.
    const auto names = [](const std::array<std::string, 16>& row) {
        std::vector<std::string> out;
        for (const auto& n : row) {
            if (n.empty()) break;
            out.push_back(n);
        }
        return out;
    };
    // Saved print widths of each table are mapped from all of its columns to the shown ones.
    SundriesPrintWidths = ::MapPrintWidths(SavedPrintWidths(TableRole::Sundries), names(doc->AllColumnNames[0]),
                                           names(doc->ShownColumnNames[0]));
    ProjectsPrintWidths = ::MapPrintWidths(SavedPrintWidths(TableRole::Projects), names(doc->AllColumnNames[1]),
                                           names(doc->ShownColumnNames[1]));
}

bool CSundriesView::OpenPrintRecordset(int choice)
{
    auto* doc = GetSundriesDocument();
    const std::string term = ProjectTerm();
    // There is no print without a project link.
    if (!doc || term.empty()) return false;
    return OpenPrintSetPair(doc->GetDatabase(), PrintRecordset, ProjectsPrintRecordset, [&] {
        std::vector<PrintSortColumn> sort;
        // Sort columns follow SortOrder within the slots, each with the criteria's single
        // ascending flag.
        for (int i = 0; i < ColumnCount && i < ColumnCriteria::Slots; ++i) {
            const int c = SortOrder[size_t(i)];
            if (c >= 0 && c < ColumnCriteria::Slots) sort.push_back({Criteria.columnNames[size_t(c)], Criteria.ascending});
        }
        const std::string key = doc->ShownColumnNames[0][size_t(doc->SundriesKeyColumn())];
        // Alone: the whole table in the user's order. Grouped: the current
        // project's rows, ordered by their key first.
        const std::string sundries =
            choice == 2 ? term + BuildPrintOrderBy({key}, sort) : BuildPrintOrderBy({}, sort);
        // The project print holds the current project only.
        const std::string projectTerm =
            ProjectLinkTerm(doc->ShownColumnNames[1][size_t(doc->ProjectKeyColumn())], CurrentProjectKey());
        // The pair of SQL texts opens the Sundries and Projects print recordsets.
        return std::make_pair(doc->BuildTableSql(TableKind::Sundries, sundries, false),
                              doc->BuildTableSql(TableKind::Projects, projectTerm, false));
    });
}

void CSundriesView::OnPrintList()
{
    ResizeNoteArmed = true;
    if (!HasGrids()) return;
    // A print needs at least one project.
    if (ProjectsGrid->LastPos() == -1) {
        ShowWarning("No Projects records found to print !!");
        ProjectsGrid->FocusColumn(-1);
        return;
    }
    if (RefuseWhilePending(Grid)) return;
    auto* doc = GetSundriesDocument();
    GroupedPrintRows rows;
    GroupedPrintJob job;
    job.formCommand = ID_SUNDRIES;
    job.listKind = ListKind::Sundries;
    job.linkColumn = doc->SundriesKeyColumn();
    // A missing key column (-1) is clamped to column 0.
    job.parentKeyColumn = std::max(0, doc->ProjectKeyColumn());
    job.keyWidth = 1;
    job.searchActive = SearchActive;
    job.askBeforeWholeTable = false;
    job.skipPromptAlone = true;
    job.skipPromptGrouped = false;
    job.openPrintSets = [&](int choice, GroupedPrintSets& sets) {
        if (!OpenPrintRecordset(choice)) return false;
        MapPrintWidths();
        // The rows are filled from both print recordsets with the mapped widths.
        rows.Fill(sets, *PrintRecordset, *ProjectsPrintRecordset, SundriesPrintWidths, ProjectsPrintWidths,
                  Recordset ? Recordset->GetFieldCount() : 0);
        return true;
    };
    PrintAloneOrGrouped(this, job);
    Grid->FocusColumn(-1);
}

// --- painting ---

void CSundriesView::paintEvent(QPaintEvent* event)
{
    CRecordFormView::paintEvent(event);
    QPainter painter(this);
    const QColor red(120, 0, 0);
    DrawLabel(painter, 90, 58,
              QStringLiteral("1. Select a Project below for which the Sundries List is to be edited for."),
              &FormTextFont(), red);
    if (!HasGrids()) return;
    // The second hint sits 28 below the list's bottom, so it follows the list's height.
    DrawLabel(painter, 90, ProjectsGridBottom + 28, QStringLiteral("2. Select Mode --->"), &FormTextFont(), red);
    DrawProjectsStatus(painter);
}

void CSundriesView::DrawProjectsStatus(QPainter& painter)
{
    DrawProjectsSearchSortBox(painter,
                              {QRect(QPoint(442, 22), QPoint(568, 45)), QRect(QPoint(443, 23), QPoint(565, 45)),
                               QRect(QPoint(444, 24), QPoint(563, 43)), QPoint(448, 28)},
                              palette().button(), ProjectsList.SearchActive, ProjectsList.SortActive,
                              &FormTextFont());
}
