/*
 * Drives the Bill of Quantities form through a user's actions on a copy of the sample database,
 * and checks both the grids and the rows in the file. The BillForm fixture copies and prepares the
 * database, opens it, and adds the form in a main frame of its own. Each test then acts through
 * the view's messages, check-box clicks and typed keys. Handlers queued on f.dialogs and answers
 * queued on f.boxes are used in the order the form shows its dialogs and boxes, so they must be
 * queued before the message that raises them. A second CDaoDatabase opened on f.path plays another
 * copy of the program changing the file between the form's steps. StockOf reads the Materials
 * stock that the counts of materials bill rows move.
 */
#include "app/AppFrame.h"
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Rights.h"
#include "forms/framework/BillRows.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/ListWork.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FormFixture.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace Id = BillofQtyId;

// The Bill of Quantities form on a copy of the sample database, in a main frame of its own.
struct BillForm : FormFixture<>
{
    // Open passes these to OpenThrough, which leaves them on the opened form; every test calls
    // Open before using them.
    CBillofQtyView* view = nullptr;
    CBillofQtyDoc* doc = nullptr;

    // prepare: changes made through the database layer before the form opens.
    explicit BillForm(const std::function<void(CDaoDatabase&)>& prepare = {})
    {
        // The prepare callback runs on the copy before the app opens it. Dropped, renamed or
        // retyped fields are then already in place when the form reads the table definitions.
        CopySample(prepare);
        // ProjDependncySel as a new installation has it.
        app.DependencySelections[6] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
        // Opens the prepared copy; the form is only registered here and is shown when Open runs
        // the main frame's command.
        OpenDatabase(SampleTitle);
        ShowFrameOnTables(760);
        AddForm<CBillofQtyDoc, CBillofQtyView>(DocTemplateId::BillOfQty, TemplateIndex::BillofQty);
    }

    // True only when the main frame's Bill of Quantities command opened the form and the view
    // built its grids; a refused database gives false.
    bool Open() { return OpenThrough(&CMainFrame::OnBillofQty, doc, view) && view->HasGrids(); }

    // Column 0 of the projects grid's current row holds ProjNo, the first column of
    // ProjectsSelect.
    std::string CurrentProject() { return view->ProjectsGrid->GetFieldText(0, true, false); }
    // Sends what the projects navigator's Next button sends, so the bill lists follow the new
    // project as they do for a user.
    void NextProject() { view->onMessage(WM_NAVIGATE, NavigatorCommand::Next, Id::ProjectsNavigator); }
};

// Ties a bill table to its TableKind and its BillofQtyList value. list minus MaterialBill gives 0,
// 1 or 2, the column of ProjectsLinks that belongs to that list.
struct BillGrid
{
    const char* table;
    int kind;
    int list;
};
// In the form's own order, materials first, the same as the first three TableNames.
const BillGrid Bills[] = {{"MaterialBillList", TableKind::MaterialBillList, BillofQtyList::MaterialBill},
                          {"PlantBillList", TableKind::PlantBillList, BillofQtyList::PlantBill},
                          {"LabourBillList", TableKind::LabourBillList, BillofQtyList::LabourBill}};

// Each browse grid shows exactly the project's rows of its bill list.
void ExpectBillListsOf(BillForm& f, const std::string& project)
{
    for (const auto& b : Bills) {
        // Row 0 of ProjectsLinks gives where the project key sits in each bill grid. For the
        // materials list this is 4: ProjNo comes after Materials, Supplier, Description and Unit.
        const int keyColumn = f.doc->ProjectsLinks.At(0, b.list - BillofQtyList::MaterialBill);
        const auto shown = ColumnTextsInPlace(*f.view->BrowseGridOf(b.kind), keyColumn);
        // The grid must show exactly as many rows as the file holds for the project, and the loop
        // below requires each of them to carry its key.
        EXPECT_EQ(long(shown.size()), f.Count(b.table, "ProjNo = '" + project + "'")) << project << " " << b.table;
        for (const auto& key : shown)
            EXPECT_EQ(key, project) << b.table;
    }
}

// The indexes over a field go first, as in any database: the field can then
// be deleted or given another type.
void DropIndexesOn(CDaoTableDef& def, const std::string& field)
{
    // Walks from the last index down, because deleting one index moves those after it; going
    // downwards keeps the indexes not yet read where they were.
    for (int i = def.GetIndexCount() - 1; i >= 0; --i) {
        CDaoIndexInfo index;
        def.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
        for (const auto& f : index.m_pFieldInfos)
            if (f.m_strName == field) {
                // One matching field is enough to delete the index; break stops reading the fields
                // of an index that is gone.
                def.DeleteIndex(index.m_strName);
                break;
            }
    }
}

} // namespace

// Checks what the opened form holds on the sample: its table names and queries, the project links,
// the browse layout and its places, and which columns are links.
TEST(BillofQtyForm, OpensOnTheSampleWithItsTablesListsAndTheMaterialsListFirst)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.app.FormOpen[FormIndex::BillofQty], 1);
    EXPECT_EQ(f.doc->GetTitle(), "Bill of Quantities Form");
    // Each table name is padded with one space on each side; the tenth entry, past the nine
    // tables, stays empty.
    const char* names[] = {" MaterialBillList ", " PlantBillList ", " LabourBillList ", " Materials ",
                           " PlantList ",        " LabourSkill ",   " Projects ",       " Components ",
                           " Sundries "};
    for (int t = 0; t < BillofQtyTable::Count; ++t)
        EXPECT_EQ(f.doc->TableNames[size_t(t)], names[t]) << t;
    EXPECT_EQ(f.doc->TableNames[9], "");
    // The query lists the shown columns with the key MatBillID last, so MaterialBillKeyColumns[0]
    // is 7 when Materials is counted as 0.
    EXPECT_EQ(f.doc->MaterialBillSelect, "SELECT [Materials], [Supplier], [Description], [Unit], [ProjNo], "
                                         "[NumItems], [UnitCost], [MatBillID] ");
    EXPECT_EQ(f.doc->MaterialBillKeyColumns[0], 7);
    // Only the Projects columns whose flags the constructor set are read. Flags 2 to 5, 10 and 11
    // bring ClientName, ProjectTitle, TenderDate, SiteAddress, SiteContact and Scope beside ProjNo
    // and ClientID. Markup, flag 6, is left out.
    EXPECT_EQ(f.doc->ProjectsSelect, "SELECT [ProjNo], [ClientID], [ClientName], [ProjectTitle], [TenderDate], "
                                     "[SiteContact], [SiteAddress], [Scope] ");
    EXPECT_EQ(f.doc->ComponentsSelect.find("ListPrice"), std::string::npos);
    EXPECT_EQ(f.doc->ProjectsHasMarkup, 1);
    EXPECT_EQ(f.doc->ProjectsMarkupColumn, "Markup");
    // Materials and Components keep markups of their own; plant, labour and sundries take the project's.
    EXPECT_EQ(f.frame->OwnMarkupFlags, (OwnMarkupFlags{1, 1, 0, 0, 0}));
    // The project key reaches all three bill lists and Sundries.
    EXPECT_EQ(f.doc->ProjectsLinks.At(0, 0), 4);
    // Besides 4 in the materials bill list, the key sits at 2 in the plant and labour lists and at
    // 0 in Sundries.
    EXPECT_EQ(f.doc->ProjectsLinks.At(0, 1), 2);
    EXPECT_EQ(f.doc->ProjectsLinks.At(0, 2), 2);
    EXPECT_EQ(f.doc->ProjectsLinks.At(0, 3), 0);
    EXPECT_EQ(f.doc->MaterialBillLinks.At(0, 0), 0);
    EXPECT_EQ(f.doc->MaterialBillLinks.At(1, 1), 2);

    // Browse layout: the three bill lists of P1001 under the projects, Materials checked.
    EXPECT_TRUE(f.view->BrowseLayout);
    EXPECT_TRUE(f.view->BillCheck(TableKind::MaterialBillList)->isChecked());
    EXPECT_FALSE(f.view->BillCheck(TableKind::PlantBillList)->isChecked());
    EXPECT_EQ(f.view->ActiveGridId(), Id::ProjectsGrid);
    // LastPos is the last row's index. 3 means four projects, and the bill grids below it hold
    // six, three and three rows of P1001.
    EXPECT_EQ(f.view->ProjectsGrid->LastPos(), 3);
    EXPECT_EQ(f.CurrentProject(), "P1001");
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos(), 5);
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::PlantBillList)->LastPos(), 2);
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::LabourBillList)->LastPos(), 2);
    // The edit and pick grids exist from the start, but they stay hidden until an edit or an add
    // switches the layout.
    for (CTableGrid* g :
         {f.view->EditGridOf(TableKind::MaterialBillList), f.view->PickGridOf(TableKind::MaterialBillList),
          f.view->PickGridOf(TableKind::PlantBillList)})
        EXPECT_FALSE(g->isVisible());
    const auto& p = f.view->Places();
    // The places are worked out from the projects grid's height. The first bill grid sits a fixed
    // step below it, and the second sits right under the first grid's height plus one.
    EXPECT_EQ(p.projectsGridBottom, 62 + f.view->ProjectsGrid->GridHeight());
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->y(), p.projectsGridBottom + 36);
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::PlantBillList)->y(),
              f.view->BrowseGridOf(TableKind::MaterialBillList)->y() +
                  f.view->BrowseGridOf(TableKind::MaterialBillList)->GridHeight() + 1);
    EXPECT_EQ(f.view->AddButton->geometry().topLeft(), QPoint(185, p.projectsGridBottom + 9));
    // The project key is typed by nobody: it and the picked columns are link columns.
    EXPECT_TRUE(f.view->BillOf(TableKind::MaterialBillList)->EditSettings.IsLink(4));
    // Column 4, ProjNo, is filled in by the form, so it cannot be edited. NumItems beside it can.
    EXPECT_FALSE(f.view->BillOf(TableKind::MaterialBillList)->EditSettings.IsEditable(4));
    EXPECT_TRUE(f.view->BillOf(TableKind::MaterialBillList)->EditSettings.IsEditable(5)); // NumItems
    EXPECT_TRUE(f.view->PickLists[0].ListSettings.IsLink(0));
    EXPECT_TRUE(f.view->ProjectsGridSettings.IsLink(0));
    // The key cannot be searched.
    EXPECT_EQ(f.view->BillOf(TableKind::MaterialBillList)->Criteria.UsedSlots(), 7);
}

TEST(BillofQtyForm, EachProjectShowsExactlyItsOwnBillRows)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    for (const char* project : {"P1001", "P1002", "P1003", "P1004"}) {
        ASSERT_EQ(f.CurrentProject(), project);
        ExpectBillListsOf(f, project);
        f.NextProject();
    }
}

TEST(BillofQtyForm, ABillListTheProjectKeyDoesNotReachIsShownWholeAndTheOthersStayLinked)
{
    BillForm f([](CDaoDatabase& db) {
        CDaoTableDef def(&db);
        def.Open("PlantBillList");
        DropIndexesOn(def, "ProjNo");
        def.DeleteField("ProjNo");
    });
    ASSERT_TRUE(f.Open());
    // With its key column gone, the plant list's link is -1.
    EXPECT_EQ(f.doc->ProjectsLinks.At(0, BillofQtyList::PlantBill - BillofQtyList::MaterialBill), -1);
    for (const char* project : {"P1001", "P1002"}) {
        ASSERT_EQ(f.CurrentProject(), project);
        CTableGrid& plant = *f.view->BrowseGridOf(TableKind::PlantBillList);
        // The unlinked plant list shows every row of its table under each project; the condition 1
        // = 1 counts them all.
        EXPECT_EQ(plant.LastPos() + 1, f.Count("PlantBillList", "1 = 1")) << project;
        for (const auto& b : {Bills[0], Bills[2]}) {
            const int keyColumn = f.doc->ProjectsLinks.At(0, b.list - BillofQtyList::MaterialBill);
            // The materials and labour lists keep a key column, and they still show only the
            // current project's rows.
            ASSERT_GE(keyColumn, 0) << b.table;
            const auto shown = ColumnTextsInPlace(*f.view->BrowseGridOf(b.kind), keyColumn);
            EXPECT_EQ(long(shown.size()), f.Count(b.table, std::string("ProjNo = '") + project + "'"))
                << project << " " << b.table;
        }
        f.NextProject();
    }
}

TEST(BillofQtyForm, AUserSwitchesProjectAndListSearchesSortsAndEditsABillRow)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    // Two steps on from P1001 reach P1003, whose two plant rows are sorted, searched and edited
    // below.
    f.NextProject();
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1003");

    // The Plant Bill List moves into the first slot; the Materials list follows last.
    f.view->BillCheck(TableKind::PlantBillList)->click();
    EXPECT_EQ(f.view->CheckedKind(), TableKind::PlantBillList);
    EXPECT_FALSE(f.view->BillCheck(TableKind::MaterialBillList)->isChecked());
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::PlantBillList)->y(), f.view->Places().browseY[0]);
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->y(), f.view->Places().browseY[2]);
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::PlantBillList)->LastPos(), 1); // PL-EXC15, PL-TIP6

    // Sort the plant list by PlantRef descending, then search it for the tipper.
    f.dialogs.Push([](QDialog* d) {
        // The handler runs when the sort dialog opens, so it is queued before the message.
        // Ascending is clicked only when it is checked, since a click toggles it.
        auto* dlg = static_cast<CSortOptionsDlg*>(d);
        dlg->ColumnBox(0)->click();
        if (dlg->AscendingBox()->isChecked()) dlg->AscendingBox()->click();
        d->accept();
    });
    // Answers the question the sort asks before it reads.
    f.boxes.Answer(IDYES);
    f.view->onMessage(Id::BillSort, 0, 0);
    EXPECT_TRUE(f.view->BillOf(TableKind::PlantBillList)->SortOn);
    // Sorted descending on PlantRef, PL-TIP6 comes before PL-EXC15.
    EXPECT_EQ(ColumnTextsInPlace(*f.view->BrowseGridOf(TableKind::PlantBillList), 0),
              (std::vector<std::string>{"PL-TIP6", "PL-EXC15"}));
    f.dialogs.Push([](QDialog* d) {
        // Field 1 is Description. The clause checked below shows the typed text turned into a Like
        // pattern ending in *.
        QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(1), "Tip");
        d->accept();
    });
    f.boxes.Answer(IDYES);
    f.view->onMessage(Id::BillSearch, 0, 0);
    EXPECT_TRUE(f.view->BillOf(TableKind::PlantBillList)->SearchOn);
    EXPECT_EQ(ColumnTextsInPlace(*f.view->BrowseGridOf(TableKind::PlantBillList), 0),
              (std::vector<std::string>{"PL-TIP6"}));
    // One clause carries the project filter, the search and the sort together.
    EXPECT_EQ(f.view->BillOf(TableKind::PlantBillList)->LastClause.text,
              "[ProjNo] = 'P1003' And [Description] Like 'Tip*'  ORDER BY [PlantRef] DESC");

    // Edit the row's hours: the edit layout shows the plant pick list.
    f.view->onMessage(Id::EditRecord, 0, 0);
    CTableGrid& edit = *f.view->EditGridOf(TableKind::PlantBillList);
    ASSERT_TRUE(edit.InEditMode());
    EXPECT_FALSE(f.view->BrowseLayout);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_TRUE(f.view->PickGridOf(TableKind::PlantBillList)->isVisible());
    EXPECT_FALSE(f.view->BrowseGridOf(TableKind::PlantBillList)->isVisible());
    // The whole plant list, eight rows, is offered to pick from.
    EXPECT_EQ(f.view->PickGridOf(TableKind::PlantBillList)->LastPos(), 7);
    // Column 3 holds NumHours. selectAll below makes the typed 9.5 replace the cell's text rather
    // than add to it.
    edit.FocusColumn(3); // NumHours
    CGridCell* cell = edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn());
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, "9.5");
    // The answer is queued before OnCancelEdits, which asks whether to save the row and returns
    // true here, once the row is written.
    f.boxes.Answer(IDYES); // Save Edited Rec.No: 1 ?
    EXPECT_TRUE(f.view->OnCancelEdits());
    EXPECT_EQ(f.boxes.Last().text, "Save Edited Rec.No: 1 ?");
    EXPECT_TRUE(f.view->BrowseLayout);
    // Only the edited row changed: the other P1003 plant row keeps its 12 hours, and the table
    // still holds eight rows.
    EXPECT_EQ(f.Count("PlantBillList", "ProjNo = 'P1003' AND PlantRef = 'PL-TIP6' AND NumHours = 9.5"), 1);
    EXPECT_EQ(f.Count("PlantBillList", "ProjNo = 'P1003' AND PlantRef = 'PL-EXC15' AND NumHours = 12"), 1);
    EXPECT_EQ(f.Count("PlantBillList", ""), 8);

    // Back to the Materials list: every bill list has lost its search and sort.
    f.view->BillCheck(TableKind::MaterialBillList)->click();
    for (const auto& b : Bills) {
        EXPECT_FALSE(f.view->BillOf(b.kind)->SortOn) << b.table;
        EXPECT_FALSE(f.view->BillOf(b.kind)->SearchOn) << b.table;
    }
    // No longer searched, the plant list shows both P1003 rows again.
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::PlantBillList)->LastPos(), 1);
}

TEST(BillofQtyForm, APickListSearchThatFindsNothingIsResetWithoutAQuestionAndKeepsTheSort)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    f.NextProject();
    f.NextProject();
    f.view->BillCheck(TableKind::PlantBillList)->click();
    // The edit layout shows the plant pick list, PickLists[1], whose sort and search are tried
    // here.
    f.view->onMessage(Id::EditRecord, 0, 0);
    ASSERT_FALSE(f.view->BrowseLayout);
    CTableGrid& pick = *f.view->PickGridOf(TableKind::PlantBillList);
    const CPickList& list = f.view->PickLists[1];
    ASSERT_EQ(pick.LastPos(), 7);

    // A rejected dialog leaves the pick list unsorted.
    f.dialogs.Push([](QDialog* d) { d->reject(); });
    f.view->onMessage(Id::PickSort, 0, 0);
    EXPECT_FALSE(list.SortActive);

    // Accepted with the first column ticked and Ascending off, the dialog sorts the pick list
    // descending; the check reads its first column in reverse.
    f.dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSortOptionsDlg*>(d);
        dlg->ColumnBox(0)->click();
        if (dlg->AscendingBox()->isChecked()) dlg->AscendingBox()->click();
        d->accept();
    });
    f.view->onMessage(Id::PickSort, 0, 0);
    ASSERT_TRUE(list.SortActive);
    const auto sorted = ColumnTextsInPlace(pick, 0);
    ASSERT_FALSE(sorted.empty());
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend()));

    f.dialogs.Push([](QDialog* d) {
        QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(1), "Nothing of the kind");
        d->accept();
    });
    // Counts the boxes shown so far, so that the check below sees exactly the two this search
    // adds: the question and the notice.
    const int boxes = f.boxes.Count();
    f.boxes.Answer(IDYES); // OK to continue ?
    f.view->onMessage(Id::PickSearch, 0, 0);
    ASSERT_EQ(f.boxes.Count(), boxes + 2);
    EXPECT_EQ(
        f.boxes.Last().text,
        "NO RECORDS FOUND !!\n\nSet search criteria, possibly without\napostrophes, forward slashes etc.");
    // The notice offers neither Yes/No nor OK/Cancel. Unlike the projects search, the pick list is
    // reset without asking.
    EXPECT_EQ(f.boxes.Last().flags & (MB_YESNO | MB_OKCANCEL), 0u);
    // The empty search is undone and the sort stays, so the eight rows come back in the same
    // sorted order.
    EXPECT_FALSE(list.SearchActive);
    EXPECT_TRUE(list.SortActive);
    EXPECT_EQ(pick.LastPos(), 7);
    EXPECT_EQ(ColumnTextsInPlace(pick, 0), sorted);
    // Leaves the edit, so the form ends in browse layout.
    EXPECT_TRUE(f.view->OnCancelEdits());
}

TEST(BillofQtyForm, ClickingTheProjectShownOrChoosingAnotherListKeepsTheBillRowsWhereTheUserStands)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.CurrentProject(), "P1001");
    // The opened form hands the keys to its project list.
    EXPECT_TRUE(f.view->ProjectsGrid->isAncestorOf(QApplication::focusWidget()));
    CTableGrid& materials = *f.view->BrowseGridOf(TableKind::MaterialBillList);
    CTableGrid& labour = *f.view->BrowseGridOf(TableKind::LabourBillList);
    // Rows away from the first, so that a reread which reset the positions would show.
    materials.GoToRecord(3);
    labour.GoToRecord(2);
    // The first click on the project already shown changes nothing.
    QTest::mouseClick(f.view->ProjectsGrid->Cell(0, 1), Qt::LeftButton);
    // processEvents delivers the click before the positions are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.CurrentProject(), "P1001");
    EXPECT_EQ(materials.CurrentPos(), 3);
    EXPECT_EQ(labour.CurrentPos(), 2);
    // Another list chosen only moves the grids: the rows read stay.
    f.view->BillCheck(TableKind::PlantBillList)->click();
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::PlantBillList)->y(), f.view->Places().browseY[0]);
    EXPECT_EQ(materials.y(), f.view->Places().browseY[2]);
    EXPECT_EQ(materials.CurrentPos(), 3);
    EXPECT_EQ(labour.CurrentPos(), 2);
    // The materials grid, now in the last slot, still holds the six rows of P1001.
    EXPECT_EQ(ColumnTextsInPlace(materials, 0).size(), 6u);
    // After a project change the next choice shows that project's rows.
    f.NextProject();
    // Chosen after the project change, the labour list moves to the first slot, and every list now
    // shows P1002's rows.
    f.view->BillCheck(TableKind::LabourBillList)->click();
    EXPECT_EQ(labour.y(), f.view->Places().browseY[0]);
    ExpectBillListsOf(f, "P1002");
}

TEST(BillofQtyForm, AProjectSearchThatFindsNothingLeavesTheBillListsEmpty)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    // Field 2 gets a text that no project holds, apostrophe included, so the search finds nothing.
    f.dialogs.Push([](QDialog* d) {
        QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), "O'Brien Nobody");
        d->accept();
    });
    // Two answers in order: go on with the search, then decline to reset it once nothing is found.
    f.boxes.Answer(IDYES); // OK to continue ?
    f.boxes.Answer(IDNO);  // no reset
    f.view->onMessage(Id::ProjectsSearch, 0, 0);
    EXPECT_EQ(f.boxes.Last().text.left(19), "NO RECORDS FOUND !!");
    // With no project left, every bill list is empty, because their clause asks for a ProjNo of a
    // single space.
    EXPECT_EQ(f.view->ProjectsGrid->LastPos(), -1);
    for (const auto& b : Bills)
        EXPECT_EQ(f.view->BrowseGridOf(b.kind)->LastPos(), -1) << b.table;
    EXPECT_EQ(f.view->BillOf(TableKind::MaterialBillList)->LastClause.text, "[ProjNo] = ' ' ");

    // The field is cleared before typing. A shorter text then finds only P1002, whose materials
    // list shows four rows.
    f.dialogs.Push([](QDialog* d) {
        static_cast<CSearchOptionsDlg*>(d)->Field(2)->clear();
        QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), "O'Brien");
        d->accept();
    });
    f.boxes.Answer(IDYES);
    f.view->onMessage(Id::ProjectsSearch, 0, 0);
    EXPECT_EQ(f.CurrentProject(), "P1002");
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos(), 3);
}

// The bill lists that follow a sort or a search of the projects are read
// as part of it, with progress; Cancel there leaves them as they were, the
// project list (sorted or searched as asked) back on their project. Where
// a search left that project out, they follow the project now first.
TEST(BillofQtyForm, BillListsReadAfterAProjectSortOrSearchCancelledStayWithTheirProject)
{
    // Ten thousand bill rows under P1004, written inside one transaction that is committed at the
    // end.
    const auto manyBillRows = [](CDaoDatabase& db) {
        // Enough rows under P1004 that reading them takes many reports of the engine.
        CDaoTransaction tx(db);
        for (int i = 0; i < 10000; ++i)
            db.Execute("INSERT INTO MaterialBillList (Materials, Supplier, Description, ProjNo, NumItems) "
                       "VALUES ('CEM-425', 'Acme Building Supplies', 'Bulk " +
                       std::to_string(i) + "', 'P1004', 1)");
        tx.Commit();
    };
    // For each case: whether the projects are sorted or searched, and which project is shown once
    // the bill-list reading is cancelled.
    struct Case
    {
        const char* what;
        bool sort;
        const char* shownAfterCancel;
    } cases[] = {{"sort, P1004 first", true, "P1001"}, {"search for P1004 alone", false, "P1004"}};
    // Progress shows at once, so the timer below can find it and cancel it; the value the other
    // tests run with is put back at the end.
    CListWork::ShowProgressAfter(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so nothing the first case did is in the second.
        BillForm f(manyBillRows);
        ASSERT_TRUE(f.Open());
        ASSERT_EQ(f.CurrentProject(), "P1001");
        // The materials bill list sorted: each project's rows are read whole before the first shows.
        f.dialogs.Push([](QDialog* d) {
            static_cast<CSortOptionsDlg*>(d)->ColumnBox(2)->click(); // Description
            d->accept();
        });
        f.boxes.Answer(IDYES);
        f.view->onMessage(Id::BillSort, 0, 0);
        ASSERT_TRUE(f.view->BillOf(TableKind::MaterialBillList)->SortOn);
        // The clause and the row count are kept, to show later that the cancelled reading left
        // both as they were.
        const auto clause = f.view->BillOf(TableKind::MaterialBillList)->LastClause.text;
        const auto stored = f.Count("MaterialBillList", "");
        // Runs the project sort or search with its dialog handler and confirmation queued. The
        // sort ticks ProjNo only when it is not ticked and asks for descending.
        const auto ask = [&] {
            if (c.sort) {
                f.dialogs.Push([](QDialog* d) {
                    auto* dlg = static_cast<CSortOptionsDlg*>(d);
                    if (!dlg->ColumnBox(0)->isChecked()) dlg->ColumnBox(0)->click(); // ProjNo
                    if (dlg->AscendingBox()->isChecked()) dlg->AscendingBox()->click();
                    d->accept();
                });
                f.boxes.Answer(IDYES); // OK to continue ?
                f.view->onMessage(Id::ProjectsSort, 0, 0);
            } else {
                f.dialogs.Push([](QDialog* d) {
                    static_cast<CSearchOptionsDlg*>(d)->Field(2)->clear();
                    // The cleared field then gets a text that finds P1004 alone.
                    QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), "Greenfield");
                    d->accept();
                });
                f.boxes.Answer(IDYES);
                f.view->onMessage(Id::ProjectsSearch, 0, 0);
            }
        };
        const int boxes = f.boxes.Count();
        bool cancelled = false;
        // A timer with no interval fires on each pass of the event loop that runs while the sort
        // or search reads. It therefore catches the progress dialog as soon as it shows.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = f.view->findChild<QProgressDialog*>();
            // Only the dialog labelled for reading the bill lists is cancelled, and the flag makes
            // sure that happens once.
            if (!progress || cancelled || progress->labelText() != "Reading the bill lists...") return;
            progress->cancel();
            cancelled = true;
        });
        // The timer runs only while the sort or search does.
        watch.start(0);
        ask();
        watch.stop();
        ASSERT_TRUE(cancelled);
        // Only the confirmation box was added: the cancel shows no message of its own.
        EXPECT_EQ(f.boxes.Count(), boxes + 1);
        EXPECT_EQ(f.boxes.Last().text, "OK to continue ?");
        EXPECT_FALSE(f.view->findChild<QProgressDialog*>());
        // The projects read as asked.
        const std::vector<std::string> projects =
            c.sort ? std::vector<std::string>{"P1004", "P1003", "P1002", "P1001"}
                   : std::vector<std::string>{"P1004"};
        EXPECT_EQ(ColumnTextsInPlace(*f.view->ProjectsGrid, 0), projects);
        // After the cancel, the sort keeps P1001 shown with its rows. The search left P1001 out,
        // so P1004, now first, is shown.
        EXPECT_EQ(f.CurrentProject(), c.shownAfterCancel);
        ExpectBillListsOf(f, c.shownAfterCancel);
        if (c.sort) {
            // In the sort case the bill list keeps its Description sort clause.
            EXPECT_EQ(f.view->BillOf(TableKind::MaterialBillList)->LastClause.text, clause);
        }
        EXPECT_EQ(f.Count("MaterialBillList", ""), stored);

        // Not cancelled, the lists follow the project now first.
        ask();
        // Run again without a cancel, both cases end on P1004, the first project, with its rows.
        EXPECT_EQ(f.CurrentProject(), "P1004");
        ExpectBillListsOf(f, "P1004");
    }
    CListWork::ShowProgressAfter(1000);
}

TEST(BillofQtyForm, TwoUsersChangingOneBillRowKeepEachOthersColumns)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    f.view->onMessage(Id::EditRecord, 0, 0);
    CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
    ASSERT_TRUE(edit.InEditMode());
    // Finds the edited row by its project and by the material read from column 0 of the edit grid.
    const std::string row = "ProjNo = 'P1001' AND Materials = '" + edit.GetFieldText(0, true, false) + "'";

    // Another copy of the program changes the row's price while this one edits its count.
    {
        // A second connection changes UnitCost after the edit began; its block ends before the
        // save.
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute("UPDATE MaterialBillList SET UnitCost = 99.5 WHERE " + row, dbFailOnError);
    }
    // NumItems stands behind the columns the grid shows: the arrow keys scroll to it.
    edit.FocusColumn(0);
    // Five Right presses from column 0 reach NumItems at column 5, past the columns shown at
    // first.
    for (int c = 0; c < 5; ++c)
        QTest::keyClick(edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn()), Qt::Key_Right);
    ASSERT_EQ(edit.FocusAbsoluteColumn(), 5);
    CGridCell* cell = edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn());
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, "11");
    f.boxes.Answer(IDYES);
    // The change came after the edit began: the user is told, nothing is
    // written, and the row is shown as it now stands.
    EXPECT_FALSE(f.view->OnCancelEdits());
    EXPECT_TRUE(f.boxes.Last().text.startsWith("The record was changed by another person"))
        << f.boxes.Last().text.toStdString();
    EXPECT_EQ(f.Count("MaterialBillList", row + " AND NumItems = 11"), 0);
    // Saved again, only the typed column is written: the other user's price stays.
    EXPECT_TRUE(f.view->OnCancelEdits());
    EXPECT_EQ(f.Count("MaterialBillList", row + " AND NumItems = 11 AND UnitCost = 99.5"), 1);
    // The save updated a row and added none: the table keeps its 20 rows.
    EXPECT_EQ(f.Count("MaterialBillList", ""), 20);
}

TEST(BillofQtyForm, RecordButtonsFollowTheUsersRights)
{
    // Each case pairs rights letters with one record button: E is needed to edit, C to add and D
    // to delete, and R alone allows none of them.
    struct Case
    {
        const char* rights;
        int button;
        bool acts;
    } cases[] = {{"R", Id::EditRecord, false}, {"RE", Id::EditRecord, true}, {"RE", Id::AddRecord, false},
                 {"RC", Id::AddRecord, true},  {"R", Id::DeleteRecord, false}, {"RD", Id::DeleteRecord, true}};
    for (const auto& c : cases) {
        BillForm f;
        // Turns access control on, so the letters set next decide what the buttons do.
        f.app.AccessControlOn = 1;
        f.app.Rights[RightsIndex::BillOfQty] = std::string(c.rights);
        ASSERT_TRUE(f.Open()) << c.rights;
        const long before = f.Count("MaterialBillList", "");
        // Answers Yes to the delete's Are You Sure and OK to any other box, so an allowed delete
        // goes through.
        f.boxes.SetResponder(
            [](const MessageBoxRecord& r) { return r.text == "Are You Sure ?" ? IDYES : IDOK; });
        f.view->onMessage(c.button, 0, 0);
        // The button acted when the edit grid is editing or the row count changed.
        const bool acted = f.view->EditGridOf(TableKind::MaterialBillList)->IsEditing() ||
                           f.Count("MaterialBillList", "") != before;
        EXPECT_EQ(acted, c.acts) << c.rights << " " << c.button;
        // A refused button leaves the form browsing.
        if (!c.acts) { EXPECT_TRUE(f.view->BrowseLayout) << c.rights; }
        // Ends any edit that was begun before the case's form goes.
        f.view->OnCancelEdits();
    }
}

TEST(BillofQtyForm, RefusesDatabasesItCannotShow)
{
    struct Case
    {
        const char* what;
        std::function<void(CDaoDatabase&)> prepare;
        std::string message;
    } cases[] = {
        // The sample holds 13 tables.
        {"seventeen tables",
         [](CDaoDatabase& db) {
             // Four more tables make seventeen, one past the sixteen allowed.
             for (int i = 0; i < 4; ++i)
                 CreateTable(db, "Extra" + std::to_string(i), std::vector<TestField>{{"Name"}});
         },
         "Max number of tables allowed in Database = 16 !!"},
        {"a bill list with nothing but its key",
         [](CDaoDatabase& db) {
             // Leaves PlantBillList with none of its shown columns; ProjNo's indexes are dropped
             // before its field.
             CDaoTableDef def(&db);
             def.Open("PlantBillList");
             DropIndexesOn(def, "ProjNo");
             for (const char* name : {"PlantRef", "Description", "ProjNo", "NumHours", "HireRate"})
                 def.DeleteField(name);
         },
         "No columns found to display in PlantBillList Table !!\nOperation Cancelled !!"},
    };
    for (const auto& c : cases) {
        BillForm f(c.prepare);
        EXPECT_FALSE(f.Open()) << c.what;
        ASSERT_GE(f.boxes.Count(), 1) << c.what;
        EXPECT_EQ(f.boxes.Last().text.toStdString(), c.message) << c.what;
        // A refused open leaves the form marked as closed.
        EXPECT_EQ(f.app.FormOpen[FormIndex::BillofQty], 0) << c.what;
    }
    // Sixteen tables still open.
    BillForm sixteen([](CDaoDatabase& db) {
        // Three more tables make sixteen, and the form still opens.
        for (int i = 0; i < 3; ++i)
            CreateTable(db, "Extra" + std::to_string(i), std::vector<TestField>{{"Name"}});
    });
    EXPECT_TRUE(sixteen.Open());
}

TEST(BillofQtyForm, TheRowOffsetSetsEveryGridsRowsWithinWhatAGridHolds)
{
    // The offset is clamped: -5 gives 2 rows in every grid and 60 gives 35, while 2 gives 6 edit
    // and pick rows and 5 browse and project rows.
    struct Case
    {
        int offset;
        int edit, browse, projects, pick;
    } cases[] = {{-5, 2, 2, 2, 2}, {2, 6, 5, 5, 6}, {60, 35, 35, 35, 35}};
    for (const auto& c : cases) {
        BillForm f;
        // Set before Open, which reads it as the grids are sized.
        f.app.Tables[BillOfQtyFormSlot].FormRowOffset = c.offset;
        ASSERT_TRUE(f.Open()) << c.offset;
        // What the grids are asked for; a grid gives a row to its column scroll bar itself.
        EXPECT_EQ(f.view->Rows.billEdit, c.edit) << c.offset;
        EXPECT_EQ(f.view->Rows.billBrowse, c.browse) << c.offset;
        EXPECT_EQ(f.view->Rows.projects, c.projects) << c.offset;
        EXPECT_EQ(f.view->Rows.pick, c.pick) << c.offset;
        // The projects grid may thus show one row fewer than asked, never more.
        EXPECT_GE(f.view->ProjectsGrid->VisibleRows(), c.projects - 1) << c.offset;
        EXPECT_LE(f.view->ProjectsGrid->VisibleRows(), c.projects) << c.offset;
    }
}

namespace {

// Stock on hand and on order of the material with that reference and supplier.
std::pair<long, long> StockOf(CDaoDatabase& db, const std::string& ref, const std::string& supplier)
{
    // Reads one material's stock, found by reference and supplier, through a snapshot.
    CDaoRecordset set(&db);
    set.Open(dbOpenSnapshot,
             "SELECT StockOnHand, StockOnOrder FROM Materials WHERE MaterialRef = '" + ref + "' AND Supplier = '" +
                 supplier + "'");
    // A missing material gives -1 and -1, which no stored level here matches.
    if (set.IsEOF()) return {-1, -1};
    // Both fields are read as text and parsed, then cut to whole numbers.
    return {long(ParseAmount(VariantToText(set.GetFieldValue(0)))),
            long(ParseAmount(VariantToText(set.GetFieldValue(1))))};
}

const std::string Acme = "Acme Building Supplies";
// A second material of the same reference from another supplier: it is
// never touched by the rows of Acme's cement.
const std::string Other = "Other Cement Co";

// Sets both stock fields of one material; dbFailOnError makes a failing update stop the setup.
void SetStock(CDaoDatabase& db, const std::string& ref, const std::string& supplier, long hand, long order)
{
    db.Execute("UPDATE Materials SET StockOnHand = " + std::to_string(hand) + ", StockOnOrder = " +
                   std::to_string(order) + " WHERE MaterialRef = '" + ref + "' AND Supplier = '" + supplier + "'",
               dbFailOnError);
}

// The sample with CEM-425 of Acme at (hand, order), the first bill row of
// P1001 (Acme's cement) holding count items, and the other supplier's cement at (50, 0).
std::function<void(CDaoDatabase&)> CementStock(long hand, long order, long count)
{
    // Captures by value, because the lambda runs later inside BillForm's constructor, after
    // CementStock has returned.
    return [=](CDaoDatabase& db) {
        // Adds the Other supplier's CEM-425 at 50 on hand, which every stock test then expects to
        // stay unchanged.
        db.Execute("INSERT INTO Materials (MaterialRef, Supplier, Description, StockOnHand, StockOnOrder) "
                   "VALUES ('CEM-425', '" + Other + "', 'Cement', 50, 0)",
                   dbFailOnError);
        SetStock(db, "CEM-425", Acme, hand, order);
        // MatBillID 1 is the first bill row of P1001, the cement of the Acme constant's supplier.
        db.Execute("UPDATE MaterialBillList SET NumItems = " + std::to_string(count) + " WHERE MatBillID = 1",
                   dbFailOnError);
    };
}

// Types text into a column of the edit grid's current row; the arrow keys
// scroll to columns behind the ones shown.
void TypeInto(CTableGrid& edit, int column, const std::string& text)
{
    // At most 16 arrow presses, each toward the wanted column; the assert stops the test if the
    // column was not reached.
    for (int step = 0; step < 16 && edit.FocusAbsoluteColumn() != column; ++step)
        QTest::keyClick(edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn()),
                        edit.FocusAbsoluteColumn() < column ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(edit.FocusAbsoluteColumn(), column);
    CGridCell* cell = edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn());
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    // Selecting all makes the typed text replace what the cell shows.
    cell->selectAll();
    QTest::keyClicks(cell, QString::fromStdString(text));
}

// NumItems' place in MaterialBillSelect, since Materials, Supplier, Description, Unit and ProjNo
// stand at 0 to 4.
constexpr int NumItemsColumn = 5;

// Another program's rule on the file that refuses every change of that kind
// (UPDATE or DELETE) to the materials bill list.
void RefuseBillRows(const std::string& path, const std::string& change)
{
    // Aborts every such change with a message that the stock test later finds among the form's
    // boxes.
    RunRawSql(path, "CREATE TRIGGER KeepBills BEFORE " + change +
                        " ON MaterialBillList BEGIN SELECT RAISE(ABORT, 'bill rows are locked'); END");
}

// Searches the materials bill list for a description and block-deletes what it shows.
void BlockDeleteSearched(BillForm& f, const char* description)
{
    // Field 2 is the bill list's Description. The handler is queued before the search opens its
    // dialog.
    f.dialogs.Push([description](QDialog* d) {
        QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), description);
        d->accept();
    });
    f.boxes.Answer(IDYES);
    f.view->onMessage(Id::BillSearch, 0, 0);
    ASSERT_TRUE(f.view->BillOf(TableKind::MaterialBillList)->SearchOn);
    // The click on the browse grid comes first, so the delete that follows works on what the
    // search showed.
    f.view->onMessage(WM_GRID_CLICKED, Id::MaterialBillBrowseGrid, 0);
    // The answers come in the order the form asks: block delete, then the confirmation.
    f.boxes.Answer(IDYES); // Block Delete
    f.boxes.Answer(IDYES); // Are You Sure ?
    f.view->onMessage(Id::DeleteRecord, 0, 0);
}

// Picks the pick list's row of that reference with a click on it.
void PickRow(BillForm& f, CTableGrid& pick, const std::string& ref, const std::string& supplier)
{
    // Walks the rows from the first and stops at the first row with the reference and, when one is
    // given, the supplier. An empty supplier therefore takes the reference's first row.
    for (long p = 0; p <= pick.LastPos(); ++p) {
        pick.GoToRecord(p);
        if (pick.GetFieldText(0, true, false) == ref &&
            (supplier.empty() || pick.GetFieldText(1, true, false) == supplier))
            break;
    }
    // If no row matched, the loop ends on the last row and this assert fails.
    ASSERT_EQ(pick.GetFieldText(0, true, false), ref);
    CGridCell* cell = pick.Cell(pick.FocusRow(), 0);
    ASSERT_NE(cell, nullptr);
    // The pick is a click on column 0 of that row; processEvents delivers it before the caller
    // reads the edit grid.
    QTest::mouseClick(cell, Qt::LeftButton);
    QCoreApplication::processEvents();
    (void)f;
}

// What a user puts into a new row of each bill list: the row picked from
// the pick list and the quantity typed after it.
struct NewBillRow
{
    const char* table;
    int kind;
    const char* item;     // the picked reference, shown position 0
    const char* supplier; // the material's supplier; empty for the others
    // The column that takes the typed quantity: 5 in the materials list and 3 in the plant and
    // labour lists.
    int quantityColumn;
    const char* quantity;
    const char* rowWhere; // finds the new row with what the pick copied, whatever its project
};
// The rowWhere texts expect the values copied from the picked row, such as the ridge cap's unit
// and its cost of 110, beside the typed quantity.
const NewBillRow NewRows[] = {
    {"MaterialBillList", TableKind::MaterialBillList, "RDG-CAP", "Highveld Roofing", 5, "7",
     "Materials = 'RDG-CAP' AND Supplier = 'Highveld Roofing' AND Unit = 'length' AND NumItems = 7 AND "
     "UnitCost = 110"},
    {"PlantBillList", TableKind::PlantBillList, "PL-PLATE", "", 3, "5.5",
     "PlantRef = 'PL-PLATE' AND Description = 'Plate compactor' AND NumHours = 5.5 AND HireRate = 55"},
    {"LabourBillList", TableKind::LabourBillList, "LB-PNT", "", 3, "13",
     "SkillRef = 'LB-PNT' AND Description = 'Painter' AND NumHours = 13 AND HowMany = 1 AND HourlyRate = 85"},
};

// Checks the bill list and opens its new row, picked and given its quantity.
void BeginNewRow(BillForm& f, const NewBillRow& row)
{
    // Checking the list brings its grids forward, and AddRecord then opens a new row in its edit
    // grid.
    f.view->BillCheck(row.kind)->click();
    f.view->onMessage(Id::AddRecord, 0, 0);
    CTableGrid& edit = *f.view->EditGridOf(row.kind);
    ASSERT_TRUE(edit.InAddMode()) << row.table;
    PickRow(f, *f.view->PickGridOf(row.kind), row.item, row.supplier);
    // The pick copies its reference into column 0 of the new row.
    ASSERT_EQ(edit.GetColumnText(0), row.item) << row.table;
    // The row is left unsaved; callers answer the save question and end the edit.
    TypeInto(edit, row.quantityColumn, row.quantity);
}

// Every project's browse grid shows exactly its stored rows, and the new
// row only under the project that holds it.
bool Shows(CTableGrid& grid, const NewBillRow& row)
{
    // Reads the reference column and the quantity column in row order, and looks for one row that
    // holds both values.
    const auto items = ColumnTextsInPlace(grid, 0);
    const auto quantities = ColumnTextsInPlace(grid, row.quantityColumn);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == row.item && quantities[i] == row.quantity) return true;
    return false;
}

void ExpectShownUnderItsProjectOnly(BillForm& f, const NewBillRow& row, const std::string& owner,
                                    const std::vector<std::string>& projects, bool quotedKeys)
{
    // Starts from the first project; OnMasterRowChanged makes the bill lists follow the move.
    f.view->ProjectsGrid->MoveFirst();
    f.view->OnMasterRowChanged();
    for (const auto& project : projects) {
        ASSERT_EQ(f.CurrentProject(), project);
        CTableGrid& grid = *f.view->BrowseGridOf(row.kind);
        // Text keys are quoted in the count's condition, numeric keys are not.
        const std::string key = quotedKeys ? "'" + project + "'" : project;
        EXPECT_EQ(grid.LastPos() + 1, f.Count(row.table, "ProjNo = " + key)) << project << " " << row.table;
        // The new row may show only under its owner, while every project's grid still holds
        // exactly its stored rows.
        EXPECT_EQ(Shows(grid, row), project == owner) << project << " " << row.table;
        f.NextProject();
    }
}

} // namespace

TEST(BillofQtyForm, StockFollowsEveryChangeOfAMaterialsBillRowExactly)
{
    struct Case
    {
        const char* name;
        long hand, order, count; // Acme's cement and the first bill row before
        std::function<void(BillForm&)> act;
        std::pair<long, long> cement;     // Acme's cement after
        // STN-19 starts at 18 on hand; only the pick case changes it.
        std::pair<long, long> stone = {18, 0}; // STN-19 after
    };
    // Builds a case action that edits the first row's count to the given text and saves it.
    const auto editCount = [](const char* count) {
        return [count](BillForm& f) {
            f.view->onMessage(Id::EditRecord, 0, 0);
            TypeInto(*f.view->EditGridOf(TableKind::MaterialBillList), NumItemsColumn, count);
            f.boxes.Answer(IDYES); // Save Edited Rec.No: 1 ?
            EXPECT_TRUE(f.view->OnCancelEdits());
        };
    };
    // Stock moves by the change in count, with the order used first. With none on hand, 5 to 6
    // puts one more on order, 2 to 3. Going from 6 to 2 gives 4 back: 3 off the order and 1 onto
    // hand. A deleted row of 6, with 3 on order, clears the order and puts 3 on hand.
    const Case cases[] = {
        {"edit 5 to 6 takes the one more, on order", 0, 2, 5, editCount("6"), {0, 3}},
        {"edit 6 to 2 gives 4 back, on order first", 0, 3, 6, editCount("2"), {1, 0}},
        {"an unchanged count leaves the stock", 7, 1, 5, editCount("5"), {7, 1}},
        {"delete from the browse grid gives the count back",
         0,
         3,
         6,
         [](BillForm& f) {
             f.view->onMessage(WM_GRID_CLICKED, Id::MaterialBillBrowseGrid, 0);
             // The delete first names the record that goes, then asks for confirmation.
             f.boxes.Answer(IDOK);  // The record with the cursor on will be deleted !!
             f.boxes.Answer(IDYES); // Are You Sure ?
             f.view->onMessage(Id::DeleteRecord, 0, 0);
             EXPECT_EQ(f.Count("MaterialBillList", "MatBillID = 1"), 0);
         },
         {3, 0}},
        {"a picked material gives the old one its count back and takes the new count",
         0,
         2,
         5,
         [](BillForm& f) {
             f.view->onMessage(Id::EditRecord, 0, 0);
             PickRow(f, *f.view->PickGridOf(TableKind::MaterialBillList), "STN-19", Acme);
             CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
             // The pick puts STN-19 in the row, and the count cell shows 0 until the user types.
             EXPECT_EQ(edit.GetColumnText(0, false), "STN-19");
             EXPECT_EQ(edit.GetColumnText(NumItemsColumn, false), "0");
             // The count is the next thing the user types: its column is brought into view.
             EXPECT_EQ(f.view->ActiveGridId(), Id::MaterialBillEditGrid);
             EXPECT_EQ(edit.FocusAbsoluteColumn(), NumItemsColumn);
             TypeInto(edit, NumItemsColumn, "6");
             f.boxes.Answer(IDYES);
             EXPECT_TRUE(f.view->OnCancelEdits());
             // The old cement's 5 go back, 2 off the order and 3 onto hand, and the 6 stones come
             // off 18, leaving 12.
             EXPECT_EQ(f.Count("MaterialBillList", "MatBillID = 1 AND Materials = 'STN-19' AND NumItems = 6"), 1);
         },
         {3, 0},
         {12, 0}},
        {"a block delete gives every deleted row's count back",
         0,
         2,
         5,
         [](BillForm& f) {
             // Adds a second P1001 cement row of 4 through the form's own database.
             f.app.Database->Execute("INSERT INTO MaterialBillList (Materials, Supplier, Description, ProjNo, "
                                     "NumItems) VALUES ('CEM-425', '" + Acme + "', 'Cement 42.5N 50 kg', 'P1001', 4)",
                                     dbFailOnError);
             // The search finds both P1001 cement rows, 5 and 4. Their 9 go back, 2 off the order
             // and 7 onto hand.
             BlockDeleteSearched(f, "Cement");
             // Three boxes: the search's question, the block delete and the confirmation.
             EXPECT_EQ(f.boxes.Count(), 3);
             EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425'"), 0);
             // Six rows, plus the one added, less the two deleted, leave five under P1001.
             EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001'"), 5);
             EXPECT_EQ(f.Count("MaterialBillList", "Materials = 'CEM-425'"), 1); // P1003's stays
             // The block delete ends the search, and the grid shows the five rows left.
             EXPECT_FALSE(f.view->BillOf(TableKind::MaterialBillList)->SearchOn);
             EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos(), 4);
         },
         {7, 0}},
        {"a refused block delete keeps the rows and the stock",
         0,
         2,
         5,
         [](BillForm& f) {
             // The trigger refuses the deletes. The rows stay, the stock stays at 0 and 2, and the
             // search still ends.
             RefuseBillRows(f.path, "DELETE");
             BlockDeleteSearched(f, "Cement");
             EXPECT_EQ(f.boxes.Last().text, "Records could not be deleted !!");
             EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425'"), 1);
             EXPECT_FALSE(f.view->BillOf(TableKind::MaterialBillList)->SearchOn);
         },
         {0, 2}},
        {"a bill row the database refuses to write keeps the stock",
         0,
         2,
         5,
         [](BillForm& f) {
             // The trigger refuses the update. The database's message is answered, and the row
             // keeps its 5.
             RefuseBillRows(f.path, "UPDATE");
             f.view->onMessage(Id::EditRecord, 0, 0);
             TypeInto(*f.view->EditGridOf(TableKind::MaterialBillList), NumItemsColumn, "9");
             f.boxes.Answer(IDYES);
             f.boxes.Answer(IDOK); // the database's message
             f.view->OnCancelEdits();
             EXPECT_NE(f.Texts().back().find("bill rows are locked"), std::string::npos);
             EXPECT_EQ(f.Count("MaterialBillList", "MatBillID = 1 AND NumItems = 5"), 1);
         },
         {0, 2}},
        {"another copy of the program changing the material meanwhile keeps its change",
         0,
         2,
         5,
         [](BillForm& f) {
             f.view->onMessage(Id::EditRecord, 0, 0);
             TypeInto(*f.view->EditGridOf(TableKind::MaterialBillList), NumItemsColumn, "6");
             {
                 // The other copy saves a new row of 4 of the same cement.
                 CDaoDatabase other;
                 other.Open(f.path);
                 // The other copy moves stock as a saved new row does: nothing to give back and 4
                 // to take.
                 const auto columns = FindBillStockColumns(other, "MaterialBillList", "Materials");
                 ASSERT_TRUE(columns);
                 CDaoTransaction tx(other);
                 MoveBillStock(other, "Materials", *columns, std::nullopt, BillStockItem{"CEM-425", Acme, 4});
                 tx.Commit();
             }
             // The other's 4 took the order from 2 to 6, and this save's one more makes 7.
             f.boxes.Answer(IDYES);
             EXPECT_TRUE(f.view->OnCancelEdits());
         },
         {0, 7}},
        {"plant and labour rows never touch the stock",
         8,
         0,
         5,
         [](BillForm& f) {
             // Column 3 is NumHours in both lists; their saves write rows but move no stock.
             for (int kind : {TableKind::PlantBillList, TableKind::LabourBillList}) {
                 f.view->BillCheck(kind)->click();
                 f.view->onMessage(Id::EditRecord, 0, 0);
                 TypeInto(*f.view->EditGridOf(kind), 3, "7");
                 f.boxes.Answer(IDYES);
                 EXPECT_TRUE(f.view->OnCancelEdits());
             }
             EXPECT_EQ(f.Count("PlantBillList", "NumHours = 7") + f.Count("LabourBillList", "NumHours = 7"), 2);
         },
         {8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on a fresh copy, with the cement and the first row set as the case lists
        // them.
        BillForm f(CementStock(c.hand, c.order, c.count));
        ASSERT_TRUE(f.Open());
        // The Materials table keeps its row count: stock changes only update material rows.
        const long before = f.Count("Materials", "");
        c.act(f);
        EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Acme), c.cement);
        EXPECT_EQ(StockOf(*f.app.Database, "STN-19", Acme), c.stone);
        // The Other supplier's cement, of the same reference, stays at 50 and 0 in every case.
        EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Other), (std::pair<long, long>{50, 0}));
        EXPECT_EQ(f.Count("Materials", ""), before);
    }
}

TEST(BillofQtyForm, ANewRowOfEachBillListIsSavedWithItsProjectsKeyAndShowsUnderThatProjectOnly)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1002");
    for (const auto& row : NewRows) {
        const long before = f.Count(row.table, "");
        BeginNewRow(f, row);
        CTableGrid& edit = *f.view->EditGridOf(row.kind);
        // The column where the form writes the project key into a new row of that list.
        const int keyColumn = f.view->BillKeyColumn(row.kind);
        ASSERT_GE(keyColumn, 0) << row.table;
        // The new row shows its project before anything is saved.
        EXPECT_EQ(edit.GetColumnText(keyColumn), "P1002") << row.table;
        f.boxes.Answer(IDYES); // Save Added New Rec.No ?
        EXPECT_TRUE(f.view->OnCancelEdits()) << row.table;
        // The question's fixed start is 23 characters long, ahead of the record number.
        EXPECT_EQ(f.boxes.Last().text.left(23), "Save Added New Rec.No: ") << row.table;
        EXPECT_EQ(f.Count(row.table, ""), before + 1) << row.table;
        // The row is written with the picked values, the typed quantity and P1002.
        EXPECT_EQ(f.Count(row.table, std::string(row.rowWhere) + " AND ProjNo = 'P1002'"), 1) << row.table;
        EXPECT_TRUE(f.view->BrowseLayout);
        // The browse grid of the project shows the new row at once.
        EXPECT_TRUE(Shows(*f.view->BrowseGridOf(row.kind), row)) << row.table;
    }
    // Once all three are saved, each new row shows under P1002 alone.
    for (const auto& row : NewRows)
        ExpectShownUnderItsProjectOnly(f, row, "P1002", {"P1001", "P1002", "P1003", "P1004"}, true);
}

TEST(BillofQtyForm, ANewRowSavedAsTheUserMovesToAnotherProjectStaysWithTheProjectItWasBegunFor)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    f.NextProject();
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1003");
    // The materials row, begun under P1003.
    const NewBillRow& row = NewRows[0];
    BeginNewRow(f, row);
    // The next project is chosen while the row is still unsaved: the save
    // question comes first, and the row goes to P1003.
    f.boxes.Answer(IDYES);
    // Moving on with the row unsaved raises the save question first, and the Yes queued above
    // answers it.
    f.NextProject();
    EXPECT_EQ(f.boxes.Last().text.left(23), "Save Added New Rec.No: ");
    EXPECT_EQ(f.Count(row.table, std::string(row.rowWhere) + " AND ProjNo = 'P1003'"), 1);
    EXPECT_EQ(f.Count(row.table, std::string(row.rowWhere) + " AND ProjNo <> 'P1003'"), 0);
    // The move to the next project still happens after the save.
    EXPECT_EQ(f.CurrentProject(), "P1004");
    ExpectShownUnderItsProjectOnly(f, row, "P1003", {"P1001", "P1002", "P1003", "P1004"}, true);
}

TEST(BillofQtyForm, ANumericProjectKeyIsWrittenIntoTheNewRowAsANumber)
{
    // The projects are numbered 1001 to 1004 in Long key columns.
    BillForm f([](CDaoDatabase& db) {
        // Every table that holds a ProjNo field.
        const char* tables[] = {"Projects", "MaterialBillList", "PlantBillList", "LabourBillList", "Sundries"};
        for (const char* t : tables)
            db.Execute(std::string("UPDATE ") + t + " SET ProjNo = Mid(ProjNo, 2)", dbFailOnError);
        for (const char* t : tables) {
            CDaoTableDef def(&db);
            def.Open(t);
            DropIndexesOn(def, "ProjNo");
            CDaoFieldInfo info;
            def.GetFieldInfo("ProjNo", info, AFX_DAO_ALL_INFO);
            // Retypes ProjNo as a fixed 4-byte Long, after its indexes are dropped.
            info.m_nType = dbLong;
            info.m_lSize = 4;
            info.m_lAttributes = dbFixedField;
            def.AlterField("ProjNo", info);
        }
    });
    ASSERT_TRUE(f.Open());
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "1002");
    for (const auto& row : NewRows) {
        BeginNewRow(f, row);
        f.boxes.Answer(IDYES);
        EXPECT_TRUE(f.view->OnCancelEdits()) << row.table;
        // The key is compared as a number, unquoted.
        EXPECT_EQ(f.Count(row.table, std::string(row.rowWhere) + " AND ProjNo = 1002"), 1) << row.table;
        ExpectShownUnderItsProjectOnly(f, row, "1002", {"1001", "1002", "1003", "1004"}, false);
        // Back on the second project, 1002, so the next list's row is added under it too.
        f.view->ProjectsGrid->GoToRecord(1);
        f.view->OnMasterRowChanged();
    }
}

TEST(BillofQtyForm, ANewRowHoldingOnlyItsProjectKeyIsNotWrittenWhenTheFormCloses)
{
    // The form's close box, the main window's, and the windows going
    // whatever happens: an untouched new row is nothing to save, so the form
    // closes without a word, whichever cell holds the focus.
    struct Case
    {
        const char* what;
        std::function<void(BillForm&)> close;
    } cases[] = {
        {"form closed", [](BillForm& f) { f.view->GetParentFrame()->close(); }},
        {"main window closed", [](BillForm& f) { f.frame->close(); }},
        {"all forms closed", [](BillForm& f) { f.formTemplate->CloseAllDocuments(); }},
    };
    // Every way of closing is tried with every bill list, each on a fresh form.
    for (const auto& c : cases)
        for (const auto& bill : Bills) {
            BillForm f;
            ASSERT_TRUE(f.Open()) << c.what;
            // The materials list is checked on opening; the others are chosen first.
            if (bill.kind != TableKind::MaterialBillList) f.view->BillCheck(bill.kind)->click();
            f.view->onMessage(Id::AddRecord, 0, 0);
            CTableGrid& edit = *f.view->EditGridOf(bill.kind);
            ASSERT_TRUE(edit.InAddMode()) << c.what << " " << bill.table;
            // The new row holds only the current project's key, which the form filled in.
            EXPECT_EQ(edit.GetColumnText(f.view->BillKeyColumn(bill.kind)), "P1001") << bill.table;
            const long before = f.Count(bill.table, "");
            // Boxes from the opening are cleared, so the check below sees only what the close
            // shows.
            f.boxes.Clear();
            c.close(f);
            // processEvents lets the close finish.
            QCoreApplication::processEvents();
            EXPECT_EQ(f.Texts(), std::vector<std::string>{}) << c.what << " " << bill.table;
            // No document is left, so the form did close.
            EXPECT_TRUE(f.formTemplate->GetDocuments().empty()) << c.what << " " << bill.table;
            EXPECT_EQ(f.Count(bill.table, ""), before) << c.what << " " << bill.table;
        }
}

TEST(BillofQtyForm, ANewBillRowForAProjectAnotherUserDeletedIsRefusedWithNoStockMovedAndTheListsAreReadAgain)
{
    // Each new row is tried under its own project: materials under P1002, plant under P1003 and
    // labour under P1004.
    const char* const projects[] = {"P1002", "P1003", "P1004"};
    BillForm f;
    ASSERT_TRUE(f.Open());
    for (size_t i = 0; i < std::size(NewRows); ++i) {
        const NewBillRow& row = NewRows[i];
        const std::string project = projects[i];
        // From the first project, up to ten steps reach the wanted one.
        f.view->onMessage(WM_NAVIGATE, NavigatorCommand::First, Id::ProjectsNavigator);
        for (int n = 0; n < 10 && f.CurrentProject() != project; ++n)
            f.NextProject();
        ASSERT_EQ(f.CurrentProject(), project) << row.table;
        BeginNewRow(f, row);
        // RDG-CAP's stock before the save, to show that the refused save took none.
        const auto stock = StockOf(*f.app.Database, "RDG-CAP", "Highveld Roofing");
        // Another copy of the program deletes the project and its bill rows meanwhile.
        {
            CDaoDatabase other;
            other.Open(f.path);
            // The project and its bill rows go in one transaction.
            CDaoTransaction tx(other);
            for (const auto& b : Bills)
                other.Execute(std::string("DELETE FROM ") + b.table + " WHERE ProjNo = '" + project + "'",
                              dbFailOnError);
            other.Execute("DELETE FROM Projects WHERE ProjNo = '" + project + "'", dbFailOnError);
            tx.Commit();
        }
        // The rows left after the other copy's delete; the refused save must add none.
        const long left = f.Count(row.table, "");
        f.boxes.Answer(IDYES); // Save Added New Rec.No ?
        f.view->OnCancelEdits();
        EXPECT_NE(
            f.boxes.Last().text.toStdString().find("The Project of this record has been deleted\nby another "
                                                   "user !!\nThe record cannot be saved !!"),
            std::string::npos)
            << row.table << ": " << f.boxes.Last().text.toStdString();
        EXPECT_EQ(f.Count(row.table, ""), left) << row.table;
        EXPECT_EQ(f.Count(row.table, "ProjNo = '" + project + "'"), 0) << row.table;
        EXPECT_EQ(StockOf(*f.app.Database, "RDG-CAP", "Highveld Roofing"), stock) << row.table;
        // processEvents lets the form read its lists again after the refusal.
        QCoreApplication::processEvents();
        // The row went with its project; the lists show the file as it is now.
        EXPECT_FALSE(f.view->EditGridOf(row.kind)->IsEditing()) << row.table;
        // The deleted project no longer appears, and the projects grid holds as many rows as the
        // file.
        const auto shown = ColumnTextsInPlace(*f.view->ProjectsGrid, 0);
        EXPECT_EQ(std::find(shown.begin(), shown.end(), project), shown.end()) << row.table;
        EXPECT_EQ(long(shown.size()), f.Count("Projects", "")) << row.table;
        ExpectBillListsOf(f, f.CurrentProject());
    }
}

TEST(BillofQtyForm, ABillRowWhosePickAnotherUserDeletedBeforeTheSaveIsRefusedWithNoStockMovedAndTheEditStays)
{
    struct Case
    {
        const char* what;
        NewBillRow row;    // the row picked and its quantity
        bool add;          // else the bill list's first row of P1001 takes the pick
        const char* other; // what the other copy deletes between the pick and the save
        const char* caption;
        const char* stored; // the first row of P1001 as it stays
        const char* next;   // a row that stands, picked after the refusal
    } cases[] = {
        {"new materials row", NewRows[0], true, "DELETE FROM Materials WHERE MaterialRef = 'RDG-CAP'",
         "Material", "Materials = 'CEM-425' AND NumItems = 120", "RFS-100"},
        {"materials row given another material", NewRows[0], false,
         "DELETE FROM Materials WHERE MaterialRef = 'RDG-CAP'", "Material",
         "Materials = 'CEM-425' AND NumItems = 120", "RFS-100"},
        {"new plant row", NewRows[1], true, "DELETE FROM PlantList WHERE PlantRef = 'PL-PLATE'", "Plant",
         "PlantRef = 'PL-MIX350' AND NumHours = 40", "PL-GEN10"},
        {"labour row given another skill", NewRows[2], false,
         "DELETE FROM LabourSkill WHERE SkillRef = 'LB-PNT'", "Skill",
         "SkillRef = 'LB-BRK' AND NumHours = 160", "LB-PLM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BillForm f;
        ASSERT_TRUE(f.Open());
        const NewBillRow& row = c.row;
        CTableGrid& edit = *f.view->EditGridOf(row.kind);
        // Either a new row or the first P1001 row of the list, in edit mode, takes the pick and
        // the quantity.
        if (c.add) {
            BeginNewRow(f, row);
        } else {
            f.view->BillCheck(row.kind)->click();
            f.view->onMessage(Id::EditRecord, 0, 0);
            ASSERT_TRUE(edit.InEditMode());
            PickRow(f, *f.view->PickGridOf(row.kind), row.item, row.supplier);
            ASSERT_EQ(edit.GetColumnText(0), row.item);
            TypeInto(edit, row.quantityColumn, row.quantity);
        }
        {
            CDaoDatabase other;
            other.Open(f.path);
            // The picked price-list row is deleted between the pick and the save.
            other.Execute(c.other, dbFailOnError);
        }
        const long rows = f.Count(row.table, "");
        // Every Materials row is kept, so a stock move anywhere would show.
        const auto materials = f.Rows("Materials");
        f.boxes.Answer(IDYES); // Save ... Rec.No ?
        // The save is refused: OnCancelEdits gives false, and the message names the kind of row
        // that went.
        EXPECT_FALSE(f.view->OnCancelEdits());
        EXPECT_NE(
            f.boxes.Last().text.toStdString().find(std::string("The ") + c.caption +
                                                   " of this record has been deleted\nby another user !!\n"
                                                   "The record cannot be saved !!"),
            std::string::npos)
            << f.boxes.Last().text.toStdString();
        EXPECT_EQ(f.Count(row.table, ""), rows);
        // The first P1001 row keeps its stored item and count.
        EXPECT_EQ(f.Count(row.table, std::string(c.stored) + " AND ProjNo = 'P1001'"), 1);
        EXPECT_EQ(f.Count(row.table, std::string("ProjNo = 'P1001' AND ") +
                                         (row.kind == TableKind::MaterialBillList ? "Materials"
                                          : row.kind == TableKind::PlantBillList  ? "PlantRef"
                                                                                  : "SkillRef") +
                                         " = '" + row.item + "'"),
                  0);
        // No stock moved anywhere.
        EXPECT_EQ(f.Rows("Materials"), materials);
        QCoreApplication::processEvents();
        // The edit stays, and the pick list no longer offers the row that went.
        EXPECT_EQ(edit.InAddMode(), c.add);
        EXPECT_EQ(edit.InEditMode(), !c.add);
        CTableGrid& pick = *f.view->PickGridOf(row.kind);
        const auto offered = ColumnTextsInPlace(pick, 0);
        // The pick list was read again and no longer offers the deleted item.
        EXPECT_EQ(std::find(offered.begin(), offered.end(), row.item), offered.end());
        // Another pick is saved.
        PickRow(f, pick, c.next, "");
        TypeInto(edit, row.quantityColumn, row.quantity);
        f.boxes.Answer(IDYES);
        EXPECT_TRUE(f.view->OnCancelEdits()) << f.boxes.Last().text.toStdString();
        // Once saved, the add case adds one row, and the edit case replaces the first row's stored
        // values.
        EXPECT_EQ(f.Count(row.table, ""), rows + (c.add ? 1 : 0));
        EXPECT_EQ(f.Count(row.table, std::string(c.stored) + " AND ProjNo = 'P1001'"), c.add ? 1 : 0);
    }
}

TEST(BillofQtyForm, ABillRowTakesThePickedRowAsTheFileHoldsItWhenItIsSaved)
{
    // Another copy changes the price list between the pick and the save.
    const struct
    {
        NewBillRow row;
        const char* other;
        const char* stored;
    } cases[] = {
        {NewRows[0], "UPDATE Materials SET UnitCost = 120, Unit = 'm' WHERE MaterialRef = 'RDG-CAP'",
         "Materials = 'RDG-CAP' AND Unit = 'm' AND UnitCost = 120 AND NumItems = 7"},
        {NewRows[1],
         "UPDATE PlantList SET HireRate = 60, Description = 'Compactor' WHERE PlantRef = 'PL-PLATE'",
         "PlantRef = 'PL-PLATE' AND Description = 'Compactor' AND HireRate = 60 AND NumHours = 5.5"},
    };
    BillForm f;
    ASSERT_TRUE(f.Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.table);
        // A new row is begun and picked before the other copy changes the picked price-list row.
        BeginNewRow(f, c.row);
        {
            CDaoDatabase other;
            other.Open(f.path);
            other.Execute(c.other, dbFailOnError);
        }
        f.boxes.Answer(IDYES); // Save Added New Rec.No ?
        EXPECT_TRUE(f.view->OnCancelEdits()) << f.boxes.Last().text.toStdString();
        // The saved row holds the price-list values as changed, not as they were at the pick.
        EXPECT_EQ(f.Count(c.row.table, std::string(c.stored) + " AND ProjNo = 'P1001'"), 1);
    }
    // The ridge caps taken are the seven saved.
    EXPECT_EQ(StockOf(*f.app.Database, "RDG-CAP", "Highveld Roofing"), (std::pair<long, long>{33, 0}));
}

TEST(BillofQtyForm, ABlockDeleteTakesExactlyTheRowsItsSearchShowedAndGivesBackTheStockTheyHoldWhenTheyGo)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    f.dialogs.Push([](QDialog* d) {
        QTest::keyClicks(static_cast<CSearchOptionsDlg*>(d)->Field(2), "Cement");
        d->accept();
    });
    f.boxes.Answer(IDYES);
    f.view->onMessage(Id::BillSearch, 0, 0);
    ASSERT_TRUE(f.view->BillOf(TableKind::MaterialBillList)->SearchOn);
    // The search on Description for Cement shows one P1001 row, MatBillID 1.
    ASSERT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos(), 0);
    f.view->onMessage(WM_GRID_CLICKED, Id::MaterialBillBrowseGrid, 0);
    f.boxes.Answer(IDYES); // Block Delete
    // Runs while the confirmation waits. The other copy adds a cement row the search would find
    // and sets the shown row's count to 100.
    f.boxes.SetResponder([&](const MessageBoxRecord& box) {
        if (box.text != "Are You Sure ?") return IDOK;
        // While the question waits, the other copy adds a row the search
        // would find and changes the count of the one shown.
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute("INSERT INTO MaterialBillList (Materials, Supplier, Description, ProjNo, NumItems) "
                      "VALUES ('CEM-425', '" +
                          Acme + "', 'Cement 42.5N 50 kg', 'P1001', 4)",
                      dbFailOnError);
        other.Execute("UPDATE MaterialBillList SET NumItems = 100 WHERE MatBillID = 1", dbFailOnError);
        return IDYES;
    });
    f.view->onMessage(Id::DeleteRecord, 0, 0);
    // Later boxes go back to the queued answers.
    f.boxes.SetResponder({});
    // The shown row is deleted, and the row added meanwhile stays.
    EXPECT_EQ(f.Count("MaterialBillList", "MatBillID = 1"), 0);
    EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425' AND NumItems = 4"), 1);
    // The row that went gives back what it held then; the unseen row took nothing and gives nothing.
    EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Acme), (std::pair<long, long>{340, 0}));
    EXPECT_FALSE(f.view->BillOf(TableKind::MaterialBillList)->SearchOn);
    // The search ends, and the grid shows all P1001 rows again.
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos() + 1,
              f.Count("MaterialBillList", "ProjNo = 'P1001'"));
}

TEST(BillofQtyForm, StockFollowsAMaterialAddedTwiceEditedAndDeletedByAUser)
{
    // CEM-425 of the Acme constant's supplier starts at 8 on hand, with none on order.
    BillForm f([](CDaoDatabase& db) { SetStock(db, "CEM-425", Acme, 8, 0); });
    ASSERT_TRUE(f.Open());
    CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
    const auto stock = [&] { return StockOf(*f.app.Database, "CEM-425", Acme); };
    using Level = std::pair<long, long>;
    // Adds a row of that cement with the given count and saves it.
    const auto addCement = [&](const char* count) {
        f.view->onMessage(Id::AddRecord, 0, 0);
        ASSERT_TRUE(edit.InAddMode());
        PickRow(f, *f.view->PickGridOf(TableKind::MaterialBillList), "CEM-425", Acme);
        TypeInto(edit, NumItemsColumn, count);
        f.boxes.Answer(IDYES); // Save Added New Rec.No ?
        EXPECT_TRUE(f.view->OnCancelEdits());
    };
    addCement("5");
    EXPECT_EQ(stock(), (Level{3, 0}));
    addCement("5");
    // The first 5 left 3 of 8 on hand; the second 5 takes those 3 and puts 2 on order.
    EXPECT_EQ(stock(), (Level{0, 2}));
    EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425' AND NumItems = 5"), 2);

    // The last of the two new rows: 5 becomes 6.
    f.view->onMessage(Id::EditRecord, 0, 0);
    // Last on the bill navigator moves the edit to the last row, the second new one.
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Last, Id::BillNavigator);
    ASSERT_EQ(edit.GetColumnText(NumItemsColumn, false), "5");
    TypeInto(edit, NumItemsColumn, "6");
    f.boxes.Answer(IDYES);
    EXPECT_TRUE(f.view->OnCancelEdits());
    // One more goes on order, so 2 becomes 3.
    EXPECT_EQ(stock(), (Level{0, 3}));

    // That 6 deleted from the browse grid.
    f.view->onMessage(WM_GRID_CLICKED, Id::MaterialBillBrowseGrid, 0);
    // In the browse grid, Last reaches the row of 6, which the delete then takes.
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Last, Id::BillNavigator);
    ASSERT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->GetFieldText(NumItemsColumn, true, false),
              "6");
    f.boxes.Answer(IDOK);
    f.boxes.Answer(IDYES);
    f.view->onMessage(Id::DeleteRecord, 0, 0);
    EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425' AND NumItems = 6"), 0);
    // The 6 go back: 3 off the order and 3 onto hand.
    EXPECT_EQ(stock(), (Level{3, 0}));
}

TEST(BillofQtyForm, ACountTypedRightAfterAPickReplacesTheZeroTheCountCellShows)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
    const long before =
        f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425' AND NumItems = 7");
    f.view->onMessage(Id::AddRecord, 0, 0);
    ASSERT_TRUE(edit.InAddMode());
    PickRow(f, *f.view->PickGridOf(TableKind::MaterialBillList), "CEM-425", Acme);
    // The user types where the pick left the focus.
    ASSERT_EQ(edit.FocusAbsoluteColumn(), NumItemsColumn);
    CGridCell* cell = edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn());
    ASSERT_NE(cell, nullptr);
    // After the pick, the count cell shows 0.
    ASSERT_EQ(cell->text().toStdString(), "0");
    QTest::keyClicks(cell, "7");
    // Typing 7 gives 7: the zero is replaced, not added to.
    EXPECT_EQ(cell->text().toStdString(), "7");
    f.boxes.Answer(IDYES); // Save Added New Rec.No ?
    EXPECT_TRUE(f.view->OnCancelEdits());
    // Exactly one more row of 7 is saved.
    EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'CEM-425' AND NumItems = 7"), before + 1);
}

// A pick into the edited row, saved as the user goes on to the next row:
// the row and both materials' stock are written, and the edit of the row
// gone on to holds it as another user left it meanwhile, so its own save
// is not taken for a change over the other's.
TEST(BillofQtyForm, APickSavedByGoingOnToTheNextRowEditsThatRowAsAnotherUserLeftIt)
{
    // The Acme constant's cement is at 100 on hand, and the first P1001 row holds 5.
    BillForm f(CementStock(100, 0, 5));
    ASSERT_TRUE(f.Open());
    f.view->onMessage(Id::EditRecord, 0, 0);
    CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
    ASSERT_TRUE(edit.InEditMode());
    const std::string first = "MatBillID = 1 AND ProjNo = 'P1001' AND Materials = 'CEM-425'";
    ASSERT_EQ(f.Count("MaterialBillList", first + " AND Supplier = '" + Acme + "' AND NumItems = 5"), 1);
    ASSERT_EQ(edit.GetColumnText(0, false), "CEM-425");
    // The first row's material becomes the Other supplier's cement, and 4 is typed.
    PickRow(f, *f.view->PickGridOf(TableKind::MaterialBillList), "CEM-425", Other);
    ASSERT_EQ(edit.GetColumnText(1, false), Other);
    TypeInto(edit, NumItemsColumn, "4");
    {
        CDaoDatabase other;
        other.Open(f.path);
        // Before the move, the other copy changes the cost of every other P1001 row.
        other.Execute(
            "UPDATE MaterialBillList SET UnitCost = 77.25 WHERE ProjNo = 'P1001' AND MatBillID <> 1",
            dbFailOnError);
    }
    // Next on the bill navigator saves the pick as the edit moves on.
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Next, Id::BillNavigator);
    QCoreApplication::processEvents();
    EXPECT_FALSE(edit.SaveFailed());
    EXPECT_EQ(f.Count("MaterialBillList", first + " AND Supplier = '" + Other + "' AND NumItems = 4"), 1);
    // The Acme constant's cement gets its 5 back, 100 to 105, and the Other supplier's cement
    // gives 4, 50 to 46.
    EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Acme), (std::pair<long, long>{105, 0}));
    EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Other), (std::pair<long, long>{46, 0}));

    ASSERT_TRUE(edit.InEditMode());
    ASSERT_NE(edit.GetColumnText(0, false) + edit.GetColumnText(1, false), "CEM-425" + Other);
    // The next row shows the other copy's 77.25 in column 6.
    EXPECT_EQ(edit.GetColumnText(6, false), "77.25");
    const std::string next = "ProjNo = 'P1001' AND MatBillID <> 1 AND Materials = '" +
                             edit.GetColumnText(0, false) + "' AND Supplier = '" +
                             edit.GetColumnText(1, false) + "'";
    const long rows = f.Count("MaterialBillList", "");
    TypeInto(edit, NumItemsColumn, "13");
    f.boxes.Answer(IDYES);
    EXPECT_TRUE(f.view->OnCancelEdits()) << f.boxes.Last().text.toStdString();
    // Saving the next row is not refused as a change over the other copy's.
    EXPECT_FALSE(f.boxes.Last().text.startsWith("The record was changed by another person"));
    EXPECT_EQ(f.Count("MaterialBillList", next + " AND NumItems = 13 AND UnitCost = 77.25"), 1);
    // The save updated a row; none was added.
    EXPECT_EQ(f.Count("MaterialBillList", ""), rows);
}

TEST(BillofQtyForm, ARowBeingAddedTakesTheChangedMaterialOfItsKeyWhenTheMaterialsFormSaves)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    // Updating the setup command records the active form in OpenViews, as the next line checks.
    f.frame->UpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS);
    ASSERT_EQ(f.app.OpenViews[OpenViewIndex::BillofQty], f.view);
    CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
    // Writes the change through the app's own database, then sends the refresh that comes from the
    // Materials form.
    const auto materialsSaved = [&](const std::string& set) {
        f.app.Database->Execute("UPDATE Materials SET " + set +
                                    " WHERE MaterialRef = 'STN-19' AND Supplier = '" + Acme + "'",
                                dbFailOnError);
        SendMessage(f.frame.get(), WM_REFRESH_BILLOFQTY, FormTemplateId::Materials, 1);
    };

    // An empty new row has no key: nothing is copied into it.
    f.view->onMessage(Id::AddRecord, 0, 0);
    ASSERT_TRUE(edit.InAddMode());
    // The refresh reaches a new row with no material yet, so column 2 stays empty.
    materialsSaved("Description = 'Stone 19 mm'");
    EXPECT_EQ(edit.GetColumnText(2, false), "");

    PickRow(f, *f.view->PickGridOf(TableKind::MaterialBillList), "STN-19", Acme);
    // The pick copies the description as it now stands.
    ASSERT_EQ(edit.GetColumnText(2, false), "Stone 19 mm");
    TypeInto(edit, NumItemsColumn, "3");
    // Another form changes the picked material: the pending row follows it
    // and keeps what the user typed.
    materialsSaved("Description = 'Crushed stone 19 mm', Unit = 'm3'");
    // The pending row stays in add mode, takes the new description and unit, and keeps the typed
    // 3.
    EXPECT_TRUE(edit.InAddMode());
    EXPECT_EQ(edit.GetColumnText(0, false), "STN-19");
    EXPECT_EQ(edit.GetColumnText(2, false), "Crushed stone 19 mm");
    EXPECT_EQ(edit.GetColumnText(3, false), "m3");
    EXPECT_EQ(edit.GetColumnText(NumItemsColumn, false), "3");
    f.boxes.Answer(IDYES);
    EXPECT_TRUE(f.view->OnCancelEdits());
    EXPECT_EQ(f.Count("MaterialBillList", "ProjNo = 'P1001' AND Materials = 'STN-19' AND "
                                          "Description = 'Crushed stone 19 mm' AND Unit = 'm3' AND NumItems = 3"),
              1);
}

TEST(BillofQtyForm, TheMainFrameBringsTheOpenFormUpToDateWhenOtherFormsSaveRows)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    // The frame records the active form as it updates the setup command.
    f.frame->UpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS);
    ASSERT_EQ(f.app.OpenViews[OpenViewIndex::BillofQty], f.view);

    // Another form changed a price-list row: the pick list below the bill list shows it.
    struct Case
    {
        int sender;
        int billKind;
        const char* change;
        const char* ref;
        const char* description;
        int descriptionColumn;
    } cases[] = {
        {FormTemplateId::Materials, TableKind::MaterialBillList,
         "UPDATE Materials SET Description = 'Cement 52.5R' WHERE MaterialRef = 'CEM-425'", "CEM-425",
         "Cement 52.5R", 2},
        {FormTemplateId::Parts, TableKind::MaterialBillList,
         "UPDATE Materials SET Description = 'Door set, rolled up' WHERE MaterialRef = 'DRS-813'", "DRS-813",
         "Door set, rolled up", 2},
        {FormTemplateId::Plant, TableKind::PlantBillList,
         "UPDATE PlantList SET Description = 'Backhoe 4x4' WHERE PlantRef = 'PL-TLB'", "PL-TLB", "Backhoe 4x4", 1},
        {FormTemplateId::LabourSkill, TableKind::LabourBillList,
         "UPDATE LabourSkill SET Description = 'Site foreman' WHERE SkillRef = 'LB-FOR'", "LB-FOR",
         "Site foreman", 1},
    };
    // Each case changes one price-list row from another connection and closes it. The refresh then
    // comes from the form named as its sender.
    for (const auto& c : cases) {
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute(c.change, dbFailOnError);
        other.Close();
        // The sender decides which pick list is read again; a Parts notice rereads the materials
        // pick list.
        f.frame->onMessage(WM_REFRESH_BILLOFQTY, WPARAM(c.sender), 1);
        CTableGrid& pick = *f.view->PickGridOf(c.billKind);
        const auto refs = ColumnTextsInPlace(pick, 0);
        const auto descriptions = ColumnTextsInPlace(pick, c.descriptionColumn);
        const auto at = std::find(refs.begin(), refs.end(), c.ref);
        ASSERT_NE(at, refs.end()) << c.ref;
        // The changed description stands at the reference's row of the pick list.
        EXPECT_EQ(descriptions[size_t(at - refs.begin())], c.description) << c.sender;
    }

    // The Projects form deleted the first project with its bill rows: the
    // project list and the three bill lists show the next project's rows.
    f.NextProject();
    // Next then Prev brings the form back to P1001 as the current project.
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Prev, Id::ProjectsNavigator);
    ASSERT_EQ(f.CurrentProject(), "P1001");
    {
        CDaoDatabase other;
        other.Open(f.path);
        // The bill rows go before the project row.
        for (const char* t : {"MaterialBillList", "PlantBillList", "LabourBillList", "Sundries", "Projects"})
            other.Execute(std::string("DELETE FROM ") + t + " WHERE ProjNo = 'P1001'", dbFailOnError);
    }
    // A Projects notice reads the project list again: with P1001 gone, three projects remain and
    // P1002 is current.
    f.frame->onMessage(WM_REFRESH_BILLOFQTY, WPARAM(FormTemplateId::Projects), 0);
    EXPECT_EQ(f.view->ProjectsGrid->LastPos(), 2);
    EXPECT_EQ(f.CurrentProject(), "P1002");
    ExpectBillListsOf(f, "P1002");
}

// The browse layout shows no pick list, and the form reads one only when it
// is first shown: what changed in the file until then is in it.
TEST(BillofQtyForm, APickListFirstShownAfterOtherUsersChangesOffersThemAndThePickIsSaved)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    {
        CDaoDatabase other;
        other.Open(f.path);
        // The other copy writes a new material with 30 on hand and a changed plant rate. Both
        // notices below then arrive before either pick list was shown.
        other.Execute(
            "INSERT INTO Materials (MaterialRef, Supplier, Description, Unit, UnitCost, StockOnHand) "
            "VALUES ('GLS-6', 'Acme', 'Float glass 6mm', 'm2', 42, 30)",
            dbFailOnError);
        other.Execute("UPDATE PlantList SET HireRate = 60 WHERE PlantRef = 'PL-PLATE'", dbFailOnError);
    }
    // The notices of the other forms come before either list was shown.
    f.frame->onMessage(WM_REFRESH_BILLOFQTY, WPARAM(FormTemplateId::Materials), 1);
    // Still browsing, so no pick list has been read yet.
    f.frame->onMessage(WM_REFRESH_BILLOFQTY, WPARAM(FormTemplateId::Plant), 1);
    ASSERT_TRUE(f.view->BrowseLayout);

    const NewBillRow rows[] = {
        {"MaterialBillList", TableKind::MaterialBillList, "GLS-6", "Acme", 5, "4",
         "Materials = 'GLS-6' AND Supplier = 'Acme' AND Unit = 'm2' AND NumItems = 4 AND UnitCost = 42"},
        {"PlantBillList", TableKind::PlantBillList, "PL-PLATE", "", 3, "2",
         "PlantRef = 'PL-PLATE' AND NumHours = 2 AND HireRate = 60"},
    };
    const char* tables[] = {"Materials", "PlantList"};
    for (int i = 0; i < 2; ++i) {
        const auto& row = rows[i];
        BeginNewRow(f, row);
        CTableGrid& pick = *f.view->PickGridOf(row.kind);
        EXPECT_TRUE(pick.isVisible()) << row.table;
        // The pick list, first shown now, holds every row of its table, new ones included.
        EXPECT_EQ(pick.LastPos() + 1, f.Count(tables[i], "")) << row.table;
        f.boxes.Answer(IDYES); // Save Added New Rec.No ?
        EXPECT_TRUE(f.view->OnCancelEdits()) << row.table;
        EXPECT_EQ(f.Count(row.table, std::string(row.rowWhere) + " AND ProjNo = 'P1001'"), 1) << row.table;
        EXPECT_TRUE(Shows(*f.view->BrowseGridOf(row.kind), row)) << row.table;
    }
    // GLS-6's 30 on hand, less the 4 saved, leave 26.
    EXPECT_EQ(f.Count("Materials", "MaterialRef = 'GLS-6' AND StockOnHand = 26"), 1);
}

TEST(BillofQtyForm, SetupDependencyTableDisplaysOffersTheProjectColumnsAndTheFormShowsTheChoiceWhenReopened)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    // The Projects table is the form's only dependency parent.
    const auto parents = f.view->DependencyParents();
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0].paddedName, " Projects ");
    EXPECT_EQ(parents[0].selection, DependencySelectionIndex::Projects);
    // The key and the column beside it always stay; of the others only the
    // hyperlink and TableID are not offered.
    std::vector<std::pair<std::string, int>> offered;
    // Columns with no name are the ones not offered.
    for (const auto& column : *parents[0].columns)
        if (!column.name.empty()) offered.push_back({column.name, column.flagIndex});
    // Each offered column with its flag in the selection; the nth column offered is box n.
    const std::vector<std::pair<std::string, int>> expected = {
        {"ClientName", 2}, {"ProjectTitle", 3}, {"TenderDate", 4}, {"SiteAddress", 5},
        {"Markup", 6},     {"Budget", 7},       {"StartDate", 8},  {"Status", 9},
        {"SiteContact", 10}, {"Scope", 11},     {"Notes", 13}};
    EXPECT_EQ(offered, expected);

    // Through the command: Scope (box 10) goes off, Budget (box 6) comes on.
    f.frame->UpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS);
    ASSERT_TRUE(f.frame->CommandAction(ID_SETUP_DEPENDENCY_DISPLAYS)->isEnabled());
    QString title;
    f.dialogs.Push([&](QDialog* d) {
        title = d->windowTitle();
        // The box ids run on one by one, box n being 1061 + n - 1. Box 10, Scope, goes off and box
        // 6, Budget, comes on.
        d->findChild<QCheckBox*>(QStringLiteral("check%1").arg(1061 + 9))->click();
        d->findChild<QCheckBox*>(QStringLiteral("check%1").arg(1061 + 5))->click();
        d->accept();
    });
    f.frame->CommandAction(ID_SETUP_DEPENDENCY_DISPLAYS)->trigger();
    EXPECT_EQ(title.toStdString(), "Sel Projects Dependency Table Display Cols.");
    const auto& selection = f.app.DependencySelections[DependencySelectionIndex::Projects];
    // Scope's flag 11 is now 0, and Budget's flag 7 is 1.
    EXPECT_EQ(selection[11], 0);
    EXPECT_EQ(selection[7], 1);
    // Closed and reopened, the form reads the projects with Budget and without Scope.
    f.formTemplate->CloseAllDocuments();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.Open());
    EXPECT_EQ(f.doc->ProjectsSelect, "SELECT [ProjNo], [ClientID], [ClientName], [ProjectTitle], [TenderDate], "
                                     "[Budget], [SiteContact], [SiteAddress] ");
}

TEST(BillofQtyForm, APickFromAnEmptyPriceListIsRefusedAndTheFormGoesBackToBrowsing)
{
    // An empty PlantList leaves nothing to pick.
    BillForm f([](CDaoDatabase& db) { db.Execute("DELETE FROM PlantList", dbFailOnError); });
    ASSERT_TRUE(f.Open());
    f.view->BillCheck(TableKind::PlantBillList)->click();
    f.view->onMessage(Id::EditRecord, 0, 0);
    ASSERT_FALSE(f.view->BrowseLayout);
    // In the edit layout the plant pick list is empty.
    ASSERT_EQ(f.view->PickGridOf(TableKind::PlantBillList)->LastPos(), -1);
    // The notice a scroll of the empty list sends.
    f.view->onMessage(WM_GRID_COLUMNNOTIFY, Id::PlantListPickGrid, 0);
    // The scroll notice from the empty pick grid is answered with this warning.
    EXPECT_EQ(f.boxes.Last().text, "No Plants available for selection !!\n\n OPERATION CANCELLED !!\n\n");
    EXPECT_EQ(f.boxes.Last().caption, "WARNING");
    // The edit is given up and browsing returns, with Add usable and P1001's three plant rows
    // untouched.
    EXPECT_TRUE(f.view->BrowseLayout);
    EXPECT_FALSE(f.view->EditGridOf(TableKind::PlantBillList)->IsEditing());
    EXPECT_TRUE(f.view->AddButton->HasEnabledLook());
    EXPECT_EQ(f.Count("PlantBillList", "ProjNo = 'P1001'"), 3);
}

// A switch reads the three lists from one look at the file; what another copy
// commits between two switches is in the next one.
TEST(BillofQtyForm, AProjectSwitchShowsWhatAnotherUserCommittedSinceTheLastOne)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    // The position of P1001's last materials row before the other copy adds one.
    const long before = f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos();
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1002");
    {
        CDaoDatabase other;
        other.Open(f.path);
        // While P1002 is shown, the other copy adds a P1001 materials row and removes all of
        // P1001's labour rows.
        other.Execute("INSERT INTO MaterialBillList (Materials, Supplier, Description, ProjNo, NumItems, UnitCost) "
                      "VALUES ('CEM-425', 'Other', 'Added by another user', 'P1001', 3, 12.5)");
        other.Execute("DELETE FROM LabourBillList WHERE ProjNo = 'P1001'");
    }
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Prev, Id::ProjectsNavigator);
    ASSERT_EQ(f.CurrentProject(), "P1001");
    // Back on P1001: one more materials row, and no labour rows.
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::MaterialBillList)->LastPos(), before + 1);
    EXPECT_EQ(f.view->BrowseGridOf(TableKind::LabourBillList)->LastPos(), -1);
    ExpectBillListsOf(f, "P1001");
    f.NextProject();
    ExpectBillListsOf(f, "P1002");
}

// The bill lists follow the project by its key: another copy deletes the
// project shown and adds one, and the project that now stands at its place
// in the list shows its own rows.
TEST(BillofQtyForm, AProjectAnotherCopyDeletedIsNeverTakenForTheOneNowAtItsPlace)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    f.NextProject();
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1003");
    // P1003 stands at position 2.
    ASSERT_EQ(f.view->ProjectsGrid->CurrentPos(), 2);
    {
        CDaoDatabase other;
        other.Open(f.path);
        CDaoTransaction tx(other);
        for (const auto& b : Bills)
            other.Execute(std::string("DELETE FROM ") + b.table + " WHERE ProjNo = 'P1003'", dbFailOnError);
        other.Execute("DELETE FROM Projects WHERE ProjNo = 'P1003'", dbFailOnError);
        // P1003 and its bill rows go and P1009 comes, all in one transaction.
        other.Execute("INSERT INTO Projects (ProjNo, ClientID, ClientName) VALUES ('P1009', 'C001', 'Harbour')",
                      dbFailOnError);
        tx.Commit();
    }
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1004");
    // Next lands on P1004, now at position 2, and shows its own rows.
    ASSERT_EQ(f.view->ProjectsGrid->CurrentPos(), 2) << "the project takes the deleted one's place";
    ExpectBillListsOf(f, "P1004");
}

// A list that cannot be read shows its message with the file let go: another
// user can save while the box waits, and the switch leaves nothing open.
TEST(BillofQtyForm, AListThatCannotBeReadOnASwitchKeepsNoOtherUserWaitingWhileItsMessageShows)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    CDaoDatabase other;
    other.Open(f.path);
    // Another connection drops PlantBillList, so the plant list cannot be read on the next switch.
    other.Execute("DROP TABLE PlantBillList");
    std::vector<std::string> savedWhileShown;
    // While each box is shown, tries a write from the other connection and records whether it went
    // through.
    f.boxes.SetResponder([&](const MessageBoxRecord& box) {
        try {
            other.Execute("UPDATE Projects SET SiteContact = 'During the message' WHERE ProjNo = 'P1004'");
            savedWhileShown.push_back("saved");
        } catch (const CDaoException& e) {
            savedWhileShown.push_back(e.Description());
        }
        // Boxes with a button type are questions and get Yes; plain notices get OK.
        return box.flags & MB_TYPEMASK ? IDYES : IDOK;
    });
    const int shown = f.boxes.Count();
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1002");
    // At least one box was shown for the missing list.
    ASSERT_GT(f.boxes.Count(), shown);
    for (const auto& result : savedWhileShown)
        EXPECT_EQ(result, "saved");
    // The other lists still follow the project.
    for (const auto& b : {Bills[0], Bills[2]}) {
        const int keyColumn = f.doc->ProjectsLinks.At(0, b.list - BillofQtyList::MaterialBill);
        EXPECT_EQ(long(ColumnTextsInPlace(*f.view->BrowseGridOf(b.kind), keyColumn).size()),
                  f.Count(b.table, "ProjNo = 'P1002'"))
            << b.table;
    }
    // After the switch, the other connection still writes.
    other.Execute("UPDATE Projects SET SiteContact = 'Afterwards' WHERE ProjNo = 'P1004'");
    EXPECT_EQ(f.Count("Projects", "SiteContact = 'Afterwards'"), 1);
}

// The form fills its own face: switching the bill list or the project
// repaints the moved grids and the rows, not the window frame around them,
// and the form looks as it did when the frame painted the face below it.
TEST(BillofQtyForm, AListOrProjectSwitchPaintsNothingOfTheWindowFrameAndTheFormLooksTheSame)
{
    BillForm f;
    ASSERT_TRUE(f.Open());
    QWidget* frame = f.view->parentWidget();
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    // Counts paint events and lets each one through.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } framePaints, formPaints;
    // Counts paints on the frame around the form and on the form.
    frame->installEventFilter(&framePaints);
    f.view->installEventFilter(&formPaints);
    for (int kind : {TableKind::PlantBillList, TableKind::LabourBillList, TableKind::MaterialBillList}) {
        f.view->BillCheck(kind)->click();
        QApplication::processEvents();
    }
    for (int command : {NavigatorCommand::Next, NavigatorCommand::Next, NavigatorCommand::First}) {
        f.view->onMessage(WM_NAVIGATE, WPARAM(command), Id::ProjectsNavigator);
        QApplication::processEvents();
    }
    EXPECT_EQ(f.CurrentProject(), "P1001");
    frame->removeEventFilter(&framePaints);
    f.view->removeEventFilter(&formPaints);
    // The form repainted and the frame did not.
    EXPECT_GT(formPaints.paints, 0);
    EXPECT_EQ(framePaints.paints, 0);

    // Grabs the frame with the form filling its own background, then with the frame painting it;
    // the two images must match.
    const QImage own = frame->grab().toImage();
    f.view->setAutoFillBackground(false);
    const QImage fromTheFrame = frame->grab().toImage();
    f.view->setAutoFillBackground(true);
    ASSERT_FALSE(own.isNull());
    EXPECT_TRUE(own == fromTheFrame);
}

// A bill list whose date column is stored as text is told so as its rows are
// first shown, inside the open's and the switch's one look at the file: the
// message lets go of the file, so another user can save while it waits.
TEST(BillofQtyForm, AStorageWarningShownWhileTheListsAreReadKeepsNoOtherUserWaiting)
{
    BillForm f([](CDaoDatabase& db) {
        CDaoTableDef def(&db);
        def.Open("PlantBillList");
        // A text HireDate field filled in every plant row, so the plant list is warned about as
        // its rows are read.
        def.CreateField("HireDate", dbText, 20);
        db.Execute("UPDATE PlantBillList SET HireDate = '20240105'");
    });
    CDaoDatabase other;
    other.Open(f.path);
    std::vector<std::string> savedWhileShown;
    f.boxes.SetResponder([&](const MessageBoxRecord& box) {
        // Only ERROR boxes try the other write; every box is answered.
        if (box.caption == "ERROR") try {
                other.Execute("UPDATE Projects SET SiteContact = 'During the warning' WHERE ProjNo = 'P1004'");
                savedWhileShown.push_back("saved");
            } catch (const CDaoException& e) {
                savedWhileShown.push_back(e.Description());
            }
        return box.flags & MB_TYPEMASK ? IDYES : IDOK;
    });
    // Opened after the responder is set, so a warning shown during the opening counts too.
    ASSERT_TRUE(f.Open());
    f.NextProject();
    ASSERT_EQ(f.CurrentProject(), "P1002");
    // At least one warning was shown, and every write tried during one went through.
    ASSERT_FALSE(savedWhileShown.empty());
    for (const auto& result : savedWhileShown)
        EXPECT_EQ(result, "saved");
    ExpectBillListsOf(f, "P1002");
    EXPECT_EQ(f.Count("Projects", "SiteContact = 'During the warning'"), 1);
}

TEST(BillofQtyForm, ARowWithoutAProjectKeyOrAKnownMaterialLeavesTheStockAndThePickListAsTheyAre)
{
    const auto renameProjectKeys = [](CDaoDatabase& db) {
        // No bill list links a Projects column: the form has no project key
        // and shows the lists whole, here the one cement row.
        db.Execute("DELETE FROM MaterialBillList WHERE MatBillID <> 1", dbFailOnError);
        // ProjNo is renamed to JobCode in all three bill lists, with its indexes dropped first.
        for (const char* table : {"MaterialBillList", "PlantBillList", "LabourBillList"}) {
            CDaoTableDef def(&db);
            def.Open(table);
            DropIndexesOn(def, "ProjNo");
            CDaoFieldInfo info;
            def.GetFieldInfo("ProjNo", info, AFX_DAO_ALL_INFO);
            info.m_strName = "JobCode";
            def.AlterField("ProjNo", info);
        }
    };
    const struct
    {
        const char* what;
        std::function<void(CDaoDatabase&)> prepare;
    } cases[] = {
        {"no project key", renameProjectKeys},
        {"a material no longer listed",
         [](CDaoDatabase& db) {
             db.Execute("UPDATE MaterialBillList SET Materials = 'GONE-1' WHERE MatBillID = 1",
                        dbFailOnError);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BillForm f([&](CDaoDatabase& db) {
            // Cement at 8 on hand and the first row at 5, then the case's own change.
            CementStock(8, 0, 5)(db);
            c.prepare(db);
        });
        ASSERT_TRUE(f.Open());
        f.view->onMessage(Id::EditRecord, 0, 0);
        CTableGrid& edit = *f.view->EditGridOf(TableKind::MaterialBillList);
        ASSERT_TRUE(edit.InEditMode());
        ASSERT_EQ(edit.GetColumnText(NumItemsColumn, false), "5");
        CTableGrid& pick = *f.view->PickGridOf(TableKind::MaterialBillList);
        // The pick list is moved to row 3, to show that the edit leaves its place alone.
        pick.GoToRecord(3);
        ASSERT_EQ(pick.CurrentPos(), 3);
        TypeInto(edit, NumItemsColumn, "6");
        f.boxes.Answer(IDYES); // Save Edited Rec.No: 1 ?
        EXPECT_TRUE(f.view->OnCancelEdits());
        EXPECT_EQ(f.Count("MaterialBillList", "MatBillID = 1 AND NumItems = 6"), 1);
        // The count went from 5 to 6, yet with no project key or no listed material no stock
        // moved.
        EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Acme), (std::pair<long, long>{8, 0}));
        EXPECT_EQ(StockOf(*f.app.Database, "CEM-425", Other), (std::pair<long, long>{50, 0}));
        EXPECT_EQ(pick.CurrentPos(), 3) << "the pick list stays where it was";
    }
}

TEST(BillofQtyForm, PrintLooksEnabledOnlyForAProjectWithRowsInOneOfItsLists)
{
    // P1002 has no bill rows of any list; P1003 has plant rows only.
    BillForm f([](CDaoDatabase& db) {
        // P1002 loses every bill row, and P1003 keeps only its plant rows.
        for (const char* table : {"MaterialBillList", "PlantBillList", "LabourBillList"})
            db.Execute(std::string("DELETE FROM ") + table + " WHERE ProjNo = 'P1002'", dbFailOnError);
        for (const char* table : {"MaterialBillList", "LabourBillList"})
            db.Execute(std::string("DELETE FROM ") + table + " WHERE ProjNo = 'P1003'", dbFailOnError);
    });
    ASSERT_TRUE(f.Open());
    // The print button looks enabled for P1001 and P1003, but not for P1002.
    for (const auto& [project, printable] :
         {std::pair("P1001", true), std::pair("P1002", false), std::pair("P1003", true)}) {
        ASSERT_EQ(f.CurrentProject(), project);
        EXPECT_EQ(f.view->PrintButton->HasEnabledLook(), printable) << project;
        f.NextProject();
    }
}
