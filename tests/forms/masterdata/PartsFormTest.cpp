/*
 * Drives the Components form through its commands, grid cells and pick lists on a copy of the
 * sample database, and checks what its saves and deletes write. A PartsForm opens the form through
 * the main frame. Helpers such as GoTo, Type, StepOnto, Pick and Save stand in for the user's
 * steps, and Value, Cost and BillCosts read the database back. Saving or deleting a component
 * rolls its material's cost up into Materials and into the MaterialBillList rows of that material.
 * The tests follow that roll-up through several cases: moved components, part codes shared by
 * several rows, refused writes, other users' changes, and block deletes.
 */
#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/Settings.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/DependentView.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/SearchOptionsDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/framework/TwoStateButton.h"
#include "forms/masterdata/PartsDoc.h"
#include "forms/masterdata/PartsView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FormFixture.h"
#include "support/NoticeFrame.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE has to be used at global scope. It
// loads the help pages that CHelpWindow::PageFor looks up.
static void LoadHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace {

// Column positions of the sample's Components table in the form.
enum Col : int
{
    // Each following name is one more than the last, so Markup is 11. The order has to match the
    // form's columns.
    PartRef = 0,
    MaterialRef,
    MatSupplier,
    Supplier,
    Description,
    NumItems,
    UnitCost,
    ListPrice,
    Discount,
    SettlmDiscnt,
    NetPrice,
    Markup,
};

// The Components form on a copy of the sample database, in a main frame of its own.
struct PartsForm : FormFixture<NoticeFrame>
{
    // Both pointers are set by Open and stay null until the form opens through OnParts.
    CPartsView* view = nullptr;
    CPartsDoc* doc = nullptr;

    // The optional SQL runs on the copied file before the database is opened, so the form loads
    // the prepared rows.
    explicit PartsForm(const char* prepare = nullptr)
    {
        CopySample();
        if (prepare) Sql(prepare);
        UseDefaultDependencySelections();
        OpenDatabase(SampleTitle);
        ShowFrameOnTables(700);
        AddForm<CPartsDoc, CPartsView>(DocTemplateId::Parts, TemplateIndex::Parts);
    }

    void Sql(const char* sql) { RunRawSql(path, sql); }

    // Opens the form the user's way, through the main frame's command. It succeeds only when the
    // view also has a grid.
    bool Open() { return OpenThrough(&CMainFrame::OnParts, doc, view) && view->Grid; }

    CTableGrid& Grid() { return *view->Grid; }
    // Steps through every grid position until part and material both match. If neither matches,
    // the test fails and the grid stays on the last row.
    void GoTo(const std::string& part, const std::string& material)
    {
        for (long p = 0; p <= Grid().LastPos(); ++p) {
            Grid().GoToRecord(p);
            if (Grid().GetFieldText(PartRef, true, false) == part &&
                Grid().GetFieldText(MaterialRef, true, false) == material)
                return;
        }
        ADD_FAILURE() << part << " of " << material << " not found";
    }
    void Command(UINT id) { view->onMessage(id, 0, 0); }
    // Pick lists are indexed by the view's list constants, such as CPartsView::MaterialsList.
    CPickList& List(int list) { return view->PickLists[size_t(list)]; }
    // Types into a cell as the user does and moves on.
    void Type(int column, const char* text)
    {
        Grid().FocusColumn(column);
        // A column out of view is reached the user's way, a step at a time.
        for (int steps = 0; Grid().FocusAbsoluteColumn() < column && steps < 16; ++steps)
            Grid().onMessage(WM_GRID_CELLKEY, GridKey::Right, 0);
        CGridCell* cell = Grid().Cell(Grid().FocusRow(), column - Grid().FirstColumn());
        ASSERT_NE(cell, nullptr) << column;
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
        // Off the last column the grid would go on to the next row.
        if (column + 1 >= Grid().ColumnCount()) return;
        QTest::keyClick(cell, Qt::Key_Right);
        QTest::keyClick(cell, Qt::Key_Right);
    }
    // The user steps onto a column of the row being edited.
    void StepOnto(int column)
    {
        Grid().FocusColumn(column);
        // The column notice is what makes the form react to the new column, for example by showing
        // that column's pick list.
        view->onMessage(WM_GRID_COLUMNNOTIFY, IDC_PARTS_GRID, column);
    }
    // A click on the list's row whose first column holds the text.
    void Pick(int list, const std::string& first)
    {
        CTableGrid& grid = *List(list).ListGrid;
        // Scans each position and the visible rows' first-column cells, so a row counts as found
        // only when it is on screen. The click is what makes the pick.
        for (long p = 0; p <= grid.LastPos(); ++p) {
            grid.GoToRecord(p);
            for (int row = 0; row < grid.VisibleRows(); ++row) {
                CGridCell* cell = grid.Cell(row, 0);
                if (!cell || cell->text().toStdString() != first) continue;
                QTest::mouseClick(cell, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << first << " not in the list";
    }
    // One search through the dialog the command opens: a criterion for one slot.
    void Search(unsigned command, int slot, const char* text)
    {
        // The dialog handler is queued before the command, so it runs when the command opens the
        // search dialog. It types into the chosen slot and accepts.
        dialogs.Push([slot, text](QDialog* d) {
            auto* dlg = static_cast<CSearchOptionsDlg*>(d);
            dlg->Field(slot)->setFocus();
            QTest::keyClicks(dlg->Field(slot), text);
            dlg->accept();
        });
        view->onMessage(command, 0, 0);
    }
    std::vector<std::string> Column(int c) { return ColumnTexts(Grid(), c); }
    // Types the cells of the row being added or edited and saves it.
    void Save(const std::map<int, std::string>& cells)
    {
        // Cells are filled in column order. The queued Yes answers Cancel Edits' save question, so
        // the row is written rather than dropped.
        for (const auto& [c, text] : cells)
            Grid().SetColumnText(text, c);
        boxes.Answer(IDYES);
        Command(ID_CANCEL_EDITS);
    }
    void Delete(const std::string& part, const std::string& material)
    {
        GoTo(part, material);
        // The answers are queued in the order the delete asks its two questions.
        boxes.Answer(IDOK);  // the row with the cursor
        boxes.Answer(IDYES); // are you sure
        Command(ID_DELETE_RECORD);
    }

    std::string Value(const std::string& sql)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenSnapshot, sql);
        // Gives "none" when the query returns no row, so a missing row shows up in a comparison
        // instead of as an empty string.
        return rs.IsEOF() ? std::string("none") : VariantToText(rs.GetFieldValue(0));
    }
    // Money as the program writes it.
    std::string Amount(const std::string& sql) { return FormatAmount(ParseAmount(Value(sql))); }
    std::string Cost(const std::string& material)
    {
        return Amount("SELECT UnitCost FROM Materials WHERE MaterialRef = '" + material + "'");
    }
    std::vector<std::string> BillCosts(const std::string& material)
    {
        std::vector<std::string> costs;
        CDaoRecordset rs(app.Database.get());
        // Returns one cost for each bill row of the material, in the order the snapshot returns
        // them.
        rs.Open(dbOpenSnapshot, "SELECT UnitCost FROM MaterialBillList WHERE Materials = '" + material + "'");
        for (; !rs.IsEOF(); rs.MoveNext())
            costs.push_back(FormatAmount(ParseAmount(VariantToText(rs.GetFieldValue(0)))));
        return costs;
    }
    std::string AllTexts() const
    {
        std::string all;
        // Joins every message shown so far with " | ", for failure output and substring checks.
        for (const auto& t : Texts())
            all += t + " | ";
        return all;
    }
};

// A material of its own, used by one bill row, made of component A (2 x 10.00).
const char* const KitMaterial =
    "INSERT INTO Materials (MaterialRef, Supplier, Description, Unit, ListPrice, Discount, SettlmDiscnt, "
    "NetPrice, Markup, UnitCost, StockOnHand, StockOnOrder, PriceDate, Picture, TableID) "
    "VALUES ('KIT-1', 'Acme Building Supplies', 'Kit', 'each', 50, 0, 0, 50, 20, 60, "
    "0, 0, 0, NULL, 12);"
    "INSERT INTO MaterialBillList VALUES (100, 'KIT-1', 'Acme Building Supplies', 'Kit', 'each', 'P1002', 3, "
    "60, 17);"
    "INSERT INTO Components (PartRef, MaterialRef, MatSupplier, Supplier, Description, NumItems, UnitCost, "
    "ListPrice, Discount, SettlmDiscnt, NetPrice, Markup, TableID) "
    "VALUES ('P-A', 'KIT-1', 'Acme Building Supplies', 'Acme Building Supplies', "
    "'Part A', 2, 10, 0, 0, 0, 0, 0, 13);";

} // namespace

// Checks what opening sets up. The padded table names and the pick list columns come first.
// LinkMap.At(column, link) gives the linked table's column: MaterialRef matches Materials column
// 0, MatSupplier Materials column 1, and the bill list's columns 1 and 2. LastPos 11 means 12
// components are shown.
TEST(PartsForm, OpensFromItsCommandWithItsTablesLinksAndLayout)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    EXPECT_EQ(f.app.FormOpen[FormIndex::Parts], 1);
    EXPECT_EQ(f.doc->GetTitle(), "Components Form");
    EXPECT_EQ(f.doc->TableNames[0], " Components ");
    EXPECT_EQ(f.doc->TableNames[1], " Materials ");
    EXPECT_EQ(f.doc->TableNames[2], " MaterialBillList ");
    EXPECT_EQ(f.doc->TableNames[3], " Supplier ");
    EXPECT_EQ(f.doc->TableNames[4], " Materials ");
    EXPECT_EQ(f.doc->MaterialsPick.columns.names,
              (std::vector<std::string>{"MaterialRef", "Supplier", "Description", "Unit", "UnitCost"}));
    EXPECT_EQ(f.doc->SupplierPick.columns.names.front(), "SupplName");
    EXPECT_EQ(f.doc->LinkMap.At(MaterialRef, CPartsDoc::MaterialsLink), 0);
    EXPECT_EQ(f.doc->LinkMap.At(MatSupplier, CPartsDoc::MaterialsLink), 1);
    EXPECT_EQ(f.doc->LinkMap.At(Supplier, CPartsDoc::SupplierLink), 0);
    EXPECT_EQ(f.doc->LinkMap.At(MaterialRef, CPartsDoc::BillListLink), 1);
    EXPECT_EQ(f.doc->LinkMap.At(MatSupplier, CPartsDoc::BillListLink), 2);
    // With no criterion the built query reads the whole table.
    EXPECT_EQ(f.doc->BuildTableSql(TableKind::RollUpMaterialBillList, "", false),
              "SELECT * FROM [MaterialBillList] ");
    EXPECT_EQ(f.doc->BuildTableSql(TableKind::RollUpMaterials, "", false), "SELECT * FROM [Materials] ");
    EXPECT_EQ(f.Grid().LastPos(), 11);
    EXPECT_EQ(f.view->Layout().gridId, 32799);
    EXPECT_EQ(f.view->AddButton->geometry().topLeft(), QPoint(100, 8));
    EXPECT_EQ(f.view->PrintButton->geometry().topLeft(), QPoint(501, 36));
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(MatSupplier), 70);
    EXPECT_EQ(f.view->ColumnSettings.ColumnWidth(Description), 180);
    LoadHelpPages();
    EXPECT_TRUE(CHelpWindow::PageFor(CPartsView::HelpContext).endsWith(QStringLiteral("98421.html")));
}

// KIT-1 starts with P-A at 2 x 10.00. Adding P-B at 1 x 5.00 rolls its cost to 2 x 10 + 1 x 5 =
// 25.00, and its list and net prices to 0.00.
TEST(PartsForm, SavingAndDeletingComponentsRollTheCostUpIntoTheMaterialAndItsBillRows)
{
    PartsForm f(KitMaterial);
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    f.Command(ID_ADD_RECORD);
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Save({{PartRef, "P-B"},
            {MaterialRef, "KIT-1"},
            {MatSupplier, "Acme Building Supplies"},
            {Supplier, "Acme Building Supplies"},
            {Description, "Part B"},
            {NumItems, "1"},
            {UnitCost, "5.00"}});
    EXPECT_FALSE(f.Grid().IsEditing());
    EXPECT_EQ(f.Cost("KIT-1"), "25.00");
    EXPECT_EQ(f.Amount("SELECT ListPrice FROM Materials WHERE MaterialRef = 'KIT-1'"), "0.00");
    EXPECT_EQ(f.Amount("SELECT NetPrice FROM Materials WHERE MaterialRef = 'KIT-1'"), "0.00");
    EXPECT_EQ(f.BillCosts("KIT-1"), (std::vector<std::string>{"25.00"}));

    // A negative quantity adds nothing.
    f.Command(ID_ADD_RECORD);
    // P-C at -3 x 7.00 leaves the cost at 25.00.
    f.Save({{PartRef, "P-C"},
            {MaterialRef, "KIT-1"},
            {MatSupplier, "Acme Building Supplies"},
            {NumItems, "-3"},
            {UnitCost, "7.00"}});
    EXPECT_EQ(f.Cost("KIT-1"), "25.00");

    // Deleting P-A leaves 5.00, and deleting P-B leaves 0.00. The one bill row of KIT-1 follows
    // each step.
    f.Delete("P-A", "KIT-1");
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-A'"), 0);
    EXPECT_EQ(f.Cost("KIT-1"), "5.00");
    EXPECT_EQ(f.BillCosts("KIT-1"), (std::vector<std::string>{"5.00"}));
    f.Delete("P-B", "KIT-1");
    EXPECT_EQ(f.Cost("KIT-1"), "0.00");
    EXPECT_EQ(f.BillCosts("KIT-1"), (std::vector<std::string>{"0.00"}));
    // Other materials are left alone.
    EXPECT_EQ(f.Cost("DRS-813"), "1338.00");
}

TEST(PartsForm, MovingAComponentRollsUpBothMaterials)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    // To a material with components of its own, and to one without any.
    struct Case
    {
        const char* part;
        const char* from;
        const char* to;
        const char* toSupplier;
        const char* fromCost;
        const char* toCost;
    } cases[] = {
        {"P-DOOR813", "DRS-813", "GTE-3000", "Metro Steel Traders", "666.00", "3165.60"},
        {"P-ANG50", "GTE-3000", "DOR-813", "Coastal Timber Merchants", "1344.00", "1821.60"},
    };
    // Each case moves a component to another material and saves. The old material's cost must drop
    // and the new one's rise, and the old material's first bill row must carry its new cost.
    for (const auto& c : cases) {
        f.GoTo(c.part, c.from);
        f.Command(ID_EDIT_RECORD);
        ASSERT_TRUE(f.Grid().InEditMode());
        f.Save({{MaterialRef, c.to}, {MatSupplier, c.toSupplier}});
        EXPECT_FALSE(f.Grid().IsEditing()) << f.AllTexts();
        EXPECT_EQ(f.Cost(c.from), c.fromCost) << c.part;
        EXPECT_EQ(f.Cost(c.to), c.toCost) << c.part;
        const auto billCosts = f.BillCosts(c.from);
        ASSERT_FALSE(billCosts.empty()) << c.part;
        EXPECT_EQ(billCosts.front(), c.fromCost) << c.part;
    }
}

TEST(PartsForm, AnEditedCodeFillsFromItsRowsAndSpreadsToThemCountingTheEditedRowAsWritten)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    // A new money value of P-FIXPACK (priced from its list price) reaches its
    // two other rows and their materials.
    f.GoTo("P-FIXPACK", "DRS-813");
    f.Command(ID_EDIT_RECORD);
    f.Save({{ListPrice, "104.00"}});
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-FIXPACK' AND UnitCost = 130"), 3);
    EXPECT_EQ(f.Cost("DRS-813"), "1348.00");
    EXPECT_EQ(f.Cost("GTE-3000"), "2513.60");
    EXPECT_EQ(f.Cost("BTH-KIT"), "1084.40");
    EXPECT_EQ(f.BillCosts("DRS-813"), (std::vector<std::string>{"1348.00", "1348.00"}));
    // Description and supplier of the other rows stay as they were.
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-FIXPACK' AND Description = 'Fixings pack'"), 3);

    // P-DOOR813 of DRS-813 becomes a P-FIXPACK of DBB-12: it takes the code's
    // values, and DRS-813, rolled up again for its own P-FIXPACK, no longer
    // counts the row that left it.
    f.GoTo("P-DOOR813", "DRS-813");
    f.Command(ID_EDIT_RECORD);
    f.Grid().SetColumnText("P-FIXPACK", PartRef);
    // The column notice makes the form fill the row from the code's other rows. The test then
    // types over the description to show that the saved row keeps the code's value.
    f.view->onMessage(WM_GRID_COLUMNNOTIFY, IDC_PARTS_GRID, Description); // the user moves on
    EXPECT_EQ(f.Grid().GetColumnText(Description), "Fixings pack");
    f.Save({{Description, "typed over"}, {MaterialRef, "DBB-12"}, {MatSupplier, "Brightline Electrical"}});
    EXPECT_FALSE(f.Grid().IsEditing()) << f.AllTexts();
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-FIXPACK' AND MaterialRef = 'DBB-12' AND "
                                    "Description = 'Fixings pack' AND UnitCost = 130"),
              1);
    // DRS-813 loses the moved door and is rolled up again with its own P-FIXPACK.
    EXPECT_EQ(f.Cost("DRS-813"), "676.00");
    EXPECT_EQ(f.Cost("DBB-12"), "2318.80");
    EXPECT_EQ(f.Cost("GTE-3000"), "2513.60");

    // A code no other row has fills nothing: the row is saved as typed.
    f.Command(ID_ADD_RECORD);
    // P-NEW has no other rows, so DBB-12 simply gains 1 x 1.20: 2318.80 + 1.20 = 2320.00.
    f.Save({{PartRef, "P-NEW"}, {MaterialRef, "DBB-12"}, {MatSupplier, "Brightline Electrical"},
            {Description, "New part"}, {NumItems, "1"}, {UnitCost, "1.20"}});
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-NEW' AND Description = 'New part'"), 1);
    EXPECT_EQ(f.Cost("DBB-12"), "2320.00");
}

TEST(PartsForm, ASaveTheDatabaseRefusesTakesEveryRollUpBackAndTellsTheOpenFormsAgain)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    // Marking both forms as open makes the Components form send their refresh notices. They are
    // cleared again at the end of the test.
    f.app.FormOpen[FormIndex::Materials] = 1;
    f.app.FormOpen[FormIndex::BillofQty] = 1;
    // Each notice records the two costs as they stand in the database at that moment.
    f.frame->onNotice = [&] { return f.Cost("DRS-813") + "/" + f.Cost("GTE-3000"); };
    // P-FIXPACK of GTE-3000 exists already: the moved row's write is refused.
    f.GoTo("P-FIXPACK", "DRS-813");
    f.Command(ID_EDIT_RECORD);
    // Both costs stay as they were: DRS-813 at 1338.00 and GTE-3000 at 2493.60.
    f.Save({{MaterialRef, "GTE-3000"}, {MatSupplier, "Metro Steel Traders"}});
    EXPECT_EQ(f.Cost("DRS-813"), "1338.00");
    EXPECT_EQ(f.Cost("GTE-3000"), "2493.60");
    EXPECT_EQ(f.BillCosts("DRS-813"), (std::vector<std::string>{"1338.00", "1338.00"}));
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-FIXPACK' AND MaterialRef = 'DRS-813'"), 1);
    // The open forms were told while the roll-ups stood (the moved row's new
    // and old material, then the code's other rows, which take its priced
    // cost), and once more each after they were taken back.
    ASSERT_EQ(f.frame->notices.size(), 10u) << f.AllTexts();
    for (const auto& n : f.frame->notices) {
        EXPECT_EQ(n.sender, WPARAM(FormTemplateId::Parts));
        // Only the Bill of Quantities notice carries lParam 1.
        EXPECT_EQ(n.lParam, n.msg == WM_REFRESH_BILLOFQTY ? 1 : 0);
    }
    // Notice 1 saw GTE-3000 with the moved row's 120 added (2493.60 + 120). Notice 3 saw DRS-813
    // without it (1338 - 120). The last two saw both restored, one for each form.
    EXPECT_EQ(f.frame->readAtNotice[1], "1338.00/2613.60");
    EXPECT_EQ(f.frame->readAtNotice[3], "1218.00/2613.60");
    EXPECT_EQ(f.frame->readAtNotice[8], "1338.00/2493.60");
    EXPECT_EQ(f.frame->readAtNotice[9], "1338.00/2493.60");
    EXPECT_NE(f.frame->notices[8].msg, f.frame->notices[9].msg);

    // The refused row stays in the grid for the user; dropped, a delete that
    // fails is taken back the same way.
    EXPECT_TRUE(f.Grid().InEditMode());
    // Answering No drops the refused edit, so the grid leaves edit mode before the delete test.
    f.boxes.Answer(IDNO);
    f.Command(ID_CANCEL_EDITS);
    ASSERT_FALSE(f.Grid().IsEditing());
    f.frame->notices.clear();
    f.frame->readAtNotice.clear();
    // The trigger makes every delete from Components fail, so the delete's roll-up has to be taken
    // back.
    f.Sql("CREATE TRIGGER NoDelete BEFORE DELETE ON Components BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    f.Delete("P-FRM813", "DRS-813");
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-FRM813'"), 1);
    EXPECT_EQ(f.Cost("DRS-813"), "1338.00");
    ASSERT_EQ(f.frame->notices.size(), 4u) << f.AllTexts();
    // Notice 1 saw DRS-813 without P-FRM813's 546 (1338 - 546 = 792). The last notice saw it
    // restored.
    EXPECT_EQ(f.frame->readAtNotice[1], "792.00/2493.60");
    EXPECT_EQ(f.frame->readAtNotice.back(), "1338.00/2493.60");
    f.app.FormOpen[FormIndex::Materials] = 0;
    f.app.FormOpen[FormIndex::BillofQty] = 0;
}

TEST(PartsForm, TheRollUpReadsWhatAnotherUserSavedAndAnotherUsersDeleteStopsTheSave)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    // A second connection stands for another user writing the same file while the form has a row
    // in edit.
    CDaoDatabase other;
    other.Open(f.path);
    f.GoTo("P-DOOR813", "DRS-813");
    f.Command(ID_EDIT_RECORD);
    // Meanwhile another user prices the frame of the same door set.
    other.Execute("UPDATE Components SET UnitCost = 600 WHERE PartRef = 'P-FRM813'");
    // The save reads P-FRM813's cost from the database, not from the grid, so the other user's 600
    // counts in DRS-813's cost.
    f.Save({{NumItems, "2"}});
    EXPECT_EQ(f.Cost("DRS-813"), "2064.00"); // 2 x 672 + 600 + 120

    // The other user deletes the row being edited: the save is refused whole.
    f.GoTo("P-FIXPACK", "DRS-813");
    f.Command(ID_EDIT_RECORD);
    other.Execute("DELETE FROM Components WHERE PartRef = 'P-FIXPACK' AND MaterialRef = 'DRS-813'");
    f.boxes.Clear();
    // The edited row no longer exists in the database, so the whole save is refused and DRS-813
    // keeps 2064.00.
    f.Save({{UnitCost, "200.00"}});
    EXPECT_EQ(f.Cost("DRS-813"), "2064.00");
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-FIXPACK' AND UnitCost = 200"), 0);
    EXPECT_NE(f.AllTexts().find("deleted"), std::string::npos) << f.AllTexts();
    other.Close();
}

TEST(PartsForm,
     AComponentUnderAMaterialAnotherUserDeletedSinceThePickIsRefusedWithNothingRolledUpAndTheEditStays)
{
    const char* const gone =
        "The Material of this record has been deleted\nby another user !!\nThe record cannot be saved !!";
    struct Case
    {
        const char* what;
        // Each case picks a material, and another connection then deletes it before the save.
        bool add; // a new component P-B, else P-DOOR813 of DRS-813 given another material
        const char* picked;
        const char* otherCopy; // what the other copy deletes between the pick and the save
    } cases[] = {
        {"new component, the material and its components deleted", true, "KIT-1",
         "DELETE FROM Components WHERE MaterialRef = 'KIT-1'; DELETE FROM Materials WHERE MaterialRef = "
         "'KIT-1';"},
        {"new component, a material nothing named deleted", true, "RDG-CAP",
         "DELETE FROM Materials WHERE MaterialRef = 'RDG-CAP';"},
        {"component moved to a material nothing named, deleted", false, "RDG-CAP",
         "DELETE FROM Materials WHERE MaterialRef = 'RDG-CAP';"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PartsForm f(KitMaterial);
        ASSERT_TRUE(f.Open()) << f.AllTexts();
        if (c.add) {
            f.Command(ID_ADD_RECORD);
            ASSERT_TRUE(f.Grid().InAddMode());
            f.Type(PartRef, "P-B");
        } else {
            f.GoTo("P-DOOR813", "DRS-813");
            f.Command(ID_EDIT_RECORD);
            ASSERT_TRUE(f.Grid().InEditMode());
        }
        f.StepOnto(MaterialRef);
        f.Pick(CPartsView::MaterialsList, c.picked);
        ASSERT_EQ(f.Grid().GetColumnText(MaterialRef), c.picked);
        {
            CDaoDatabase other;
            other.Open(f.path);
            // The deletions are committed together in one transaction before the form saves.
            CDaoTransaction tx(other);
            // Splits the case's text at each ';' and skips the spaces after it. Each statement
            // therefore has to end in ';', and the loop stops at the end of the text.
            for (const char* sql = c.otherCopy; *sql;) {
                const char* end = std::strchr(sql, ';');
                other.Execute(std::string(sql, end), dbFailOnError);
                sql = end + 1;
                while (*sql == ' ')
                    ++sql;
            }
            tx.Commit();
        }
        const long components = f.Count("Components");
        f.boxes.Clear();
        // The save has to fail with the deleted-material message and write nothing: no new
        // component, and no row under the picked material.
        f.Save({{Description, "Part B"}, {NumItems, "1"}, {UnitCost, "5.00"}});
        EXPECT_NE(f.AllTexts().find(gone), std::string::npos) << f.AllTexts();
        EXPECT_EQ(f.Count("Components"), components);
        EXPECT_EQ(f.Count("Components", std::string("MaterialRef = '") + c.picked + "'"), 0);
        // Nothing was rolled up: the door set keeps its cost and its door, the
        // kit's bill row its cost.
        EXPECT_EQ(f.Cost("DRS-813"), "1338.00");
        EXPECT_EQ(
            f.Count("Components", "PartRef = 'P-DOOR813' AND MaterialRef = 'DRS-813' AND UnitCost = 672"), 1);
        EXPECT_EQ(f.BillCosts("KIT-1"), (std::vector<std::string>{"60.00"}));
        QCoreApplication::processEvents();
        // The edit stays for another pick; the list no longer offers the material.
        EXPECT_EQ(f.Grid().InAddMode(), c.add);
        EXPECT_EQ(f.Grid().InEditMode(), !c.add);
        // Stepping back onto MaterialRef reloads the list. Its row count must match the Materials
        // table, now without the deleted material.
        f.StepOnto(MaterialRef);
        const auto offered = ColumnTexts(*f.List(CPartsView::MaterialsList).ListGrid, 0);
        EXPECT_EQ(std::find(offered.begin(), offered.end(), c.picked), offered.end());
        EXPECT_EQ(long(offered.size()), f.Count("Materials"));
        // Picked again, a material that stands is saved with its roll-up.
        f.Pick(CPartsView::MaterialsList, "BTH-KIT");
        ASSERT_EQ(f.Grid().GetColumnText(MaterialRef), "BTH-KIT");
        // In the add case the new part adds 1 x 5.00 to BTH-KIT. In the edit case the door's 672
        // moves from DRS-813 to BTH-KIT: 1338 - 672 = 666.
        f.Save({{NumItems, "1"}, {UnitCost, "5.00"}});
        EXPECT_FALSE(f.Grid().IsEditing()) << f.AllTexts();
        EXPECT_EQ(f.Count("Components", "MaterialRef = 'BTH-KIT'"), 4);
        // The door keeps the cost of its part code.
        EXPECT_EQ(f.Cost("BTH-KIT"), c.add ? "1079.40" : "1746.40");
        // Without the door's 672, DRS-813 drops to 666.00 in the edit case and stays at 1338.00 in
        // the add case.
        EXPECT_EQ(f.Cost("DRS-813"), c.add ? "1338.00" : "666.00");
    }
}

TEST(PartsForm, SearchSortPickAndSaveANewComponentOfAMaterial)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    auto& materials = f.List(CPartsView::MaterialsList);
    auto& suppliers = f.List(CPartsView::SupplierList);
    // Browsing: the one-row list shows the material of the current component.
    EXPECT_TRUE(f.view->OneColumnShown);
    f.GoTo("P-ANG50", "GTE-3000");
    EXPECT_EQ(materials.OneColumnGrid->GetFieldText(0, true), "GTE-3000");
    // Last, First and Next leave the grid on position 1. After each step the one-row list shows
    // the current row's material.
    for (UINT command : {NavigatorCommand::Last, NavigatorCommand::First, NavigatorCommand::Next}) {
        f.view->onMessage(WM_NAVIGATE, command, IDC_PARTS_NAVIGATOR);
        EXPECT_EQ(materials.OneColumnGrid->GetFieldText(0, true), f.Grid().GetFieldText(MaterialRef, true, false));
    }
    EXPECT_EQ(f.Grid().CurrentPos(), 1);

    // The components of one material, in descending order of part code.
    f.Search(ID_SEARCH_RECORDS, MaterialRef, "DRS-813");
    EXPECT_TRUE(f.view->SearchActive);
    f.view->Criteria.sortSelected[PartRef] = true;
    f.view->Criteria.sortPrecedence[PartRef] = 1;
    f.view->Criteria.ascending = false;
    f.view->OrderSortColumns();
    ASSERT_TRUE(f.view->RequeryTable(1, false));
    EXPECT_EQ(f.Column(PartRef), (std::vector<std::string>{"P-FRM813", "P-FIXPACK", "P-DOOR813"}));
    // Clearing the search and the sort brings back all 12 rows.
    f.view->ResetSearch();
    f.view->ResetSort();
    ASSERT_EQ(f.Grid().LastPos(), 11);

    // A new part of the sliding gate: its material and supplier are picked.
    f.Command(ID_ADD_RECORD);
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Type(PartRef, "P-HINGE");
    f.StepOnto(MaterialRef);
    EXPECT_FALSE(f.view->OneColumnShown);
    EXPECT_FALSE(materials.ListGrid->isHidden());
    // While the list is shown, the MaterialRef column can be filled only by a pick.
    EXPECT_FALSE(f.view->ColumnSettings.IsEditable(MaterialRef));
    // The list's own search for GTE* leaves one row, and picking it fills both MaterialRef and
    // MatSupplier.
    f.Search(ID_PARTS_SEARCH_PICKLIST, 0, "GTE*");
    EXPECT_TRUE(materials.SearchActive);
    ASSERT_EQ(materials.ListGrid->LastPos(), 0);
    f.Pick(CPartsView::MaterialsList, "GTE-3000");
    EXPECT_EQ(f.Grid().GetColumnText(MaterialRef), "GTE-3000");
    EXPECT_EQ(f.Grid().GetColumnText(MatSupplier), "Metro Steel Traders");
    EXPECT_EQ(materials.PickedKey, (std::vector<std::string>{"GTE-3000", "Metro Steel Traders"}));
    f.StepOnto(Supplier);
    EXPECT_FALSE(suppliers.ListGrid->isHidden());
    EXPECT_TRUE(materials.ListGrid->isHidden());
    f.Pick(CPartsView::SupplierList, "Acme Building Supplies");
    EXPECT_EQ(f.Grid().GetColumnText(Supplier), "Acme Building Supplies");
    f.Type(Description, "Gate hinge");
    f.Type(NumItems, "3");
    // A list price of 40 with a markup of 25 gives a unit cost of 50, so GTE-3000 rises by 3 x 50:
    // 2493.60 + 150 = 2643.60.
    f.Type(ListPrice, "40");
    f.Type(Markup, "25");
    f.boxes.Answer(IDYES);
    f.Command(ID_CANCEL_EDITS);
    ASSERT_FALSE(f.Grid().IsEditing()) << f.AllTexts();
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-HINGE' AND MaterialRef = 'GTE-3000' AND "
                                    "MatSupplier = 'Metro Steel Traders' AND Supplier = 'Acme Building Supplies' "
                                    "AND NumItems = 3 AND UnitCost = 50"),
              1);
    EXPECT_EQ(f.Cost("GTE-3000"), "2643.60");
    EXPECT_EQ(f.BillCosts("GTE-3000"), (std::vector<std::string>{"2643.60"}));
    // Saved: the picked key is forgotten, the list's own search is over.
    EXPECT_EQ(materials.PickedKey, (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(materials.SearchActive);
    EXPECT_TRUE(f.view->OneColumnShown);
}

TEST(PartsForm, ItsSortSearchAndModeMessagesNameNoTable)
{
    // These texts, unlike the Materials form's, name no table.
    const std::string addMode = "Table in Add Mode !!\nCancel first before continuing !!";
    const std::string editMode = "Table in Edit Mode !!\nCancel first before continuing !!";
    struct Case
    {
        const char* prepare;
        UINT mode; // 0: none
        UINT command;
        std::string text;
    } cases[] = {
        {"DELETE FROM Components", 0, ID_SORT_RECORDS, "No records found to sort !!"},
        {"DELETE FROM Components", 0, ID_SEARCH_RECORDS, "No records found to search !!"},
        {nullptr, ID_ADD_RECORD, ID_SORT_RECORDS, addMode},
        {nullptr, ID_EDIT_RECORD, ID_SEARCH_RECORDS, editMode},
    };
    // Each case either empties the table or puts the grid in a mode, then runs a command. That
    // command has to show exactly one warning and open no dialog.
    for (const auto& c : cases) {
        PartsForm f(c.prepare);
        ASSERT_TRUE(f.Open()) << f.AllTexts();
        if (c.mode) f.Command(c.mode);
        f.boxes.Clear();
        f.Command(c.command);
        ASSERT_EQ(f.boxes.Count(), 1) << c.text;
        EXPECT_EQ(f.boxes.Last().text.toStdString(), c.text);
        EXPECT_EQ(f.boxes.Last().caption.toStdString(), "WARNING") << c.text;
        EXPECT_EQ(f.dialogs.Count(), 0) << c.text;
    }
}

TEST(PartsForm, AnEmptyListRefusesItsOwnPickAndKeepsTheRow)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    f.Command(ID_ADD_RECORD);
    f.Type(PartRef, "P-KEPT");
    // Another user empties the Supplier table; the Materials list still has rows.
    CDaoDatabase other;
    other.Open(f.path);
    // Another user empties the Supplier table before the list is first shown, so the list opens
    // with no rows (LastPos -1).
    other.Execute("DELETE FROM Supplier");
    other.Close();
    f.StepOnto(Supplier);
    auto& suppliers = f.List(CPartsView::SupplierList);
    ASSERT_EQ(suppliers.ListGrid->LastPos(), -1);
    f.boxes.Clear();
    // A pick notice from the empty Supplier list is refused with one message, and the row being
    // added keeps what was typed.
    f.view->onMessage(WM_GRID_COLUMNNOTIFY, IDC_PARTS_SUPPLIER_LIST, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, QStringLiteral("No Suppliers available for selection !!\n\n OPERATION CANCELLED !!\n\n"));
    EXPECT_TRUE(f.Grid().InAddMode());
    EXPECT_EQ(f.Grid().GetColumnText(PartRef), "P-KEPT");
    // The Materials list is not empty: its pick goes through.
    f.StepOnto(MaterialRef);
    f.boxes.Clear();
    f.Pick(CPartsView::MaterialsList, "DBB-12");
    EXPECT_EQ(f.boxes.Count(), 0) << f.AllTexts();
    EXPECT_EQ(f.Grid().GetColumnText(MaterialRef), "DBB-12");
    f.Type(Description, "Kept");
    f.boxes.Answer(IDYES);
    f.Command(ID_CANCEL_EDITS);
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-KEPT' AND MaterialRef = 'DBB-12' AND Description = 'Kept'"), 1);
}

TEST(PartsForm, TheMainFrameRefreshesItsMaterialsListAndOffersBothPickListsForSetup)
{
    PartsForm f;
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    // The frame records the active form as it updates the setup command.
    f.frame->UpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS);
    ASSERT_EQ(f.app.OpenViews[OpenViewIndex::Parts], f.view);
    // The Supplier parent comes first and the Materials parent second.
    const auto parents = f.view->DependencyParents();
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0].paddedName, " Supplier ");
    EXPECT_EQ(parents[1].paddedName, " Materials ");
    EXPECT_EQ(parents[1].selection, DependencySelectionIndex::Materials);
    // Materials columns 0 and 1 are never offered.
    EXPECT_EQ(parents[1].columns->front().name, "Description");
    EXPECT_EQ(parents[0].columns->front().name, "ContactName");

    // A cost changed on the Materials form reaches the list below the grid.
    f.GoTo("P-DOOR813", "DRS-813");
    CDaoDatabase other;
    other.Open(f.path);
    other.Execute("UPDATE Materials SET UnitCost = 1400 WHERE MaterialRef = 'DRS-813'");
    other.Close();
    // The refresh from the Materials form reloads the one-row list. Column 4 is UnitCost in the
    // Materials pick list's columns.
    f.frame->onMessage(WM_REFRESH_PARTS, FormTemplateId::Materials, 0);
    EXPECT_EQ(f.List(CPartsView::MaterialsList).OneColumnGrid->GetFieldText(4, true), "1400.00");
}

TEST(PartsForm, TheFirstComponentOfAnEmptyTableIsPricedAndCostsItsMaterialItsOwnCost)
{
    PartsForm f("DELETE FROM Components;");
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    ASSERT_EQ(f.Grid().LastPos(), -1);
    // A form opened on an empty table may already be in add mode, so the add command is used only
    // when it is not.
    if (!f.Grid().InAddMode()) f.Command(ID_ADD_RECORD);
    ASSERT_TRUE(f.Grid().InAddMode());
    f.Type(PartRef, "P-ONE");
    f.StepOnto(MaterialRef);
    f.Pick(CPartsView::MaterialsList, "DRS-813");
    f.Type(NumItems, "2");
    f.Type(ListPrice, "100");
    f.Type(Markup, "20");
    f.boxes.Answer(IDYES);
    f.Command(ID_CANCEL_EDITS);
    // A list price of 100 with a markup of 20 gives 120, and two of them make DRS-813's whole cost
    // 240.00.
    EXPECT_EQ(f.Count("Components", "PartRef = 'P-ONE' AND UnitCost = 120"), 1) << f.AllTexts();
    EXPECT_EQ(f.Cost("DRS-813"), "240.00");
}

TEST(PartsForm, BlockDeleteChecksTheMaterialsOfAllRowsShownAgainWhenItTakesTheWriteLock)
{
    // Two components of a material with no Materials row and no bill rows,
    // which the block delete may take; while "Are You Sure ?" waits another
    // copy of the program gives that material rows, or rows of another
    // material that shares one of its two key columns only.
    const char* const Orphans =
        "INSERT INTO Components (PartRef, MaterialRef, MatSupplier, Supplier, Description, NumItems, UnitCost, "
        "ListPrice, Discount, SettlmDiscnt, NetPrice, Markup, TableID) VALUES "
        "('P-ORPH1', 'ORPH-1', 'Acme Building Supplies', 'Acme Building Supplies', 'Part 1', 1, 10, 0, 0, 0, "
        "0, 0, 13), "
        "('P-ORPH2', 'ORPH-1', 'Acme Building Supplies', 'Acme Building Supplies', 'Part 2', 1, 10, 0, 0, 0, "
        "0, 0, 13);";
    // These are prefixes: each case adds its own VALUES.
    const std::string material =
        "INSERT INTO Materials (MaterialRef, Supplier, Description, Unit, ListPrice, Discount, SettlmDiscnt, "
        "NetPrice, Markup, UnitCost, StockOnHand, StockOnOrder, PriceDate, Picture, TableID) VALUES ";
    const std::string billRow = "INSERT INTO MaterialBillList VALUES ";
    struct Case
    {
        const char* what;
        std::string meanwhile; // empty: nothing
        bool deleted;
    } cases[] = {
        {"nothing", "", true},
        {"the material's Materials row",
         material + "('orph-1', 'ACME BUILDING SUPPLIES', 'Kit', 'each', 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 12)",
         false},
        {"a bill row of the material", billRow + "(100, 'ORPH-1', 'Acme Building Supplies', 'Kit', 'each', "
                                                 "'P1002', 3, 60, 17)",
         false},
        {"a Materials row of the reference from another supplier",
         material + "('ORPH-1', 'Coastal Timber', 'Kit', 'each', 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL, 12)", true},
        {"a bill row of another material from the supplier",
         billRow + "(100, 'ORPH-2', 'Acme Building Supplies', 'Kit', 'each', 'P1002', 3, 60, 17)", true},
    };
    // Each case narrows the grid to the two ORPH-1 rows and answers Yes to every question. The
    // responder writes the case's rows at "Are You Sure ?". A Materials or bill row matching both
    // ORPH-1 and Acme stops the delete, even in other letter case. A row matching only one of the
    // two does not.
    for (const auto& c : cases) {
        PartsForm f(Orphans);
        ASSERT_TRUE(f.Open()) << f.AllTexts();
        const long components = f.Count("Components");
        f.view->Criteria.criteria[MaterialRef] = "ORPH-1";
        ASSERT_TRUE(f.view->RequeryTable(1, false));
        ASSERT_EQ(f.Grid().LastPos(), 1) << c.what;
        f.boxes.SetResponder([&](const MessageBoxRecord& box) {
            if (box.text == "Are You Sure ?" && !c.meanwhile.empty()) f.Sql(c.meanwhile.c_str());
            return IDYES;
        });
        f.Command(ID_DELETE_RECORD);
        f.boxes.SetResponder(nullptr);
        ASSERT_GE(f.boxes.Count(), 2) << c.what;
        EXPECT_EQ(f.boxes.Records()[0].text, "Do yo wish to delete all the records displayed\nby the Search Engine ?")
            << c.what;
        EXPECT_EQ(f.Count("Components", "MaterialRef = 'ORPH-1'"), c.deleted ? 0 : 2) << c.what;
        EXPECT_EQ(f.Count("Components"), components - (c.deleted ? 2 : 0)) << c.what;
        EXPECT_EQ(f.boxes.Last().text == "Records could not be deleted !!", !c.deleted) << c.what;
    }

    // A shown row whose material has rows already: no block delete is offered.
    PartsForm f(Orphans);
    ASSERT_TRUE(f.Open()) << f.AllTexts();
    // The criterion also brings in BTH-KIT's rows. A material that already has rows means only the
    // row with the cursor is offered, and Cancel ends it.
    f.view->Criteria.criteria[MaterialRef] = "BTH-KIT~ORPH-1";
    ASSERT_TRUE(f.view->RequeryTable(1, false));
    ASSERT_GT(f.Grid().LastPos(), 1);
    f.boxes.Answer(IDCANCEL);
    f.Command(ID_DELETE_RECORD);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "The record with the cursor on will\nbe deleted !!");
}
