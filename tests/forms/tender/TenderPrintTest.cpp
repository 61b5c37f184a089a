#include "app/AppFrame.h"
#include "app/core/CommandIds.h"
#include "app/core/CurrencyFormat.h"
#include "app/core/MessageIds.h"
#include "app/core/Roles.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/GridCell.h"
#include "forms/framework/RecordNavigator.h"
#include "forms/framework/TableGrid.h"
#include "forms/tender/BillListSetupDlg.h"
#include "forms/tender/BillofQtyDoc.h"
#include "forms/tender/BillofQtyView.h"
#include "forms/tender/SundriesDoc.h"
#include "forms/tender/SundriesView.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "reports/core/ReportFonts.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/FormFixture.h"
#include "support/ReportPdf.h"
#include "support/TestDatabase.h"

#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The switches of the Bill List Setup dialog a print is made with.
struct TenderOptions
{
    const char* taxPercent = "0.00";
    bool vat = true;
    bool components = true;
    bool markup = false;
    bool tax = false;
};

// The Bill of Quantities form on a copy of the sample database, in a main
// frame of its own with the report template.
struct TenderForm : FormFixture<>
{
    CBillofQtyView* view = nullptr;

    explicit TenderForm(const std::function<void(CDaoDatabase&)>& prepare = {})
    {
        CopySample(prepare);
        // ProjDependncySel as a new installation has it.
        app.DependencySelections[6] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
        OpenDatabase(SampleTitle);
        ShowFrameOnTables(760);
        AddReports();
        frame->Reports().ShortDate20April2001 = "20/04/2001";
        AddForm<CBillofQtyDoc, CBillofQtyView>(DocTemplateId::BillOfQty, TemplateIndex::BillofQty);
    }
    // Opens the form on the project of that position in the list.
    bool Open(int project = 2)
    {
        CBillofQtyDoc* doc = nullptr;
        if (!OpenThrough(&CMainFrame::OnBillofQty, doc, view) || !view->HasGrids()) return false;
        for (int i = 0; i < project; ++i)
            view->onMessage(WM_NAVIGATE, NavigatorCommand::Next, BillofQtyId::ProjectsNavigator);
        return true;
    }
    // Print Bill of Qty with the options set in the dialog and its OK, and the
    // engine's question answered.
    void Print(const TenderOptions& o)
    {
        dialogs.Push([o](QDialog* d) {
            auto* setup = static_cast<CBillListSetupDlg*>(d);
            setup->TaxPercentEdit()->selectAll();
            QTest::keyClicks(setup->TaxPercentEdit(), QString::fromUtf8(o.taxPercent));
            if (setup->VatCheck()->isChecked() != o.vat) (o.vat ? setup->VatCheck() : setup->GstCheck())->click();
            const std::pair<QCheckBox*, bool> checks[] = {{setup->IncludeComponentsCheck(), o.components},
                                                         {setup->MarkupCheck(), o.markup},
                                                         {setup->TaxCheck(), o.tax}};
            for (const auto& [box, on] : checks)
                if (box->isChecked() != on) box->click();
            setup->findChild<QPushButton*>("IDOK")->click();
        });
        boxes.Answer(IDOK); // the engine's "... OK to open report."
        view->onMessage(BillofQtyId::PrintList, 0, 0);
        QCoreApplication::processEvents();
    }
};

std::string RightTrimmed(std::string line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The report's lines other than the tables: each table's header, rows and
// rules go, the titles, record lines, subtotals and totals stay.
std::vector<std::string> LinesOutsideTables(const std::string& text)
{
    std::vector<std::string> lines;
    bool inTable = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = RightTrimmed(text.substr(start, end - start));
        start = end + 1;
        const bool tableLine = !line.empty() && (line[0] == '|' || line[0] == '_');
        const bool tableEnd = inTable && !line.empty() && line.find_first_not_of('=') == std::string::npos;
        inTable = tableLine;
        if (!tableLine && !tableEnd) lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The table rows of the report that hold the text.
std::vector<std::string> RowsWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line[0] == '|' && line.find(part) != std::string::npos) rows.push_back(line);
        start = end + 1;
    }
    return rows;
}

void ExpectLines(const std::vector<std::string>& got, const std::vector<std::string>& expected)
{
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "<none>";
        const std::string e = i < expected.size() ? expected[i] : "<none>";
        EXPECT_EQ(g, e) << "line " << i;
    }
}

// P1003 "Boundary wall" of the sample, its record as the report lists it.
const std::vector<std::string> BoundaryWallRecord = {
    "ProjNo :         \tP1003",
    "ClientName :     \tHarbour View Developments",
    "ProjectTitle :   \tBoundary wall",
    "TenderDate :     \t20/04/2024",
    "SiteContact :    \tL. Zulu",
    "",
    "SiteAddress :    \t",
    "Marine Dr",
    "",
    "Scope :          \t",
    "180 m wall, sliding gate.",
    "",
};

const std::vector<std::string> ClosingNotes = {
    "",
    "ADDITIONAL ITEM COSTS AND NOTES :",
    std::string(33, '='),
    "Add any additional information and/or cost items here !! This could include Support Engineering",
    "cost etc. not added to Sundries.",
};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::string Title = std::string(32, ' ') + "BILL OF QUANTITIES (TENDER)";

} // namespace

// The figures of P1003, worked out from the sample rows. The project's markup
// (10 %) goes on each unit rate of the categories without a markup of their
// own, rounded to the cent before it is multiplied; Materials keep theirs.
//   Sundries  Survey 1200.00, Fencing 980.00           = 2180.00  marked 1320.00 + 1078.00 = 2398.00
//   Plant     EXC15 12 h x 380.00, TIP6 8 h x 520.00   = 8720.00  marked 12 x 418.00 + 8 x 572.00 = 9592.00
//   Labour    BRK 120 h x 2 x 95.00, STF 24 h x 105.00 = 25320.00 marked 120 x 2 x 104.50 + 24 x 115.50 = 27852.00
//   Materials BLK-140 2400 x 16.00, STN-19 6 x 480.70, CEM-425 80 x 106.56, REB-Y10 40 x 132.24,
//             GTE-3000 1 x 2493.60                     = 57592.20, marked or not
//   Project   93812.20; marked 97434.20, VAT 14 % 13640.79, total 111074.99.
// Component rows list what a material is made of; they are not priced again.
TEST(TenderPrint, TheProjectPrintsWithMarkupPerCategoryTaxAndTotalOntoPaper)
{
    TenderForm f;
    ASSERT_TRUE(f.Open());
    f.Print({"14", true, true, true, true});
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    EXPECT_EQ(f.Report()->ReportKind(), ListKind::BillOfQty);
    const std::string text = f.ReportText();

    ExpectLines(LinesOutsideTables(text),
                Joined({{"", Title, ""},
                        BoundaryWallRecord,
                        {"SUNDRIES OF PROJNO (P1003)  :", "", "SUNDRIES SUBTOTAL :  $2,398.00", ""},
                        {"PLANTBILLLIST OF PROJNO (P1003)  :", "", "PLANTBILLLIST SUBTOTAL :  $9,592.00", ""},
                        {"LABOURBILLLIST OF PROJNO (P1003)  :", "", "LABOURBILLLIST SUBTOTAL :  $27,852.00", ""},
                        {"MATERIALBILLLIST OF PROJNO (P1003)  :", "", "Components of Materials (GTE-3000)  :", "",
                         "", "MATERIALBILLLIST SUBTOTAL :  $57,592.20", "", "PROJECT SUBTOTAL :  $97,434.20",
                         "VALUE ADDED TAX     :  $13,640.79", "", "TOTAL PROJECT COST :  $111,074.99",
                         std::string(35, '=')},
                        ClosingNotes}));

    // The rows show the marked-up rates; the components under their material.
    EXPECT_EQ(RowsWith(text, "$16.00").size(), 1u) << text;     // BLK-140 at its own price
    EXPECT_EQ(RowsWith(text, "$1,320.00").size(), 1u) << text;  // Survey
    EXPECT_EQ(RowsWith(text, "$104.50").size(), 1u) << text;    // Bricklayer
    for (const char* part : {"P-ANG50", "P-WHEEL80", "P-FIXPACK"})
        EXPECT_EQ(RowsWith(text, part).size(), 1u) << part << "\n" << text;
    EXPECT_TRUE(RowsWith(text, "P-DOOR813").empty()) << text; // a component of another material
    EXPECT_TRUE(RowsWith(text, "PL-TLB").empty()) << text;    // a row of another project
    EXPECT_EQ(f.frame->ListKind, -1);

    const std::string printed = PrintedReportText(f.Report()->TextDocument(), f.dir.filePath("tender.pdf"),
                                                  QStringLiteral("Tender"));
    for (const char* part : {"BILL OF QUANTITIES (TENDER)", "SUNDRIES SUBTOTAL : $2,398.00",
                             "MATERIALBILLLIST SUBTOTAL : $57,592.20", "TOTAL PROJECT COST : $111,074.99", "P-WHEEL80"})
        EXPECT_NE(printed.find(part), std::string::npos) << part << " in\n" << printed;
}

TEST(TenderPrint, WithoutMarkupTaxAndComponentsTheListsPrintAtCost)
{
    TenderForm f;
    ASSERT_TRUE(f.Open());
    f.Print({"14", true, false, false, false});
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    const std::string text = f.ReportText();
    ExpectLines(LinesOutsideTables(text),
                Joined({{"", Title, "", "Projects :"},
                        BoundaryWallRecord,
                        {"SUNDRIES OF PROJECTS :", "", "SUNDRIES SUBTOTAL :  $2,180.00", ""},
                        {"PLANTBILLLIST OF PROJECTS :", "", "PLANTBILLLIST SUBTOTAL :  $8,720.00", ""},
                        {"LABOURBILLLIST OF PROJECTS :", "", "LABOURBILLLIST SUBTOTAL :  $25,320.00", ""},
                        {"MATERIALBILLLIST OF PROJECTS :", "", "MATERIALBILLLIST SUBTOTAL :  $57,592.20", "",
                         "TOTAL PROJECT COST :  $93,812.20", std::string(34, '=')},
                        ClosingNotes}));
    EXPECT_EQ(RowsWith(text, "$16.00").size(), 1u) << text;
    EXPECT_TRUE(RowsWith(text, "P-ANG50").empty()) << text;
}

TEST(TenderPrint, AHalfEditedListOrCancelPrintsNothingAndAnEmptyListInAddModeDoesNotBlock)
{
    // P1003 without labour rows: its empty labour list waits in its automatic add mode.
    TenderForm f([](CDaoDatabase& db) { db.Execute("DELETE FROM LabourBillList WHERE ProjNo = 'P1003'"); });
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.view->BrowseGridOf(TableKind::LabourBillList)->LastPos(), -1);
    f.view->BillCheck(TableKind::LabourBillList)->click();
    f.view->onMessage(BillofQtyId::AddRecord, 0, 0);
    ASSERT_TRUE(f.view->EditGridOf(TableKind::LabourBillList)->InAddMode());
    ASSERT_EQ(f.view->EditGridOf(TableKind::LabourBillList)->LastPos(), -1);
    f.boxes.Clear();

    // The Plant list left adding with rows refuses the print though another list is the checked one.
    f.view->EditGridOf(TableKind::PlantBillList)->BeginAdd();
    f.view->onMessage(BillofQtyId::PrintList, 0, 0);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{
                             "Plant Bill List table in Add Mode !!\nCancel first before continuing !!"}));
    EXPECT_EQ(f.boxes.Last().caption, "WARNING");
    EXPECT_EQ(f.dialogs.Count(), 0);
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);
    f.view->EditGridOf(TableKind::PlantBillList)->SetAddMode(false);

    // Cancel keeps what the user set and prints nothing.
    f.boxes.Clear();
    f.dialogs.Push([](QDialog* d) {
        static_cast<CBillListSetupDlg*>(d)->MarkupCheck()->click();
        d->reject();
    });
    f.view->onMessage(BillofQtyId::PrintList, 0, 0);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"Operation cancelled !!."}));
    EXPECT_EQ(f.frame->AddProjectMarkup, 1);
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);

    f.boxes.Clear();
    f.Print({"0", true, false, false, false});
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    const std::vector<std::string> lines = LinesOutsideTables(f.ReportText());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "LABOURBILLLIST OF PROJECTS :"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "TOTAL PROJECT COST :  $68,492.20"), 1)
        << testing::PrintToString(lines); // 2180.00 + 8720.00 + 57592.20
}

TEST(TenderPrint, TheProjectKeyIsALiteralAndAMarkupColumnOfAnotherNamePrintsItsMarkup)
{
    // A key with an apostrophe, and the markup kept under another name.
    TenderForm f([](CDaoDatabase& db) {
        for (const char* table : {"Projects", "MaterialBillList", "PlantBillList", "LabourBillList", "Sundries"})
            db.Execute(std::string("UPDATE ") + table + " SET ProjNo = 'P''1003' WHERE ProjNo = 'P1003'");
        CDaoTableDef projects(&db);
        projects.Open("Projects");
        CDaoFieldInfo markup;
        projects.GetFieldInfo("Markup", markup, AFX_DAO_ALL_INFO);
        markup.m_strName = "ProjMarkup";
        projects.AlterField("Markup", markup);
        projects.Close();
    });
    ASSERT_TRUE(f.Open(0)); // the renamed key sorts first
    f.Print({"15", false, false, true, true});
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    const std::vector<std::string> lines = LinesOutsideTables(f.ReportText());
    // Marked up as above, 97434.20; sales tax 15 % 14615.13; total 112049.33.
    ASSERT_GT(lines.size(), 11u);
    const std::vector<std::string> totals(lines.end() - 10, lines.end() - 4);
    EXPECT_EQ(totals, (std::vector<std::string>{"PROJECT SUBTOTAL :  $97,434.20",
                                               "SALES TAX                  :  $14,615.13", "",
                                               "TOTAL PROJECT COST :  $112,049.33", std::string(35, '='), ""}))
        << testing::PrintToString(lines);
    EXPECT_EQ(lines[4], "ProjNo :         \tP'1003");
}

TEST(TenderPrint, TheMaterialKeyIsTheFirstBillColumnLinkedToBothMaterialsAndComponents)
{
    // The materials bill list shows its description first: linked to the
    // Materials description, with no Components column beside it.
    TenderForm f([](CDaoDatabase& db) {
        CreateTable(db, "MaterialBills",
                    std::vector<TestField>{{"MatBillID", dbLong, 4, dbAutoIncrField},
                                           {"Description", dbText, 60},
                                           {"Materials", dbText, 15},
                                           {"Supplier", dbText, 50},
                                           {"Unit", dbText, 10},
                                           {"ProjNo", dbText, 10},
                                           {"NumItems", dbLong, 4},
                                           {"UnitCost", dbCurrency, 8},
                                           RoleField(TableRole::MaterialBillList)});
        db.Execute("INSERT INTO MaterialBills (Description, Materials, Supplier, Unit, ProjNo, NumItems, "
                   "UnitCost, TableID) SELECT Description, Materials, Supplier, Unit, ProjNo, NumItems, "
                   "UnitCost, TableID FROM MaterialBillList");
        db.DeleteTableDef("MaterialBillList");
    });
    ASSERT_TRUE(f.Open());
    ASSERT_EQ(f.view->GetLinkedColumn(TableKind::Materials), 1);
    f.Print({"0", true, true, false, false});
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    const std::string text = f.ReportText();

    // The rows go in the order of the key (reference, supplier), not of the
    // description; a material's component rows name it again.
    std::vector<std::string> order;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        for (const char* ref : {"BLK-140", "CEM-425", "GTE-3000", "REB-Y10", "STN-19"})
            if (!line.empty() && line[0] == '|' && line.find(ref) != std::string::npos &&
                (order.empty() || order.back() != ref))
                order.push_back(ref);
        start = end + 1;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"BLK-140", "CEM-425", "GTE-3000", "REB-Y10", "STN-19"}))
        << text;
    // And the gate's components join it by that key.
    for (const char* part : {"P-ANG50", "P-WHEEL80", "P-FIXPACK"})
        EXPECT_EQ(RowsWith(text, part).size(), 1u) << part << "\n" << text;
    EXPECT_TRUE(RowsWith(text, "P-DOOR813").empty()) << text;
}

namespace {

// The sundries subtotal of a tender print in cents, -1 when it has none.
long SundriesSubtotalCents(const std::string& text)
{
    const std::string label = "SUNDRIES SUBTOTAL :  $";
    for (const std::string& line : LinesOutsideTables(text)) {
        if (line.rfind(label, 0) != 0) continue;
        std::string digits;
        for (char c : line.substr(label.size()))
            if (c != ',' && c != '.') digits += c;
        return std::stol(digits);
    }
    return -1;
}

} // namespace

TEST(TenderPrint, ASundryAddedThroughTheSundriesFormPrintsInTheTenderAndRaisesItsSubtotal)
{
    TenderForm f;
    const auto projects = DependencySelectionIndex::SundriesProjects;
    ReadNumberList(DependencySelectionNames[projects].Default, f.app.DependencySelections[projects].data(),
                   f.app.DependencySelections[projects].size());
    auto sundriesTemplate = MakeDocTemplate<CSundriesDoc, CChildFrame, CSundriesView>(DocTemplateId::Sundries);
    f.app.DocTemplates[TemplateIndex::Sundries] = sundriesTemplate.get();
    ASSERT_TRUE(f.Open());
    const TenderOptions atCost{"0", true, false, false, false};
    f.Print(atCost);
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    const long before = SundriesSubtotalCents(f.ReportText());
    ASSERT_GT(before, 0) << f.ReportText();
    EXPECT_TRUE(RowsWith(f.ReportText(), "Crane permit").empty());
    f.reports->CloseAllDocuments();

    // With the tender form still open, the user adds the sundry to P1003 and saves it.
    f.frame->OnSundries();
    QCoreApplication::processEvents();
    ASSERT_EQ(sundriesTemplate->GetDocumentCount(), 1);
    auto* sundries = dynamic_cast<CSundriesView*>(sundriesTemplate->GetDocuments().front()->GetFirstView());
    ASSERT_TRUE(sundries && sundries->HasGrids());
    CTableGrid& projectList = *sundries->ProjectsGrid;
    for (int i = 0; i < 10 && projectList.GetFieldText(0, true, false) != "P1003"; ++i)
        sundries->onMessage(WM_NAVIGATE, NavigatorCommand::Next, SundriesId::ProjectsNavigator);
    ASSERT_EQ(projectList.GetFieldText(0, true, false), "P1003");
    sundries->onMessage(ID_ADD_RECORD, 0, 0);
    CTableGrid& grid = *sundries->Grid;
    ASSERT_TRUE(grid.InAddMode());
    grid.FocusColumn(1);
    CGridCell* cell = grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn());
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    QTest::keyClicks(cell, QStringLiteral("Crane permit"));
    for (int i = 0; i < 2 && grid.FocusAbsoluteColumn() == 1; ++i)
        QTest::keyClick(grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn()), Qt::Key_Right);
    ASSERT_EQ(grid.FocusAbsoluteColumn(), 2);
    QTest::keyClicks(grid.Cell(grid.FocusRow(), grid.FocusVisibleColumn()), QStringLiteral("640"));
    f.boxes.Clear();
    f.boxes.Answer(IDYES); // Save Added New Rec.No ?
    sundries->onMessage(ID_CANCEL_EDITS, 0, 0);
    ASSERT_EQ(CountRows(*f.app.Database, "Sundries", "ProjNo = 'P1003' AND Item = 'Crane permit' AND Cost = 640"), 1)
        << testing::PrintToString(f.Texts());

    f.boxes.Clear();
    f.Print(atCost);
    ASSERT_NE(f.Report(), nullptr) << testing::PrintToString(f.Texts());
    const std::string text = f.ReportText();
    const auto rows = RowsWith(text, "Crane permit");
    ASSERT_EQ(rows.size(), 1u) << text;
    EXPECT_NE(rows[0].find("$640.00"), std::string::npos) << rows[0];
    EXPECT_EQ(SundriesSubtotalCents(text), before + 64000) << text;
}

// --- the Bill List Setup dialog ---

namespace {

// The dialog on its own over the application's and the main frame's values.
struct SetupDialog
{
    CTenderApp app;
    QTemporaryDir dir;
    IniProfileStore profile{dir.filePath(QStringLiteral("settings.ini")).toStdString()};
    CMainFrame frame{&profile};
    CMessageBoxHook boxes;
    SetupDialog() { AfxSetMainWnd(&frame); }
    ~SetupDialog() { AfxSetMainWnd(nullptr); }
};

void Type(CBillListSetupDlg& d, const char* text)
{
    QTest::keyClicks(d.TaxPercentEdit(), QString::fromUtf8(text));
}

} // namespace

TEST(BillListSetup, OpensWithTheStoredValuesAndStoresWhatOkLeaves)
{
    SetupDialog s;
    s.app.VatPercent = 14;
    s.app.TaxTypeSel = 1;
    s.app.FixedFontFlag = 1;
    s.frame.AddTax = 1;
    CBillListSetupDlg d(nullptr);
    d.OnInitDialog();
    EXPECT_EQ(d.TaxPercentEdit()->text(), "14.00");
    EXPECT_EQ(d.TaxPercentEdit()->maxLength(), 6);
    EXPECT_TRUE(d.VatCheck()->isChecked());
    EXPECT_FALSE(d.GstCheck()->isChecked());
    EXPECT_TRUE(d.FixedFontRadio()->isChecked());
    EXPECT_TRUE(d.IncludeComponentsCheck()->isChecked());
    EXPECT_FALSE(d.MarkupCheck()->isChecked());
    EXPECT_TRUE(d.TaxCheck()->isChecked());

    d.TaxPercentEdit()->selectAll();
    Type(d, "15");
    d.VatCheck()->click(); // unchecking VAT checks GST
    EXPECT_TRUE(d.GstCheck()->isChecked());
    d.FixedFontRadio()->click(); // the one radio turns over on each click
    EXPECT_FALSE(d.FixedFontRadio()->isChecked());
    d.FixedFontRadio()->click();
    EXPECT_TRUE(d.FixedFontRadio()->isChecked());
    d.FixedFontRadio()->click();
    d.IncludeComponentsCheck()->click();
    d.MarkupCheck()->click();
    d.TaxCheck()->click();
    d.OnOK();
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(s.boxes.Count(), 0);
    EXPECT_DOUBLE_EQ(s.app.VatPercent, 15);
    EXPECT_EQ(s.app.TaxTypeSel, 0);
    EXPECT_EQ(s.app.FixedFontFlag, 0);
    EXPECT_EQ(s.frame.IncludeComponentList, 0);
    EXPECT_EQ(s.frame.AddProjectMarkup, 1);
    EXPECT_EQ(s.frame.AddTax, 0);
}

TEST(BillListSetup, TypingRefusesWhatIsNoPartOfANumberAndKeepsThePreviousText)
{
    const struct
    {
        const char* typed;
        const char* shown;
        bool warned;
    } cases[] = {
        {"12a", "12", true},    // a letter
        {"1 2", "1", true},     // a blank after a digit
        {"12 ", "12 ", false},  // unless it is trimmed away at the end
        {"1+", "1", true},      // a sign after a digit
        {" 7.5", " 7.5", false}, // a leading blank is taken
        {"-.5", "-.5", false},
    };
    for (const auto& c : cases) {
        SetupDialog s;
        CBillListSetupDlg d(nullptr);
        d.OnInitDialog();
        d.TaxPercentEdit()->clear();
        Type(d, c.typed);
        EXPECT_EQ(d.TaxPercentEdit()->text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(s.boxes.Count(), c.warned ? 1 : 0) << c.typed;
        if (c.warned) {
            EXPECT_EQ(s.boxes.Last().text, "Invalid Number or Character !!\nRestoring to Previous Value...");
            EXPECT_EQ(s.boxes.Last().caption, "WARNING");
        }
    }
    // The leading blank is trimmed away when stored.
    SetupDialog s;
    CBillListSetupDlg d(nullptr);
    d.OnInitDialog();
    d.TaxPercentEdit()->clear();
    Type(d, " 7.5");
    d.OnOK();
    EXPECT_DOUBLE_EQ(s.app.VatPercent, 7.5);
}

TEST(BillListSetup, OkRefusesAPercentageThatIsNoNumberAndCancelStillStoresTheSwitches)
{
    SetupDialog s;
    s.app.VatPercent = 14;
    {
        CBillListSetupDlg d(nullptr);
        d.OnInitDialog();
        d.TaxPercentEdit()->clear();
        Type(d, "+.-");
        d.OnOK();
        EXPECT_EQ(s.boxes.Count(), 1);
        EXPECT_EQ(s.boxes.Last().caption, "WARNING");
        EXPECT_EQ(d.result(), 0) << "the dialog stays open";
        EXPECT_DOUBLE_EQ(s.app.VatPercent, 14);

        // Cancel keeps the percentage that was no number out, the rest is stored.
        d.GstCheck()->click();
        d.OnCancel();
        EXPECT_EQ(d.result(), IDCANCEL);
        EXPECT_DOUBLE_EQ(s.app.VatPercent, 14);
        EXPECT_EQ(s.app.TaxTypeSel, 0);
    }
    CBillListSetupDlg d(nullptr);
    d.OnInitDialog();
    EXPECT_TRUE(d.GstCheck()->isChecked());
    d.TaxPercentEdit()->clear();
    d.OnOK(); // an empty percentage is none
    EXPECT_DOUBLE_EQ(s.app.VatPercent, 0);
}
