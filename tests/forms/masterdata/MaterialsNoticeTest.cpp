#include "app/core/CommandIds.h"
#include "app/core/MessageIds.h"
#include "app/core/ValueHelpers.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"
#include "support/FormFixture.h"
#include "support/NoticeFrame.h"

#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string Acme = "Acme Building Supplies";

// A column's place in a form's SELECT list ("SELECT [A], [B], ... ").
int SelectedColumn(const std::string& select, const std::string& name)
{
    int index = 0;
    for (std::size_t at = select.find('['); at != std::string::npos; at = select.find('[', at + 1), ++index)
        if (select.compare(at, name.size() + 2, "[" + name + "]") == 0) return index;
    ADD_FAILURE() << name << " in " << select;
    return -1;
}

// What another user reads of a column of Acme's row of a material.
std::string StoredMaterial(const std::string& path, const std::string& ref, const std::string& column)
{
    CDaoDatabase other;
    other.Open(path);
    CDaoRecordset rs(&other);
    rs.Open(dbOpenSnapshot, "SELECT " + column + " FROM Materials WHERE MaterialRef = '" + ref +
                                "' AND Supplier = '" + Acme + "'");
    return rs.IsEOF() ? std::string() : VariantToText(rs.GetFieldValue(0));
}

// The Bill of Quantities form on P1001 and the Materials form open together
// on a copy of the sample, in a main frame that records the forms' notices.
struct MaterialsWithBill : FormFixture<NoticeFrame>
{
    std::unique_ptr<CDocTemplate> materialsTemplate;
    CBillofQtyDoc* billDoc = nullptr;
    CBillofQtyView* bill = nullptr;
    CMaterialsView* materials = nullptr;

    MaterialsWithBill()
    {
        CopySample();
        OpenDatabase(SampleTitle);
        UseDefaultDependencySelections();
        ShowFrameOnTables(760);
        AddForm<CBillofQtyDoc, CBillofQtyView>(DocTemplateId::BillOfQty, TemplateIndex::BillofQty);
        materialsTemplate =
            MakeDocTemplate<CMaterialsDoc, CChildFrame, CMaterialsView>(DocTemplateId::Materials);
        app.DocTemplates[TemplateIndex::Materials] = materialsTemplate.get();
    }
    ~MaterialsWithBill() { materialsTemplate->CloseAllDocuments(); }

    bool Open()
    {
        if (!OpenThrough(&CMainFrame::OnBillofQty, billDoc, bill) || !bill->HasGrids()) return false;
        // The frame records the active form as it updates the setup command.
        frame->UpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS);
        frame->OnMaterials();
        QCoreApplication::processEvents();
        auto docs = materialsTemplate->GetDocuments();
        if (docs.empty()) return false;
        materials = dynamic_cast<CMaterialsView*>(docs.front()->GetFirstView());
        if (!materials || !materials->Grid) return false;
        frame->UpdateCommandUI(ID_SETUP_DEPENDENCY_DISPLAYS);
        return bill->ProjectsGrid->GetFieldText(0, true, false) == "P1001";
    }

    // A pending edit in the Bill of Quantities form: a new count for P1001's brick row.
    void EditBrickCount(const char* count)
    {
        bill->onMessage(BillofQtyId::EditRecord, 0, 0);
        CTableGrid& edit = *bill->EditGridOf(TableKind::MaterialBillList);
        ASSERT_TRUE(edit.InEditMode());
        GoToRow(edit, "BRK-CLY");
        ASSERT_EQ(edit.GetColumnText(0, false), "BRK-CLY");
        edit.FocusColumn(BrickCountColumn);
        CGridCell* cell = edit.Cell(edit.FocusRow(), edit.FocusVisibleColumn());
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, count);
    }
    static constexpr int BrickCountColumn = 5; // NumItems

    int MaterialsColumn(const std::string& name) const
    {
        for (int c = 0; c < materials->ColumnCount; ++c)
            if (materials->Criteria.columnNames[std::size_t(c)] == name) return c;
        ADD_FAILURE() << name;
        return -1;
    }
    // The user edits Acme's cement in the Materials form: a new list price,
    // which prices the row.
    void EditCementListPrice(const char* price)
    {
        CTableGrid& grid = *materials->Grid;
        for (long p = 0; p <= grid.LastPos(); ++p) {
            grid.GoToRecord(p);
            if (grid.GetFieldText(0, true, false) == "CEM-425" && grid.GetFieldText(1, true, false) == Acme)
                break;
        }
        ASSERT_EQ(grid.GetFieldText(0, true, false), "CEM-425");
        materials->onMessage(ID_EDIT_RECORD, 0, 0);
        ASSERT_TRUE(grid.InEditMode());
        const int column = MaterialsColumn("ListPrice");
        grid.FocusColumn(column);
        CGridCell* cell = grid.Cell(grid.FocusRow(), column - grid.FirstColumn());
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, price);
        QTest::keyClick(cell, Qt::Key_Right);
        QTest::keyClick(cell, Qt::Key_Right);
    }
    // The same, saved through Cancel Edits' question.
    void SaveCementListPrice(const char* price)
    {
        EditCementListPrice(price);
        boxes.Answer(IDYES); // save the edited material
        materials->onMessage(ID_CANCEL_EDITS, 0, 0);
    }
    // The price the Bill of Quantities form's Materials pick list shows for Acme's cement.
    double PickedCementCost()
    {
        CTableGrid& pick = *bill->PickGridOf(TableKind::MaterialBillList);
        GoToRow(pick, "CEM-425");
        return ParseAmount(pick.GetColumnText(SelectedColumn(billDoc->MaterialsSelect, "UnitCost"), false));
    }

    std::string BillCell(const std::string& where, const std::string& column)
    {
        CDaoRecordset rs(app.Database.get());
        rs.Open(dbOpenSnapshot,
                "SELECT " + column + " FROM MaterialBillList WHERE ProjNo = 'P1001' AND " + where);
        return rs.IsEOF() ? std::string() : VariantToText(rs.GetFieldValue(0));
    }
    bool AskedWithin(const std::string& part) const
    {
        for (const auto& text : Texts())
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST(MaterialsNotices, TheBillOfQuantitiesFormHearsOfASavedMaterialOnceItIsCommittedAndShowsItsNewPrice)
{
    MaterialsWithBill f;
    ASSERT_TRUE(f.Open());
    const std::string countBefore = f.BillCell("Materials = 'BRK-CLY'", "NumItems");
    f.EditBrickCount("25");
    // What the Bill of Quantities form's save would see of the material, read
    // by another user the moment the notice arrives.
    f.frame->onNotice = [&] { return StoredMaterial(f.path, "CEM-425", "UnitCost"); };

    f.boxes.Answer(IDYES); // the Bill of Quantities form saves its edit on the notice
    f.SaveCementListPrice("100");
    // 100 less 5 % and 2.5 %, plus the 20 % markup.
    EXPECT_EQ(StoredMaterial(f.path, "CEM-425", "UnitCost"), "111");
    EXPECT_TRUE(f.frame->notices.empty()) << "no notice inside the save";
    EXPECT_TRUE(f.bill->EditGridOf(TableKind::MaterialBillList)->InEditMode())
        << "the pending edit waits for the notice";
    EXPECT_EQ(f.BillCell("Materials = 'BRK-CLY'", "NumItems"), countBefore);

    QCoreApplication::processEvents();
    // The Materials form's notice, then the one of the Bill of Quantities
    // form's own save of its edit (its stock) back to the Materials form.
    ASSERT_EQ(f.frame->notices.size(), 2u);
    EXPECT_EQ(f.frame->notices[0].msg, unsigned(WM_REFRESH_BILLOFQTY));
    EXPECT_EQ(f.frame->notices[0].sender, WPARAM(FormTemplateId::Materials));
    EXPECT_EQ(f.frame->notices[0].lParam, 1) << "bill-list rows were rewritten";
    EXPECT_EQ(f.frame->notices[1].msg, unsigned(WM_REFRESH_MATERIALS));
    EXPECT_EQ(f.frame->notices[1].sender, WPARAM(FormTemplateId::BillOfQty));
    EXPECT_EQ(f.frame->readAtNotice[0], "111") << "committed before the notice";
    // The Materials form had finished its save: no remote-update warning reset it.
    EXPECT_FALSE(f.AskedWithin("Doing remote update"));
    EXPECT_FALSE(f.materials->Grid->IsEditing());

    // The edit the Bill of Quantities form had pending was saved on the notice, on its own.
    EXPECT_FALSE(f.bill->EditGridOf(TableKind::MaterialBillList)->IsEditing());
    EXPECT_EQ(f.BillCell("Materials = 'BRK-CLY'", "NumItems"), "25");
    EXPECT_EQ(f.BillCell("Materials = 'CEM-425'", "UnitCost"), "111");

    // Its Materials pick list and its bill rows show the new price.
    EXPECT_EQ(f.PickedCementCost(), 111.0);
    const int billCost = SelectedColumn(f.billDoc->MaterialBillSelect, "UnitCost");
    CTableGrid& rows = *f.bill->BrowseGridOf(TableKind::MaterialBillList);
    GoToRow(rows, "CEM-425");
    EXPECT_EQ(ParseAmount(rows.GetColumnText(billCost, false)), 111.0) << rows.GetColumnText(billCost, false);
}

TEST(MaterialsNotices, AMaterialSaveTheDatabaseRefusesTellsNoFormAndLeavesTheirEditsPending)
{
    MaterialsWithBill f;
    ASSERT_TRUE(f.Open());
    const std::string countBefore = f.BillCell("Materials = 'BRK-CLY'", "NumItems");
    const std::string costBefore = f.BillCell("Materials = 'CEM-425'", "UnitCost");
    // Another program's rule refuses the material's new price; its bill rows
    // are written first and must be taken back with it.
    RunRawSql(f.path,
              "CREATE TRIGGER KeepPrices BEFORE UPDATE OF UnitCost ON Materials WHEN NEW.UnitCost IS NOT "
              "OLD.UnitCost BEGIN SELECT RAISE(ABORT, 'prices are locked'); END");
    f.EditBrickCount("25");

    f.SaveCementListPrice("100");
    QCoreApplication::processEvents();

    EXPECT_TRUE(f.AskedWithin("prices are locked"));
    EXPECT_TRUE(f.frame->notices.empty());
    EXPECT_EQ(StoredMaterial(f.path, "CEM-425", "UnitCost"), "106.56");
    EXPECT_EQ(f.BillCell("Materials = 'CEM-425'", "UnitCost"), costBefore);
    // The Bill of Quantities form still holds its edit, unsaved.
    ASSERT_TRUE(f.bill->EditGridOf(TableKind::MaterialBillList)->InEditMode());
    EXPECT_EQ(f.bill->EditGridOf(TableKind::MaterialBillList)
                  ->GetColumnText(MaterialsWithBill::BrickCountColumn, false),
              "25");
    EXPECT_EQ(f.BillCell("Materials = 'BRK-CLY'", "NumItems"), countBefore);

    // Saved again once the rule is gone, the material reaches the other form.
    RunRawSql(f.path, "DROP TRIGGER KeepPrices");
    f.boxes.Answer(IDYES); // save the material
    f.boxes.Answer(IDYES); // the Bill of Quantities form saves its edit on the notice
    f.materials->onMessage(ID_CANCEL_EDITS, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(StoredMaterial(f.path, "CEM-425", "UnitCost"), "111");
    ASSERT_FALSE(f.frame->notices.empty());
    EXPECT_EQ(f.frame->notices[0].msg, unsigned(WM_REFRESH_BILLOFQTY));
    EXPECT_EQ(f.BillCell("Materials = 'BRK-CLY'", "NumItems"), "25");
}

TEST(MaterialsNotices, AMaterialSavedAsTheFormClosesStillReachesTheBillOfQuantitiesForm)
{
    struct Case
    {
        const char* how;
        void (*close)(MaterialsWithBill&);
    } cases[] = {
        {"form closed", [](MaterialsWithBill& f) { f.materials->GetParentFrame()->close(); }},
        {"all forms closed", [](MaterialsWithBill& f) { f.materialsTemplate->CloseAllDocuments(); }},
    };
    for (const auto& c : cases) {
        MaterialsWithBill f;
        ASSERT_TRUE(f.Open()) << c.how;
        f.EditCementListPrice("100");
        f.boxes.Answer(IDYES); // save the edited material
        c.close(f);
        QCoreApplication::processEvents();
        EXPECT_EQ(StoredMaterial(f.path, "CEM-425", "UnitCost"), "111") << c.how;
        ASSERT_EQ(f.frame->notices.size(), 1u) << c.how;
        EXPECT_EQ(f.frame->notices[0].msg, unsigned(WM_REFRESH_BILLOFQTY)) << c.how;
        EXPECT_EQ(f.PickedCementCost(), 111.0) << c.how;
        EXPECT_EQ(f.BillCell("Materials = 'CEM-425'", "UnitCost"), "111") << c.how;
    }
}
