// A form's print through the main frame: real database file, real print
// recordsets, the report window the engine opens.
#include "app/core/ProfileStore.h"
#include "platform/dao/Dao.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "reports/DaoRowSource.h"
#include "reports/ReportTarget.h"
#include "reports/ReportView.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Describes one DAO field. Text fields take the given size, may hold zero-length strings and are
// variable-length; every other type is fixed-length. All fields are updatable.
CDaoFieldInfo Field(const std::string& name, short type, long size = 0, const std::string& defaultValue = "")
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lSize = size;
    f.m_bAllowZeroLength = type == dbText;
    f.m_strDefaultValue = defaultValue;
    f.m_lAttributes = type == dbText ? dbVariableField | dbUpdatableField : dbFixedField | dbUpdatableField;
    return f;
}

// Builds a new database file in a temporary folder with two linked tables, and a main frame whose
// reports open through a document template registered with the app.
struct FramePrint : ::testing::Test
{
    QTemporaryDir dir;
    CTenderApp app;
    MemoryProfileStore profile;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDocTemplate> reports;
    CMessageBoxHook boxes;
    CDaoDatabase db;

    void SetUp() override
    {
        // Resets the shared report fonts to their defaults, so a font set by an earlier test
        // cannot change the printed text.
        TheReportFonts() = ReportFonts();
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.filePath(QStringLiteral("prices.mdb")).toStdString();
        db.Create(path);
        // Supplier "S03'" has a quote in its key for the lookup test. No material refers to it at
        // first, so the grouped print shows only S01 and S02.
        MakeTable(db, "Supplier",
                  {Field("SupplierRef", dbText, 10), Field("SupplierName", dbText, 40),
                   Field("TableID", dbLong, 0, "10")},
                  {{"S01", "Acme Bricks", "10"}, {"S02", "Bolt & Co", "10"}, {"S03'", "O'Hara Tiles", "10"}});
        MakeTable(db, "Materials",
                  {Field("MaterialRef", dbText, 11), Field("SupplierRef", dbText, 10),
                   Field("Description", dbText, 40), Field("UnitCost", dbCurrency),
                   Field("TableID", dbLong, 0, "12")},
                  {{"M100", "S01", "Cement 50kg", "8.50", "12"},
                   {"M101", "S01", "Sand 1m3", "45.00", "12"},
                   {"M200", "S02", "Wall tie", "0.35", "12"}});
        frame = std::make_unique<CMainFrame>(&profile);
        frame->show();
        reports = MakeDocTemplate<CDocument, CMDIChildWnd, CReportView>(301);
        app.DocTemplates[TemplateIndex::Report] = reports.get();
        // A fixed currency format and ShortDate20April2001 value keep the printed amounts, such as
        // "$8.50", independent of the machine's settings.
        frame->Reports().Currency = CurrencyFormat::UnitedStates();
        frame->Reports().ShortDate20April2001 = "04/20/2001";
    }
    void TearDown() override
    {
        // The documents close while the frame still exists, and the app's template slot is emptied
        // before the template it points at is destroyed; the database closes last.
        reports->CloseAllDocuments();
        app.DocTemplates[TemplateIndex::Report] = nullptr;
        frame.reset();
        reports.reset();
        db.Close();
    }
};

TEST_F(FramePrint, AFormsGroupedPrintOpensAReportWithTheExactLines)
{
    CDaoRecordset materials(&db), suppliers(&db);
    // Ordering by supplier brings each supplier's materials together under one group heading.
    materials.Open(dbOpenDynaset, "SELECT * FROM Materials ORDER BY SupplierRef, MaterialRef");
    suppliers.Open(dbOpenDynaset, "SELECT * FROM Supplier ORDER BY SupplierRef");
    DaoRowSource mainRows(materials), supplierRows(suppliers);
    PrintListSpec spec;
    spec.LinkColumn = 1;
    spec.LinkCount = 1;
    spec.KeyWidth = 1;
    spec.MainSet = &mainRows;
    spec.LinkSets[0] = &supplierRows;
    spec.GroupByLink = 1;
    // The printed table uses widths 4, 8, 16 and 10 for Seq, Material, Description and UnitCost.
    // With five bars that makes 4+8+16+10+5 = 43 characters, the length of the rules below.
    const int widths[] = {4, 8, 8, 16, 10, 7};
    std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
    // Both flags are set before the call; the checks below expect ListKind to read -1 and
    // SkipReportPrompt to read 0 after it.
    frame->SkipReportPrompt = 1;
    frame->ListKind = 2;
    frame->PrintListToReport(&spec);
    QCoreApplication::processEvents();

    // Any message box shown during the print fails the test and reports its caption and text.
    for (const auto& r : boxes.Records())
        ADD_FAILURE() << r.caption.toStdString() << ": " << r.text.toStdString();
    EXPECT_EQ(frame->ListKind, -1);
    EXPECT_EQ(frame->SkipReportPrompt, 0);
    ASSERT_EQ(reports->GetDocumentCount(), 1);
    auto* view = dynamic_cast<CReportView*>(reports->GetDocuments().front()->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Each group starts with the supplier's fields, then a table whose rows are separated by
    // dotted lines and closed by an = rule, then the group's total: 8.50 + 45.00 = $53.50 for S01.
    // A dashed line separates the groups, and the last group has none.
    const std::string rule(43, '_'), dots = "|....|........|................|..........|", closing(43, '=');
    const std::string group1 = "\nSupplier :\nSupplierRef :    \tS01\nSupplierName :   \tAcme Bricks\n\n"
                               "MATERIALS FROM SUPPLIER :\n" +
                               rule +
                               "\n|Seq |Material|Description     |UnitCost  |\n"
                               "|----|--------|----------------|----------|\n"
                               "|1   |M100    |Cement 50kg     |     $8.50|\n" +
                               dots + "\n|2   |M101    |Sand 1m3        |    $45.00|\n" + closing +
                               "\n\nLISTPRICE  TOTAL :  $53.50\n\n" + std::string(43, '-') + "\n";
    const std::string group2 = "\nSupplier :\nSupplierRef :    \tS02\nSupplierName :   \tBolt & Co\n\n"
                               "MATERIALS FROM SUPPLIER :\n" +
                               rule +
                               "\n|Seq |Material|Description     |UnitCost  |\n"
                               "|----|--------|----------------|----------|\n"
                               "|1   |M200    |Wall tie        |     $0.35|\n" +
                               closing + "\n\nLISTPRICE  TOTAL :  $0.35\n\n";
    EXPECT_EQ(view->TextDocument()->toPlainText().toStdString(), group1 + group2);

    // The same kind again is refused.
    frame->ListKind = 2;
    // Printing the same kind again while its report is open shows one box and opens no second
    // document.
    frame->PrintListToReport(&spec);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().caption, QStringLiteral("Open Printout Found !!"));
    EXPECT_EQ(reports->GetDocumentCount(), 1);
}

TEST_F(FramePrint, AKeyWithAQuoteFindsItsRowInTheDatabase)
{
    CDaoRecordset materials(&db), suppliers(&db);
    materials.Open(dbOpenDynaset, "SELECT * FROM Materials");
    suppliers.Open(dbOpenDynaset, "SELECT * FROM Supplier ORDER BY SupplierRef");
    // Adds material M300 linked to the quoted key "S03'", and Requery brings the new row into the
    // recordset.
    materials.AddNew();
    materials.SetFieldValue("MaterialRef", "M300");
    materials.SetFieldValue("SupplierRef", "S03'");
    materials.SetFieldValue("UnitCost", "2");
    materials.Update();
    materials.Requery();
    DaoRowSource mainRows(materials), supplierRows(suppliers);
    ReportEngine& engine = frame->Reports().Engine();
    // With the cursor on the new row, the lookup must match the key together with its quote and
    // land on the O'Hara Tiles row.
    materials.MoveLast();
    ASSERT_TRUE(engine.FindLinkedRow(&mainRows, &supplierRows, 1, 0, 1));
    EXPECT_EQ(supplierRows.Value(1).Text, "O'Hara Tiles");
    // A key that is not in the table finds nothing and moves nothing.
    materials.MoveFirst();
    // The first material's key becomes a quoted value that no supplier has, so the lookup must
    // return false instead of matching some other row.
    materials.Edit();
    materials.SetFieldValue("SupplierRef", "S0' Or 1=1");
    materials.Update();
    EXPECT_FALSE(engine.FindLinkedRow(&mainRows, &supplierRows, 1, 0, 1));
}

} // namespace
