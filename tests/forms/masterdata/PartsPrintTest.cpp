/*
 * Tests printing the Components listing from the parts form. The fixture copies the sample
 * database, opens it, registers the reports and parts templates and opens the form, and each test
 * then drives Print Listing and reads the report text it produces. The first test prints a
 * two-material search grouped by material and sends it to a PDF; the second checks when the
 * whole-table question appears and that add mode blocks printing.
 */
#include "app/core/CommandIds.h"
#include "app/core/CurrencyFormat.h"
#include "app/core/Settings.h"
#include "forms/framework/ChildFrame.h"
#include "forms/framework/PrintOrderDlg.h"
#include "forms/framework/TableGrid.h"
#include "forms/masterdata/PartsDoc.h"
#include "forms/masterdata/PartsView.h"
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

// The Components form and the report template on a copy of the sample database.
struct PartsPrintForm : FormFixture<>
{
    CPartsView* view = nullptr;

    PartsPrintForm()
    {
        // The copy is made before the database is opened, so the tests change only the copy and
        // never the sample itself.
        CopySample();
        UseDefaultDependencySelections();
        OpenDatabase();
        ShowFrameOnTables(700);
        AddReports();
        AddForm<CPartsDoc, CPartsView>(DocTemplateId::Parts, TemplateIndex::Parts);
        CPartsDoc* doc = nullptr;
        OpenThrough(&CMainFrame::OnParts, doc, view);
    }
    // Print Listing with row (0 alone, 1 grouped) chosen and confirmed, then
    // the answers to the print's own questions.
    void Print(int row, std::vector<int> answers = {}) { PrintListing(*view, row, answers); }
};

} // namespace

TEST(PartsPrint, SearchedComponentsPrintGroupedUnderTheirMaterialsOntoPaper)
{
    PartsPrintForm f;
    ASSERT_NE(f.view, nullptr);
    auto& v = *f.view;
    v.Criteria.criteria[1] = "DRS-813~GTE-3000"; // two materials
    v.Criteria.sortSelected[4] = true;           // by description
    v.Criteria.sortPrecedence[4] = 1;
    v.OrderSortColumns();
    ASSERT_TRUE(v.RequeryTable(1, false));
    // Before printing, the requeried search must leave the grid at last position 5.
    ASSERT_EQ(f.view->Grid->LastPos(), 5);
    f.Print(1);
    EXPECT_FALSE(f.Asked(WholeTableQuestion)); // a search is active
    const std::string text = f.ReportText();
    // Each material's row (its description, which no component has) heads its
    // components, in the form's order within the group.
    const auto at = TextPositions(text, {"Door set 813 complete", "Door leaf", "Fixings pack", "Steel frame",
                                         "Sliding gate 3 m", "Angle 50x50x5", "Fixings pack", "Gate wheel"});
    // Checks the first group in order: its material heading, then Door leaf, Fixings pack and
    // Steel frame, which follow the description sort.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_LT(at[i - 1], at[i]) << i;
    EXPECT_LT(at[3], at[4]);
    // The first "Angle 50x50x5" in the text must come after the second heading, so that component
    // lies in the gate's group.
    EXPECT_LT(at[4], text.find("Angle 50x50x5"));
    // A component outside both searched materials must not be printed.
    EXPECT_EQ(text.find("Basin mixer"), std::string::npos);
    EXPECT_EQ(f.Report()->ReportKind(), ListKind::Parts);
    // Prints the report document to a PDF in the fixture's directory and reads its text back.
    const std::string printed = PrintedReportText(f.Report()->TextDocument(),
                                                  f.dir.filePath(QStringLiteral("parts.pdf")), QStringLiteral("Parts"));
    EXPECT_NE(printed.find("Door set 813 complete"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Gate wheel"), std::string::npos) << printed;
}

TEST(PartsPrint, TheWholeTableAloneNeedsNoQuestionButGroupedItAsksFirst)
{
    PartsPrintForm f;
    ASSERT_NE(f.view, nullptr);
    // Answering No to the whole-table question cancels the print, so no report document opens.
    f.Print(1, {IDNO});
    EXPECT_TRUE(f.Asked(WholeTableQuestion));
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);

    // Clears the recorded boxes so Asked reflects only the next print.
    f.boxes.Clear();
    f.Print(0);
    EXPECT_FALSE(f.Asked(WholeTableQuestion));
    const std::string text = f.ReportText();
    for (const char* part : {"P-ANG50", "P-DOOR813", "P-TRAP40", "Earth leakage"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("Door set 813 complete"), std::string::npos); // no Materials rows

    // Printing while a component is being added prints nothing.
    f.reports->CloseAllDocuments();
    f.view->onMessage(ID_ADD_RECORD, 0, 0);
    f.boxes.Clear();
    f.view->onMessage(ID_PRINT_LIST, 0, 0);
    ASSERT_EQ(f.boxes.Count(), 1);
    EXPECT_EQ(f.boxes.Last().text, QStringLiteral("Table in Add Mode !!\nCancel first before continuing !!"));
    EXPECT_EQ(f.reports->GetDocumentCount(), 0);
}
