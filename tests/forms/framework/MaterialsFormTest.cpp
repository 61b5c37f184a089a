/*
 * Drives the Materials master-data form through its view's messages and grid, on a small shared
 * database, and checks what reaches the tables. The fixture builds the Supplier, Materials,
 * MaterialBillList and Components tables and seeds two materials. CEM-425 sits in two bill rows;
 * DRS-813 sits in one bill row and two components. The fixture then opens the database and
 * registers the form, and each test must call Open before it uses the grid. Edits are typed into
 * grid cells and saved by answering Yes to the question that Cancel Edits raises, through the
 * fixture's message-box hook; dialogs are answered through a modal-dialog hook.
 */
#include "FormDatabase.h"
#include "support/FormFixture.h"

#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/DeletePlan.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/SortOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MaterialsForm : FormFile, FormFixture<>
{
    // Set by Open and null until it succeeds, so Grid, Suppliers and every helper that uses them
    // need Open first.
    CMaterialsView* view = nullptr;

    MaterialsForm()
    {
        // The supplier pick list on the form shows these rows, and a saved material's Supplier
        // must still match one of them.
        file.AddTable("Supplier", {{"SupplName", dbText, 50}, {"ContactName", dbText, 40}}, 10);
        file.AddTable("Materials",
                      {{"MaterialRef", dbText, 15},
                       {"Supplier", dbText, 50},
                       {"Description", dbText, 60},
                       {"ListPrice", dbCurrency, 8},
                       {"Discount", dbDouble, 8},
                       {"SettlmDiscnt", dbDouble, 8},
                       {"NetPrice", dbCurrency, 8},
                       {"Markup", dbDouble, 8},
                       {"UnitCost", dbCurrency, 8}},
                      12);
        file.AddTable("MaterialBillList",
                      {{"MatBillID", dbLong, 4, dbAutoIncrField},
                       {"Materials", dbText, 15},
                       {"Supplier", dbText, 50},
                       {"Description", dbText, 60},
                       {"ProjNo", dbText, 10},
                       {"UnitCost", dbCurrency, 8}},
                      17);
        file.AddTable("Components",
                      {{"PartRef", dbText, 15},
                       {"MaterialRef", dbText, 15},
                       {"MatSupplier", dbText, 50},
                       {"UnitCost", dbCurrency, 8}},
                      13);
        file.AddRow("Supplier", {"Acme", "Thandi"});
        file.AddRow("Materials", {"CEM-425", "Acme", "Cement", "96", "5", "2.5", "88.8", "20", "106.56"});
        file.AddRow("Materials", {"DRS-813", "Acme", "Door set", "0", "0", "0", "0", "0", "1338"});
        // CEM-425 appears in two bill rows and DRS-813 in one, so a save or delete of either has
        // bill rows it may reach.
        file.AddRow("MaterialBillList", {"NULL", "CEM-425", "Acme", "Cement", "P1001", "106.56"});
        file.AddRow("MaterialBillList", {"NULL", "CEM-425", "Acme", "Cement", "P1003", "106.56"});
        file.AddRow("MaterialBillList", {"NULL", "DRS-813", "Acme", "Door set", "P1001", "1338"});
        // Both components use DRS-813, so it is linked in two tables, while CEM-425 is linked only
        // through the bill list.
        file.AddRow("Components", {"P-DOOR", "DRS-813", "Acme", "672"});
        file.AddRow("Components", {"P-FRM", "DRS-813", "Acme", "546"});
        // The path is kept so that a test can open a second connection and write as another user
        // would.
        file.Share();
        path = file.Path();
        OpenDatabase();
        app.DependencySelections[0] = {1, 1};
        ShowFrame(700);
        AddForm<CMaterialsDoc, CMaterialsView>(DocTemplateId::Materials, TemplateIndex::Materials);
    }
    bool Open()
    {
        CDocument* doc = nullptr;
        // Fails unless the form was created and its view has a grid.
        return OpenDirectly(FormIndex::Materials, FormKind::Materials, doc, view) && view->Grid;
    }
    CTableGrid& Grid() { return *view->Grid; }
    // Slot 0 of the view's pick lists is the supplier list that these tests drive.
    CPickList& Suppliers() { return view->PickLists[0]; }
    // The Materials references in the grid's order.
    std::vector<std::string> Refs() { return ColumnTexts(Grid(), 0); }
    // One search of a block through its dialog: the slot's criterion, OK and its question.
    void Search(CModalDialogHook& hook, unsigned command, int slot, const char* text)
    {
        // The handler runs once the search dialog is open: it types the criterion into one slot
        // and accepts, and the Yes queued below answers the confirmation that accepting raises.
        hook.Push([slot, text](QDialog* d) {
            auto* dlg = static_cast<CSearchOptionsDlg*>(d);
            dlg->Field(slot)->setFocus();
            QTest::keyClicks(dlg->Field(slot), text);
            dlg->accept();
        });
        boxes.Answer(IDYES);
        // The command decides which search opens: the form's own search or the pick list's.
        view->onMessage(command, 0, 0);
    }
    void GoTo(const std::string& ref) { GoToRow(Grid(), ref); }
    void Type(int column, const char* text)
    {
        Grid().FocusColumn(column);
        // FocusColumn takes an absolute column but Cell takes one relative to the grid's first
        // shown column, hence the subtraction.
        CGridCell* cell = Grid().Cell(Grid().FocusRow(), column - Grid().FirstColumn());
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        // Selecting all first makes the keys replace the cell's text rather than add to it.
        cell->selectAll();
        QTest::keyClicks(cell, text);
        // Right at the end of typed text leaves the cell on the second press,
        // which commits it as the user moves on.
        QTest::keyClick(cell, Qt::Key_Right);
        QTest::keyClick(cell, Qt::Key_Right);
    }
};

} // namespace

TEST(MaterialsFormView, EditedMaterialIsPricedAndItsBillRowsFollowInOneSave)
{
    MaterialsForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("CEM-425");
    f.view->onMessage(ID_EDIT_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InEditMode());
    // Columns 2 to 5 are Description, ListPrice, Discount and SettlmDiscnt; the view derives
    // NetPrice and UnitCost from them.
    f.Type(2, "Cement 42.5N");
    f.Type(3, "100");
    f.Type(4, "10");
    f.Type(5, "5");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // The two discounts add before they apply: 100 less 15% gives NetPrice 85 (compounding would
    // give 85.5), and the kept markup of 20 gives 85 × 1.2 = 102. The seeded row follows the same
    // rule: 96 less 7.5% is 88.8, and 88.8 × 1.2 is 106.56.
    EXPECT_EQ(f.file.Count("Materials", "Description = 'Cement 42.5N' And NetPrice = 85 And UnitCost = 102"),
              1);
    // The bill's one rate field takes the Materials UnitCost, not the list or net price.
    EXPECT_EQ(f.file.Count("MaterialBillList", "Description = 'Cement 42.5N' And UnitCost = 102"), 2);
    // DRS-813's bill row keeps its own cost, so only the rows that carry the saved key are
    // rewritten.
    EXPECT_EQ(f.file.Count("MaterialBillList", "Materials = 'DRS-813' And UnitCost = 1338"), 1);
}

TEST(MaterialsFormView, UsedMaterialKeepsItsKeyAndComponentCostsButItsDeleteTakesTheComponents)
{
    MaterialsForm f;
    ASSERT_TRUE(f.Open());
    f.GoTo("DRS-813");
    // Both link checks report DRS-813 as used.
    EXPECT_EQ(f.view->CheckLinks(TableKind::MaterialBillList), 1);
    EXPECT_EQ(f.view->CheckLinks(TableKind::Components), 1);
    // A nonzero result refuses the key change, and the warning box names both linked tables.
    EXPECT_NE(f.view->OnGridQueryChange(0, GridAction::KeyChange), 0);
    EXPECT_TRUE(f.boxes.Last().text.contains("Materials Bill List and Components."));

    // Delete: No keeps the row; Yes, Yes deletes the material and its Components only.
    f.boxes.Answer(IDNO);
    // With No answered, PlanDelete returns nonzero and the row stays.
    DeletePlan refused;
    EXPECT_NE(f.view->PlanDelete(refused), 0);
    f.boxes.Clear();
    // DeleteInProgress is set around the grid's own DeleteRow, and the two queued Yes answers go
    // to the questions that the delete asks.
    f.view->DeleteInProgress = true;
    f.boxes.Answer(IDYES);
    f.boxes.Answer(IDYES);
    f.Grid().DeleteRow();
    f.view->DeleteInProgress = false;
    EXPECT_EQ(f.file.Count("Materials", "MaterialRef = 'DRS-813'"), 0);
    // The components go with the material, while the bill row stays.
    EXPECT_EQ(f.file.Count("Components"), 0);
    EXPECT_EQ(f.file.Count("MaterialBillList", "Materials = 'DRS-813'"), 1);
    // For a linked material, the plain confirmation used for unlinked rows is never shown.
    for (const auto& box : f.boxes.Records())
        EXPECT_NE(box.text, QStringLiteral("Are You Sure ?"));
}

// Another copy adds a component of the material while this one's last
// question waits: a material the user was told nothing uses stays, with the
// component; a cascade the user agreed to takes the new component too.
TEST(MaterialsFormView, ADeleteReadsTheMaterialsLinksAgainUnderTheWriteLock)
{
    // Each case names the material to delete and the start of the last question asked, at which
    // the responder adds a component from outside. It also says whether the material ends up
    // deleted.
    struct Case
    {
        const char* material;
        const char* lastQuestion; // its start
        bool deleted;
    } cases[] = {{"GLU-1", "Are You Sure ?", false}, {"DRS-813", "ARE YOU ABSOLUTELY SURE ??", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        MaterialsForm f;
        // GLU-1 has no bill rows and no components, so its delete starts on the plain path.
        f.file.AddRow("Materials", {"GLU-1", "Acme", "Glue", "0", "0", "0", "0", "0", "12"});
        ASSERT_TRUE(f.Open());
        f.GoTo(c.material);
        // The responder answers OK to the notice about the cursor row and Yes to every other box.
        // When the last question shows, it inserts the new component straight into the file.
        f.boxes.SetResponder([&](const MessageBoxRecord& box) {
            if (box.text.startsWith(c.lastQuestion))
                f.file.AddRow("Components", {"P-NEW", c.material, "Acme", "12"});
            return box.text.startsWith("The record with the cursor") ? IDOK : IDYES;
        });
        f.view->onMessage(ID_DELETE_RECORD, 0, 0);
        f.boxes.SetResponder(nullptr);
        const std::string material = std::string("MaterialRef = '") + c.material + "'";
        // GLU-1 stays together with the new component, and the user is told it is linked to
        // Components only. DRS-813's agreed cascade also deletes the component added after the
        // questions began.
        EXPECT_EQ(f.file.Count("Materials", material), c.deleted ? 0 : 1);
        EXPECT_EQ(f.file.Count("Components", material), c.deleted ? 0 : 1);
        if (!c.deleted) {
            EXPECT_EQ(f.boxes.Last().text.toStdString(),
                      "This is a linked record !!\nTables effected: Components only.");
        }
        // The bill rows are left as the form says they are.
        EXPECT_EQ(f.file.Count("MaterialBillList"), 3);
    }
}

TEST(MaterialsFormView, SearchSortAndPickASupplierForANewMaterialThenStoreItPriced)
{
    MaterialsForm f;
    f.file.AddRow("Supplier", {"Bolt & Nut", "Sipho"});
    f.file.AddRow("Materials", {"BLT-10", "Bolt & Nut", "Bolts M10", "2", "0", "0", "2", "50", "3"});
    ASSERT_TRUE(f.Open());
    CModalDialogHook dialogs;
    auto& suppliers = f.Suppliers();

    // Browsing: the one-row list shows the supplier of the current material and follows it.
    EXPECT_TRUE(f.view->OneColumnShown);
    ASSERT_NE(suppliers.OneColumnGrid, nullptr);
    EXPECT_FALSE(suppliers.OneColumnGrid->isHidden());
    EXPECT_TRUE(suppliers.ListGrid->isHidden());
    // Box 2 is Description, and descending order gives Door set, Cement, Bolts M10.
    dialogs.Push([](QDialog* d) {
        auto* dlg = static_cast<CSortOptionsDlg*>(d);
        dlg->ColumnBox(2)->click();
        dlg->DescendingBox()->click();
        dlg->accept();
    });
    // Yes answers the confirmation that the sort dialog's OK raises.
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_SORT_RECORDS, 0, 0);
    EXPECT_TRUE(f.view->SortActive);
    EXPECT_EQ(f.Refs(), (std::vector<std::string>{"DRS-813", "CEM-425", "BLT-10"}));
    f.view->onMessage(WM_NAVIGATE, NavigatorCommand::Last, IDC_MATERIALS_NAVIGATOR);
    // LastPos is the zero-based index of the last row, so 0 means a single supplier row.
    EXPECT_EQ(suppliers.OneColumnGrid->LastPos(), 0);
    EXPECT_EQ(suppliers.OneColumnGrid->GetFieldText(0, true), "Bolt & Nut");
    // The search narrows the grid to CEM-425, and the one-row grid follows to CEM-425's supplier.
    f.Search(dialogs, ID_SEARCH_RECORDS, 0, "CEM");
    EXPECT_EQ(f.Refs(), std::vector<std::string>{"CEM-425"});
    EXPECT_EQ(suppliers.OneColumnGrid->GetFieldText(0, true), "Acme");
    f.view->ResetSearch();
    // After ResetSearch all three materials are back, with last index 2.
    ASSERT_EQ(f.Grid().LastPos(), 2);

    // A new material: on its supplier column the full list shows, narrowed by its own search.
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Type(0, "BLT-12");
    // Leaving the key column moves focus to the supplier column, which swaps the one-row grid for
    // the full list of two suppliers.
    EXPECT_EQ(f.Grid().FocusAbsoluteColumn(), 1);
    EXPECT_FALSE(f.view->OneColumnShown);
    EXPECT_FALSE(suppliers.ListGrid->isHidden());
    EXPECT_EQ(suppliers.ListGrid->LastPos(), 1);
    // This command searches the pick list, not the materials grid, and "Bolt" leaves only Bolt &
    // Nut.
    f.Search(dialogs, ID_MATERIALS_PICK_SEARCH, 0, "Bolt");
    EXPECT_TRUE(suppliers.SearchActive);
    ASSERT_EQ(suppliers.ListGrid->LastPos(), 0);

    // The pick fills the supplier column, which the user cannot type into.
    CGridCell* picked = suppliers.ListGrid->Cell(0, 0);
    ASSERT_NE(picked, nullptr);
    QTest::mouseClick(picked, Qt::LeftButton);
    EXPECT_EQ(f.Grid().GetColumnText(1), "Bolt & Nut");
    EXPECT_FALSE(f.view->ColumnSettings.IsEditable(1));
    // PickedKey holds the picked supplier's key until the row is saved.
    EXPECT_EQ(suppliers.PickedKey, std::vector<std::string>{"Bolt & Nut"});

    f.Type(2, "Bolts M12");
    EXPECT_TRUE(f.view->OneColumnShown); // off the supplier column: the picked supplier alone
    EXPECT_EQ(suppliers.OneColumnGrid->GetFieldText(0, true), "Bolt & Nut");
    f.Type(3, "100");
    f.Type(4, "10");
    f.Type(5, "5");
    f.Type(7, "20");
    // The same pricing as for the edited material applies: 100 less 15% is 85, plus 20% is 102.
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_FALSE(f.Grid().IsEditing());
    EXPECT_EQ(f.file.Count("Materials", "MaterialRef = 'BLT-12' And Supplier = 'Bolt & Nut' And "
                                        "Description = 'Bolts M12' And NetPrice = 85 And UnitCost = 102"),
              1);
    // The row is saved: the picked key is forgotten and the list's own search is over.
    EXPECT_EQ(suppliers.PickedKey, std::vector<std::string>{""});
    EXPECT_FALSE(suppliers.SearchActive);
    EXPECT_TRUE(f.view->OneColumnShown);
}

TEST(MaterialsFormView, TheSupplierBelowFollowsEveryMoveAndIsLookedUpAgainOnceAnotherUserWrote)
{
    MaterialsForm f;
    f.file.AddRow("Supplier", {"Bolt & Nut", "Sipho"});
    f.file.AddRow("Materials", {"BLT-10", "Bolt & Nut", "Bolts M10", "2", "0", "0", "2", "50", "3"});
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.Refs(), (std::vector<std::string>{"CEM-425", "DRS-813", "BLT-10"}));
    f.Grid().GoToRecord(0);
    // The one-row supplier grid shown below the materials grid.
    CTableGrid* below = f.Suppliers().OneColumnGrid;
    ASSERT_NE(below, nullptr);
    // Gives "none" when the supplier lookup finds no row (LastPos below 0); otherwise it gives the
    // name and the contact.
    const auto shown = [&] {
        return below->LastPos() < 0 ? std::string("none")
                                    : below->GetFieldText(0, true) + " / " + below->GetFieldText(1, true);
    };
    // Each call opens its own connection to the same file, so the write comes from outside the
    // form's session.
    const auto other = [&](const char* sql) {
        CDaoDatabase db;
        db.Open(f.path);
        db.Execute(sql, dbFailOnError);
    };
    // Each step holds an optional write by the other user, the key sent to the grid, the material
    // expected under the cursor and the supplier line shown then.
    struct Step
    {
        const char* otherUserBefore;
        int key;
        const char* ref;
        const char* supplier;
    } steps[] = {
        // Back and forth over the rows of two suppliers, each shown before.
        {nullptr, GridKey::Down, "DRS-813", "Acme / Thandi"},
        {nullptr, GridKey::Down, "BLT-10", "Bolt & Nut / Sipho"},
        {nullptr, GridKey::Up, "DRS-813", "Acme / Thandi"},
        {nullptr, GridKey::Down, "BLT-10", "Bolt & Nut / Sipho"},
        {nullptr, GridKey::Up, "DRS-813", "Acme / Thandi"},
        // What another user writes shows at the next move.
        {"UPDATE Supplier SET ContactName = 'Lwazi' WHERE SupplName = 'Bolt & Nut'", GridKey::Down, "BLT-10",
         "Bolt & Nut / Lwazi"},
        {"UPDATE Supplier SET SupplName = 'Bolt and Nut' WHERE SupplName = 'Bolt & Nut'", GridKey::Up,
         "DRS-813", "Acme / Thandi"},
        {nullptr, GridKey::Down, "BLT-10", "none"},
        {"DELETE FROM Supplier WHERE SupplName = 'Acme'", GridKey::Up, "DRS-813", "none"},
    };
    // After the rename, BLT-10 still holds 'Bolt & Nut', so its lookup finds nothing. Once Acme is
    // deleted, DRS-813's lookup is empty too.
    for (const auto& s : steps) {
        if (s.otherUserBefore) other(s.otherUserBefore);
        // The key reaches the grid as a message, so the view handles the move as it would a key
        // press.
        SendMessage(f.view->Grid, WM_GRID_CELLKEY, s.key, 0);
        ASSERT_EQ(f.Grid().GetFieldText(0, true, false), s.ref);
        EXPECT_EQ(shown(), s.supplier) << s.ref << (s.otherUserBefore ? s.otherUserBefore : "");
    }
}

TEST(MaterialsFormView, ASupplierAnotherUserDeletedSinceThePickIsRefusedAndTheNewMaterialStaysForAnotherPick)
{
    MaterialsForm f;
    f.file.AddRow("Supplier", {"Nuts Ltd", "Pieter"});
    ASSERT_TRUE(f.Open());
    auto& suppliers = f.Suppliers();
    // Focuses the supplier column and notifies the view so that the full list shows. It then moves
    // the list to the supplier and notifies the list's own column, which makes the pick.
    const auto pick = [&](const std::string& supplier) {
        f.Grid().FocusColumn(1);
        f.view->OnGridColumnNotify(IDC_MATERIALS_GRID, 1);
        ASSERT_FALSE(f.view->OneColumnShown);
        GoToRow(*suppliers.ListGrid, supplier);
        f.view->OnGridColumnNotify(suppliers.Setup().listGridId, 0);
        ASSERT_EQ(f.Grid().GetColumnText(1), supplier);
    };
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Type(0, "NUT-12");
    pick("Nuts Ltd"); // a supplier of no materials, which its form lets go
    f.Type(2, "Nuts M12");
    {
        // A separate connection deletes the picked supplier between the pick and the save.
        CDaoDatabase other;
        other.Open(f.path);
        other.Execute("DELETE FROM Supplier WHERE SupplName = 'Nuts Ltd'", dbFailOnError);
    }
    f.boxes.Clear();
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // The save is refused with this message, and nothing reaches Materials.
    EXPECT_NE(f.boxes.Last().text.toStdString().find("The Supplier of this record has been deleted\nby "
                                                     "another user !!\nThe record cannot be saved !!"),
              std::string::npos)
        << f.boxes.Last().text.toStdString();
    EXPECT_EQ(f.file.Count("Materials", "MaterialRef = 'NUT-12'"), 0);
    // Posted events run first, so the add mode is checked after anything queued by the refusal.
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Grid().FocusColumn(1);
    f.view->OnGridColumnNotify(IDC_MATERIALS_GRID, 1);
    // The list is read again and now holds only Acme. The description typed before the refusal is
    // kept and saved with the new pick.
    EXPECT_EQ(ColumnTextsInPlace(*suppliers.ListGrid, 0), std::vector<std::string>{"Acme"});
    pick("Acme");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    EXPECT_FALSE(f.Grid().IsEditing());
    EXPECT_EQ(f.file.Count("Materials",
                           "MaterialRef = 'NUT-12' And Supplier = 'Acme' And Description = 'Nuts M12'"),
              1);
}

TEST(MaterialsFormView, ANewMaterialLeavesTheBillRowsLeftWithItsKeyAsTheyAre)
{
    MaterialsForm f;
    // A row of a material deleted before, whose key the new one takes again.
    f.file.AddRow("MaterialBillList", {"NULL", "BLT-12", "Acme", "Old bolts", "P1001", "2.5"});
    ASSERT_TRUE(f.Open());
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    // SetColumnText fills the columns without typing into cells.
    f.Grid().SetColumnText("BLT-12", 0);
    f.Grid().SetColumnText("Acme", 1);
    f.Grid().SetColumnText("Bolts M12", 2);
    f.Grid().SetColumnText("3", 8);
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    ASSERT_EQ(f.file.Count("Materials", "MaterialRef = 'BLT-12' And Description = 'Bolts M12'"), 1);
    // Adding a material does not push its values into existing bill rows with the same key, unlike
    // the save of an edit.
    EXPECT_EQ(f.file.Count("MaterialBillList", "Materials = 'BLT-12' And Description = 'Old bolts' And "
                                               "UnitCost = 2.5"),
              1);
}

TEST(MaterialsFormView, AnEmptySupplierListRefusesThePickAndKeepsTheRowBeingAdded)
{
    MaterialsForm f;
    ASSERT_TRUE(f.Open());
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    // Another user empties the Supplier table before the list is shown.
    f.file.Db().Execute("DELETE FROM Supplier");
    f.Type(0, "NEW-2");
    auto& suppliers = f.Suppliers();
    ASSERT_FALSE(f.view->OneColumnShown);
    // The list shown for the supplier column is empty, so its last index is -1.
    EXPECT_EQ(suppliers.ListGrid->LastPos(), -1);
    // A key in the empty list asks for a pick.
    f.view->onMessage(WM_GRID_COLUMNNOTIFY, IDC_MATERIALS_SUPPLIER_LIST, 0);
    ASSERT_GE(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text,
              QStringLiteral("No Suppliers available for selection !!\n\n OPERATION CANCELLED !!\n\n"));
    EXPECT_EQ(f.boxes.Last().caption, QStringLiteral("WARNING"));
    // The refused pick leaves the grid in add mode with the typed key.
    EXPECT_TRUE(f.Grid().InAddMode());
    EXPECT_EQ(f.Grid().GetColumnText(0), "NEW-2");
    f.Type(2, "Kept");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // The row still saves, with no supplier picked.
    EXPECT_EQ(f.file.Count("Materials", "MaterialRef = 'NEW-2' And Description = 'Kept'"), 1);
}

TEST(MaterialsFormView, TheFirstMaterialOfAnEmptyTableIsPricedFromItsAddRow)
{
    MaterialsForm f;
    f.file.Db().Execute("DELETE FROM Materials");
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.Grid().LastPos(), -1);
    // An empty table may open straight into add mode, so Add is sent only if it did not.
    if (!f.Grid().InAddMode()) f.view->onMessage(ID_ADD_RECORD, 0, 0);
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Type(0, "FIRST");
    f.Type(2, "Sand");
    f.Type(3, "10");
    f.Type(4, "0");
    f.Type(5, "0");
    f.Type(7, "23.456");
    f.boxes.Answer(IDYES);
    f.view->onMessage(ID_CANCEL_EDITS, 0, 0);
    // With no discounts the net price stays 10, and 10 × 1.23456 is 12.3456, of which the stored
    // UnitCost is expected as 12.34.
    EXPECT_EQ(f.file.Count("Materials", "MaterialRef = 'FIRST' And NetPrice = 10 And UnitCost = 12.34"), 1);
}
