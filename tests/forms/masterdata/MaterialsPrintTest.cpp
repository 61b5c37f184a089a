/*
 * Runs the Materials form's Print Listing command on a copy of the sample database, or on a file a
 * case builds, and checks the report text, the printed text and the message boxes shown. Each test
 * builds a MaterialsPrintForm and opens the form. It may then narrow and order the rows with
 * Search and SortBy, which change the view's criteria and requery the grid. Print then picks
 * either a list of Materials alone or one grouped under Supplier rows. Order in the report is
 * checked by comparing the positions TextPositions returns for each expected text.
 */
#include "app/core/CommandIds.h"
#include "app/core/CurrencyFormat.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/MaterialsDoc.h"
#include "forms/masterdata/MaterialsView.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportFonts.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FormFixture.h"
#include "support/ReportPdf.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The Materials form in a main frame of its own, with the report template,
// on a copy of the sample database or on a file a case makes.
struct MaterialsPrintForm : FormFixture<>
{
    // Set by Open; null until the form has opened.
    CMaterialsView* view = nullptr;

    // file: a database to open instead of the sample.
    explicit MaterialsPrintForm(const std::string& file = {})
    {
        // With no file the sample is copied. Otherwise path is pointed at the given file, so the
        // OpenDatabase call below opens that file under the sample's title.
        if (file.empty())
            CopySample();
        else
            path = file;
        OpenDatabase(SampleTitle);
        // The Supplier columns the sample's pick list shows: SupplName, ContactName, Address, Cell, E_Mail.
        app.DependencySelections[0] = {1, 1, 1, 0, 0, 1, 1};
        ShowFrameOnTables(700);
        // Adds the report template whose documents the tests count and read through reports.
        AddReports();
        AddForm<CMaterialsDoc, CMaterialsView>(DocTemplateId::Materials, TemplateIndex::Materials);
    }
    bool Open()
    {
        CDocument* doc = nullptr;
        // The doc is only needed for the call. The form counts as open only when its view also has
        // a grid.
        return OpenDirectly(FormIndex::Materials, FormKind::Materials, doc, view) && view->Grid;
    }
    int Column(const std::string& name) const
    {
        // Looks the name up in the view's column names. An unknown name fails the test and gives
        // -1.
        for (int c = 0; c < view->ColumnCount; ++c)
            if (view->Criteria.columnNames[c] == name) return c;
        ADD_FAILURE() << name;
        return -1;
    }
    void Search(const std::string& column, const std::string& criterion)
    {
        // The criterion goes into the named column's slot and only takes effect in the requery.
        // The assertion ends the helper if the requery fails.
        view->Criteria.criteria[Column(column)] = criterion;
        ASSERT_TRUE(view->RequeryTable(1, false));
    }
    void SortBy(const std::string& column, bool ascending = true)
    {
        // Marks this one column as the first sort key. The direction is set for the whole sort,
        // and OrderSortColumns runs before the requery that shows the new order.
        view->Criteria.sortSelected[Column(column)] = true;
        view->Criteria.sortPrecedence[Column(column)] = 1;
        view->Criteria.ascending = ascending;
        view->OrderSortColumns();
        ASSERT_TRUE(view->RequeryTable(1, false));
    }
    // Print Listing with row (0 alone, 1 grouped) chosen and confirmed; the
    // answers the print's own questions get follow the final check's Yes.
    void Print(int row, std::vector<int> answers = {}) { PrintListing(*view, row, answers); }
};

// Searching for Coastal leaves that supplier's six materials. Sorted by description, they must
// appear in the listed order, with Acme's CEM-425 and every Supplier row left out.
TEST(MaterialsPrint, TheSearchedMaterialsPrintAloneInTheFormsSortOrderOntoPaper)
{
    MaterialsPrintForm f;
    ASSERT_TRUE(f.Open());
    f.Search("Supplier", "Coastal");
    f.SortBy("Description");
    f.Print(0);

    // A list of the table alone never asks about its size.
    EXPECT_TRUE(f.Asked("OK to continue ?"));
    EXPECT_FALSE(f.Asked(WholeTableQuestion));
    const std::string text = f.ReportText();
    // By description: Door 813 hollow-core, Door set 813 complete, Pine 38x114,
    // Pine 38x38, Shutter ply 18 mm, Steel frame 813.
    const auto at =
        TextPositions(text, {"DOR-813", "DRS-813", "TIM-38114", "TIM-38038", "PLY-18", "FRM-813"});
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
    EXPECT_EQ(text.find("CEM-425"), std::string::npos);
    EXPECT_EQ(text.find("Pieter van Wyk"), std::string::npos); // no Supplier rows
    EXPECT_EQ(f.frame->ListKind, -1);                          // the report took the kind over
    EXPECT_EQ(f.Report()->ReportKind(), ListKind::Materials);

    // The text sent to paper must show the same rows as the report view: two Coastal materials
    // present, CEM-425 absent.
    const std::string printed = f.PrintedText("Materials");
    EXPECT_NE(printed.find("DOR-813"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Shutter ply"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("CEM-425"), std::string::npos) << printed;
}

// The three added rows test dictionary order for letters with marks. École falls after Door set
// and before Łata, Łata falls before Pine, and Żwir falls after Steel. So the expected order is
// DOR, DRS, ECO, LAT, the two pines, PLY, FRM, ZWR.
TEST(MaterialsPrint, ASortedListPrintsTextOfEveryScriptInItsDictionaryPlace)
{
    TestFolder folder;
    const std::string file = CopySampleDatabase(folder.Path().string(), [](CDaoDatabase& db) {
        AppendRow(db, "Materials", {"ZWR-16", "Coastal Timber Merchants", "Żwir 16 mm", "t"});
        AppendRow(db, "Materials", {"LAT-3850", "Coastal Timber Merchants", "Łata 38x50", "m"});
        AppendRow(db, "Materials", {"ECO-12", "Coastal Timber Merchants", "École board 12 mm", "m2"});
    });
    ASSERT_FALSE(file.empty());
    MaterialsPrintForm f(file);
    ASSERT_TRUE(f.Open());
    f.Search("Supplier", "Coastal");
    f.SortBy("Description");
    f.Print(0);
    const auto at = TextPositions(f.ReportText(), {"DOR-813", "DRS-813", "ECO-12", "LAT-3850", "TIM-38114",
                                                   "TIM-38038", "PLY-18", "FRM-813", "ZWR-16"});
    for (std::size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
}

TEST(MaterialsPrint, GroupedUnderSuppliersEachSuppliersRowHeadsItsMaterials)
{
    MaterialsPrintForm f;
    ASSERT_TRUE(f.Open());

    // The whole table, grouped: the size question first; No prints nothing.
    f.Print(1, {IDNO});
    EXPECT_TRUE(f.Asked(WholeTableQuestion));
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);
    // The row chosen in the dialog is kept as {0, 1} even though No printed nothing.
    EXPECT_EQ(f.app.PrintOrderSelection[PrintOrderIndex::Materials], (PrintOrderFlags{0, 1}));

    f.boxes.Clear();
    f.Print(1, {IDYES});
    EXPECT_TRUE(f.Asked(WholeTableQuestion));
    // In each group the supplier's name must come before its contact and materials, and every item
    // must come before the next supplier's name: Acme, then Coastal, then Metro.
    const std::string text = f.ReportText();
    // The Supplier row heads its group: its contact is not a Materials column.
    const auto acme = TextPositions(text, {"Acme Building Supplies", "Thandi Nkosi", "CEM-425", "DPC-375"});
    const auto coastal = TextPositions(text, {"Coastal Timber Merchants", "TIM-38114", "DRS-813"});
    const auto metro = TextPositions(text, {"Metro Steel Traders", "REB-Y12"});
    for (std::size_t i = 1; i < acme.size(); ++i) {
        EXPECT_LT(acme[0], acme[i]);
        EXPECT_LT(acme[i], coastal[0]);
    }
    for (std::size_t i = 1; i < coastal.size(); ++i) {
        EXPECT_LT(coastal[0], coastal[i]);
        EXPECT_LT(coastal[i], metro[0]);
    }
    EXPECT_LT(metro[0], metro[1]);
    const std::string printed = f.PrintedText("Grouped");
    EXPECT_NE(printed.find("Coastal Timber Merchants"), std::string::npos) << printed;
    EXPECT_NE(printed.find("TIM-38114"), std::string::npos) << printed;
    f.reports->CloseAllDocuments();

    // A search asks nothing more and prints the searched materials under their supplier.
    f.boxes.Clear();
    // A Door search leaves only Coastal's two door materials, so the grouped print holds one
    // supplier and asks no size question.
    f.Search("Description", "Door");
    f.Print(1);
    EXPECT_FALSE(f.Asked(WholeTableQuestion));
    const std::string searched = f.ReportText();
    TextPositions(searched, {"Coastal Timber Merchants", "DOR-813", "DRS-813"});
    EXPECT_EQ(searched.find("Acme Building Supplies"), std::string::npos) << searched;
    EXPECT_EQ(searched.find("PLY-18"), std::string::npos) << searched;
}

TEST(MaterialsPrint, CancelAndAPendingEditPrintNothing)
{
    MaterialsPrintForm f;
    ASSERT_TRUE(f.Open());
    // The handler ticks box 1 and then rejects the dialog, so the print is cancelled despite the
    // tick.
    f.dialogs.Push([](QDialog* d) {
        static_cast<CPrintOrderDlg*>(d)->Box(1)->click();
        d->reject();
    });
    f.view->onMessage(ID_PRINT_LIST, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "Operation cancelled !!.");
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);
    EXPECT_EQ(f.app.PrintOrderSelection[PrintOrderIndex::Materials], (PrintOrderFlags{1}));

    f.boxes.Clear();
    // With the grid in add mode the command warns and stops before the order dialog opens, so the
    // dialog count stays the same.
    f.view->Grid->BeginAdd();
    const int dialogsBefore = f.dialogs.Count();
    f.view->onMessage(ID_PRINT_LIST, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, "Materials table in Add Mode !!\nCancel first before continuing !!");
    EXPECT_EQ(f.dialogs.Count(), dialogsBefore);
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);
}

TEST(MaterialsPrint, WithoutASupplierLinkTheListPrintsAndTheGroupedPrintSaysWhy)
{
    // A database whose Materials table has no Supplier column, so no Materials column can link to
    // Supplier.
    TestDatabase file("Unlinked.mdb");
    file.AddTable("Supplier", {{"SupplName", dbText, 50}, {"ContactName", dbText, 40}, RoleField(10)});
    file.AddTable("Materials", {{"MaterialRef", dbText, 15},
                                {"Description", dbText, 60},
                                {"UnitCost", dbCurrency, 8},
                                RoleField(12)});
    file.AddTable("MaterialBillList",
                  {{"MatBillID", dbLong, 4, dbAutoIncrField}, {"Materials", dbText, 15}, RoleField(17)});
    file.AddTable("Components", {{"PartRef", dbText, 15}, {"MaterialRef", dbText, 15}, RoleField(13)});
    file.AddRow("Supplier", {"Acme Building Supplies", "Thandi Nkosi", "10"});
    file.AddRow("Materials", {"CEM-425", "Cement", "106.56", "12"});
    file.AddRow("Materials", {"SND-PLS", "Plaster sand", "393.30", "12"});
    file.Share();
    MaterialsPrintForm f(file.Path());
    f.app.DependencySelections[0] = {1, 1};
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.view->GetLinkedColumn(TableKind::Supplier), -1);

    // A grouped print needs that link. The last of the two boxes shown explains why and opens no
    // report.
    f.Print(1);
    ASSERT_EQ(f.boxes.Count(), 2);
    EXPECT_EQ(f.boxes.Last().text, "No Materials column is linked to Supplier !!\nThe two tables cannot be "
                                   "printed together.\nSelect \"Materials only.\" to print the list.");
    EXPECT_EQ(f.boxes.Last().caption, "WARNING");
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);

    // The list of Materials alone still prints both rows.
    f.Print(0);
    TextPositions(f.ReportText(), {"CEM-425", "SND-PLS"});
}

} // namespace
