/*
 * Runs the report engine over the in-memory sources and a recording host, then checks what it
 * prints. The cases cover the exact text and line styles of the grouped materials list, and
 * grouping by a parent key held in different types on the two sides. They also cover how a print
 * cancelled through ContinuePrint still closes its table and reports where it ended.
 */
#include "GroupedMaterials.h"

#include "reports/core/ReportLineStyle.h"

#include <gtest/gtest.h>

namespace {

struct EngineFixture : ::testing::Test
{
    RecordingHost host;
    ReportEngine engine{host};
    // The host reads and resets the engine's ListKind when it opens a report, so it must know the
    // engine before any print.
    void SetUp() override { host.Engine = &engine; }

    // Copies the widths into the slots starting from the first one; the caller must supply enough
    // slots.
    static void Widths(int* slots, std::initializer_list<int> widths)
    {
        int i = 0;
        for (int w : widths)
            slots[i++] = w;
    }
};

TEST_F(EngineFixture, MaterialsGroupedUnderSuppliersGiveTheExactReport)
{
    MemoryRows materials = Materials();
    MemoryRows suppliers = Suppliers();
    PrintListSpec spec = GroupedMaterials(materials, suppliers);
    // With SkipReportPrompt set to 1, the test expects the host to be asked no question.
    engine.SkipReportPrompt = 1;
    engine.ListKind = 2;
    engine.PrintListToReport(spec, nullptr);

    ASSERT_EQ(host.Reports.size(), 1u);
    EXPECT_TRUE(host.Questions.empty());
    // 43 is the four column widths, 4 + 8 + 16 + 10 = 38, plus the five bars around and between
    // them.
    const std::string rule(43, '_');
    const std::string dots = "|....|........|................|..........|";
    const std::string closing(43, '=');
    // Each supplier prints its SupplierRef and SupplierName, then its own table whose Seq starts
    // again at 1. The table has a dotted line between rows, a closing rule of '=' and the total of
    // its UnitCost (8.50 + 45.00 = 53.50). A dashed line parts the groups, and none follows the
    // last. The materials' SupplierRef and TableID and the suppliers' TableID are not printed.
    const std::string expected = "\n"
                                 "Supplier :\n"
                                 "SupplierRef :    \tS01\n"
                                 "SupplierName :   \tAcme Bricks\n"
                                 "\n"
                                 "MATERIALS FROM SUPPLIER :\n" +
                                 rule +
                                 "\n"
                                 "|Seq |Material|Description     |UnitCost  |\n"
                                 "|----|--------|----------------|----------|\n"
                                 "|1   |M100    |Cement 50kg     |     $8.50|\n" +
                                 dots +
                                 "\n"
                                 "|2   |M101    |Sand 1m3        |    $45.00|\n" +
                                 closing +
                                 "\n"
                                 "\n"
                                 "LISTPRICE  TOTAL :  $53.50\n"
                                 "\n" +
                                 std::string(43, '-') +
                                 "\n"
                                 "\n"
                                 "Supplier :\n"
                                 "SupplierRef :    \tS02\n"
                                 "SupplierName :   \tBolt & Co\n"
                                 "\n"
                                 "MATERIALS FROM SUPPLIER :\n" +
                                 rule +
                                 "\n"
                                 "|Seq |Material|Description     |UnitCost  |\n"
                                 "|----|--------|----------------|----------|\n"
                                 "|1   |M200    |Wall tie        |     $0.35|\n" +
                                 closing +
                                 "\n"
                                 "\n"
                                 "LISTPRICE  TOTAL :  $0.35\n"
                                 "\n";
    EXPECT_EQ(host.Last().Joined(), expected);

    // Styles and the running index.
    const auto& lines = host.Last().Lines;
    // Indexes run 0, 1, 2 and on with no gaps, and every line is sent with its own CR LF.
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Index, static_cast<int>(i));
        EXPECT_EQ(lines[i].Text.substr(lines[i].Text.size() - 2), "\r\n");
    }
    // Returns the style of the first line with exactly that text, or -100 when there is none, so a
    // missing line fails the check.
    auto styleOf = [&](const std::string& text) {
        for (const auto& l : lines)
            if (l.Text == text + "\r\n") return l.Style;
        return -100;
    };
    EXPECT_EQ(styleOf("Supplier :"), ReportLineStyle::Base);
    EXPECT_EQ(styleOf("SupplierRef :    \tS01"), ReportLineStyle::Base);
    EXPECT_EQ(styleOf(rule), ReportLineStyle::Header);
    EXPECT_EQ(styleOf("|Seq |Material|Description     |UnitCost  |"), ReportLineStyle::Header);
    EXPECT_EQ(styleOf("|----|--------|----------------|----------|"), ReportLineStyle::AsInserted);
    EXPECT_EQ(styleOf("|1   |M100    |Cement 50kg     |     $8.50|"), ReportLineStyle::RowLast);
    EXPECT_EQ(styleOf(dots), ReportLineStyle::AsInserted);
    EXPECT_EQ(styleOf(closing), ReportLineStyle::AsInserted);
    EXPECT_EQ(styleOf("LISTPRICE  TOTAL :  $53.50"), ReportLineStyle::Red);
    EXPECT_EQ(styleOf(std::string(43, '-')), ReportLineStyle::RowOther);
    // The key of the supplier was written as a quoted literal.
    EXPECT_EQ(suppliers.Criteria.front(), "[SupplierRef] = 'S01'");
}

} // namespace

namespace {

// Cancels once the given number of main rows is printed, as the progress
// dialog's Cancel does.
struct CancellingHost : RecordingHost
{
    // A negative StopAfter never cancels; otherwise the print is refused once done reaches it.
    long StopAfter = -1;
    std::vector<std::pair<long, long>> Steps;
    bool ContinuePrint(long done, long total) override
    {
        // Every call is kept, so a test can check the last (done, total) pair it was asked.
        Steps.emplace_back(done, total);
        return StopAfter < 0 || done < StopAfter;
    }
};

// A group's rows run while their key prints as the parent's, whatever the
// types the two sides hold it in: a Long supplier key heads the rows that
// name it as text.
TEST_F(EngineFixture, AGroupRunsWhileItsRowsPrintTheParentsKey)
{
    // The suppliers key on Long 7 and 9, while the materials name them as the texts "7" and "9".
    MemoryRows suppliers({TypedField("Supplier", "SupplierRef", ReportFieldType::Long),
                          TextField("Supplier", "SupplierName", 40)},
                         {{Long(7), T("Seven")}, {Long(9), T("Nine")}});
    MemoryRows materials({TextField("Materials", "MaterialRef", 11),
                          TextField("Materials", "SupplierRef", 10),
                          TextField("Materials", "Description", 40),
                          TypedField("Materials", "UnitCost", ReportFieldType::Currency)},
                         {{T("M700"), T("7"), T("Gravel"), Money(1.00)},
                          {T("M701"), T("7"), T("Grit"), Money(2.00)},
                          {T("M900"), T("9"), T("Grout"), Money(4.00)}});
    PrintListSpec spec = GroupedMaterials(materials, suppliers);
    engine.SkipReportPrompt = 1;
    engine.ListKind = 2;
    engine.PrintListToReport(spec, nullptr);
    ASSERT_EQ(host.Reports.size(), 1u);
    // Each group's rows, a bar after each group's total.
    std::string groups;
    // A bar is added at each total line, and row references between totals are joined by spaces.
    // So the expected M700 M701|M900| shows both groups closed, each with the right rows.
    for (const std::string& line : host.Last().Texts()) {
        if (line.rfind("LISTPRICE", 0) == 0) groups += '|';
        for (const char* row : {"M700", "M701", "M900"})
            if (line.find(std::string("|") + row + " ") != std::string::npos)
                groups += (groups.empty() || groups.back() == '|' ? "" : " ") + std::string(row);
    }
    EXPECT_EQ(groups, "M700 M701|M900|") << host.Last().Joined();
    // The first group's total, 1.00 + 2.00.
    EXPECT_NE(host.Last().Joined().find("LISTPRICE  TOTAL :  $3.00"), std::string::npos);
}

TEST(EnginePrintCancel, ACancelledPrintClosesItsTableAndSaysWhereItEnds)
{
    const std::string closing(43, '=');
    struct Case
    {
        long stopAfter;
        const char* endsWith; // the report's last lines
        bool cancelled;
    } cases[] = {
        // Within the first supplier's rows: its table closes after the row printed.
        {1,
         "|1   |M100    |Cement 50kg     |     $8.50|\n===========================================\n\n"
         "LISTPRICE  TOTAL :  $8.50\n\n\n*** Printout cancelled: it ends after 1 of 3 records. ***\n",
         true},
        // At a group's end: the next group is not begun.
        {2,
         "|2   |M101    |Sand 1m3        |    $45.00|\n===========================================\n\n"
         "LISTPRICE  TOTAL :  $53.50\n\n\n*** Printout cancelled: it ends after 2 of 3 records. ***\n",
         true},
        {-1,
         "|1   |M200    |Wall tie        |     $0.35|\n===========================================\n\n"
         "LISTPRICE  TOTAL :  $0.35\n\n",
         false},
    };
    // Each case runs on its own host and engine, so the steps and messages of one case cannot
    // reach the next.
    for (const auto& c : cases) {
        CancellingHost host;
        ReportEngine engine(host);
        host.Engine = &engine;
        host.StopAfter = c.stopAfter;
        MemoryRows materials = Materials();
        MemoryRows suppliers = Suppliers();
        PrintListSpec spec = GroupedMaterials(materials, suppliers);
        engine.SkipReportPrompt = 1;
        engine.ListKind = 2;
        engine.PrintListToReport(spec, nullptr);

        ASSERT_EQ(host.Reports.size(), 1u);
        const std::string text = host.Last().Joined();
        // Keeps the substr below from starting before the beginning of the text.
        ASSERT_GE(text.size(), std::string(c.endsWith).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.endsWith).size()), c.endsWith) << text;
        EXPECT_EQ(engine.PrintCancelled, c.cancelled);
        if (c.cancelled) {
            ASSERT_EQ(host.Messages.size(), 1u);
            EXPECT_EQ(host.Messages.back(), "Printout cancelled !!\nThe report ends after " +
                                                std::to_string(c.stopAfter) + " of 3 records.");
            // Once ContinuePrint refuses at StopAfter (1 or 2), the engine must not call it again.
            // A full print makes its last call with 3 of 3.
            EXPECT_EQ(host.Steps.back(), std::make_pair(c.stopAfter, 3L)) << "asked no further";
        } else {
            EXPECT_TRUE(host.Messages.empty());
            EXPECT_EQ(host.Steps.back(), std::make_pair(3L, 3L));
        }
        // Every line still ends as a report line and keeps its running index.
        const auto& lines = host.Last().Lines;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].Index, static_cast<int>(i));
    }
}

} // namespace
