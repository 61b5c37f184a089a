/*
 * Tests the engine's bill-of-quantities print path: one project row is linked by project number to
 * four in-memory cost lists, and the material bill list can be expanded into component rows
 * through a detail spec. The fixture builds small row sets, wires the master and detail specs in
 * SetUp, and Print runs PrintListToReport once and returns the recorded report's lines. Each test
 * changes tax, markup, rows or locale before calling Print. It then checks exact lines, subtotals
 * and totals, and in the first test the style code recorded for selected lines.
 */
#include "MemoryRows.h"
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

namespace {

// Builds a Long field flagged as auto-increment; it is the first column of every cost list, and in
// the first test that column prints under the heading "Seq".
ReportFieldInfo AutoField(const std::string& table, const std::string& name)
{
    ReportFieldInfo f = TypedField(table, name, ReportFieldType::Long);
    f.AutoIncrement = true;
    return f;
}

struct BillOfQuantities : ::testing::Test
{
    RecordingHost host;
    ReportEngine engine{host};

    // The Markup column (index 2) holds the percentage used when AddProjectMarkup is set; 10 turns
    // a price of 1000.00 into 1100.00.
    MemoryRows projects{{TextField("Projects", "ProjNo", 10), TextField("Projects", "ProjectTitle", 60),
                         TypedField("Projects", "Markup", ReportFieldType::Double),
                         TypedField("Projects", "TableID", ReportFieldType::Long)},
                        {{T("P001"), T("Harbour Flats"), Num(10, ReportFieldType::Double), Long(16)}}};
    MemoryRows sundries{{AutoField("Sundries", "SundryNo"), TextField("Sundries", "ProjNo", 10),
                         TextField("Sundries", "Item", 60),
                         TypedField("Sundries", "Cost", ReportFieldType::Currency),
                         TypedField("Sundries", "TableID", ReportFieldType::Long)},
                        {{Long(1), T("P001"), T("Site office"), Money(1000), Long(20)}}};
    MemoryRows plant{{AutoField("PlantBillList", "PlantBillID"), TextField("PlantBillList", "PlantRef", 10),
                      TextField("PlantBillList", "Description", 50), TextField("PlantBillList", "ProjNo", 10),
                      TypedField("PlantBillList", "NumHours", ReportFieldType::Single),
                      TypedField("PlantBillList", "HireRate", ReportFieldType::Currency),
                      TypedField("PlantBillList", "TableID", ReportFieldType::Long)},
                     {{Long(1), T("PL-TLB"), T("Backhoe loader"), T("P001"), Num(1, ReportFieldType::Single),
                       Money(200), Long(19)}}};
    MemoryRows labour{{AutoField("LabourBillList", "LabBillID"), TextField("LabourBillList", "SkillRef", 10),
                       TextField("LabourBillList", "Description", 50),
                       TextField("LabourBillList", "ProjNo", 10),
                       TypedField("LabourBillList", "NumHours", ReportFieldType::Single),
                       TypedField("LabourBillList", "HowMany", ReportFieldType::Integer),
                       TypedField("LabourBillList", "HourlyRate", ReportFieldType::Currency),
                       TypedField("LabourBillList", "TableID", ReportFieldType::Long)},
                      {{Long(1), T("SK-BR"), T("Bricklayer"), T("P001"), Num(2, ReportFieldType::Single),
                        Num(2, ReportFieldType::Integer), Money(50), Long(18)}}};
    // Without markup the two rows price at 1 x 100 + 2 x 200 = 500; only DRS-813 has matching
    // component rows.
    MemoryRows bill{
        {AutoField("MaterialBillList", "MatBillID"), TextField("MaterialBillList", "Materials", 15),
         TextField("MaterialBillList", "Supplier", 50), TextField("MaterialBillList", "Description", 60),
         TextField("MaterialBillList", "ProjNo", 10),
         TypedField("MaterialBillList", "NumItems", ReportFieldType::Long),
         TypedField("MaterialBillList", "UnitCost", ReportFieldType::Currency),
         TypedField("MaterialBillList", "TableID", ReportFieldType::Long)},
        {{Long(1), T("DRS-813"), T("Coastal"), T("Door set"), T("P001"), Long(1), Money(100), Long(17)},
         {Long(2), T("CEM-425"), T("Acme"), T("Cement"), T("P001"), Long(2), Money(200), Long(17)}}};
    // Both rows carry MaterialRef DRS-813, so they attach to the door set bill row and to no
    // other.
    MemoryRows components{{TextField("Components", "PartRef", 15), TextField("Components", "MaterialRef", 15),
                           TextField("Components", "MatSupplier", 50),
                           TextField("Components", "Description", 60),
                           TypedField("Components", "UnitCost", ReportFieldType::Currency),
                           TypedField("Components", "TableID", ReportFieldType::Long)},
                          {{T("P-DOOR"), T("DRS-813"), T("Coastal"), T("Door leaf"), Money(60), Long(13)},
                           {T("P-FRM"), T("DRS-813"), T("Coastal"), T("Frame"), Money(40), Long(13)}}};

    // master drives the project report; detail is passed to PrintListToReport alongside it and
    // expands the bill list.
    PrintListSpec master, detail;

    void SetUp() override
    {
        host.Engine = &engine;
        engine.ListKind = 5;
        // A 14 percent rate turns a 1,500.00 subtotal into 210.00 of tax.
        engine.VatPercent = 14;
        master.MainSet = &projects;
        master.LinkCount = 4;
        master.KeyWidth = 1;
        // Index 3 is the position of the bill list in the sets array below, the same list that
        // detail uses as its main set.
        master.DetailLinkIndex = 3;
        ReportRowSource* sets[] = {&sundries, &plant, &labour, &bill};
        // Each key is the index of the ProjNo column in the matching list: 1 in Sundries, 3 in the
        // plant and labour lists, 4 in MaterialBillList.
        const int keys[] = {1, 3, 3, 4};
        for (int i = 0; i < 4; ++i) {
            master.LinkSets[i] = sets[i];
            master.LinkKeyColumns[i] = keys[i];
            // Every width slot is 10, so cells are ten characters wide; "Description" is cut to
            // "Descriptio" and "Site office" wraps onto a second row.
            for (int j = 0; j < PrintWidthSlots; ++j)
                master.LinkWidths[i][j] = 10;
        }
        for (int j = 0; j < PrintWidthSlots; ++j)
            master.MainWidths[j] = 10;
        detail.MainSet = &bill;
        detail.LinkSets[0] = &components;
        detail.LinkCount = 1;
        detail.KeyWidth = 1;
        detail.DetailKeyWidth = 2;
        detail.DetailLinkIndex = 3;
        // LinkColumn 1 is the bill's Materials column and LinkKeyColumns[0] 1 is the MaterialRef
        // column of Components, so rows are matched on material code.
        detail.LinkColumn = 1;
        detail.LinkKeyColumns[0] = 1;
        for (int j = 0; j < PrintWidthSlots; ++j) {
            detail.MainWidths[j] = 10;
            detail.LinkWidths[0][j] = 10;
        }
    }

    std::vector<std::string> Print()
    {
        engine.PrintListToReport(master, &detail);
        // Exactly one report is expected per run; if none was recorded, an empty list is returned
        // so that later lookups fail rather than read a missing report.
        EXPECT_EQ(host.Reports.size(), 1u);
        return host.Reports.empty() ? std::vector<std::string>{} : host.Last().Texts();
    }
};

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    // Matches a whole line exactly, so a partial match does not count.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(BillOfQuantities, WithoutComponentsPrintsTheBillListsThroughTheMasterWithTaxAndTotals)
{
    // With no component link the report prints the "Projects :" master block and uses the "OF
    // PROJECTS" list titles.
    detail.LinkCount = 0;
    engine.AddTax = 1;
    plant.Rows.clear(); // empty lists are left out, title and all
    labour.Rows.clear();
    const auto lines = Print();
    EXPECT_EQ(host.Questions.at(0),
              "The Bill of Quantity List for the Project\nwith the cursor on will now be "
              "processed !!\n\nPress \"Cancel\" to abort, or \"OK\" to open report.");
    // Sundries 1,000.00 plus materials 500.00 give 1,500.00; 14 percent adds 210.00, for a total
    // of 1,710.00. ProjNo, Supplier and TableID are not printed in the list tables.
    const std::string expected =
        "\n" + std::string(32, ' ') +
        "BILL OF QUANTITIES (TENDER)\n"
        "\n"
        "Projects :\n"
        "ProjNo :         \tP001\n"
        "ProjectTitle :   \tHarbour Flats\n"
        "\n"
        "SUNDRIES OF PROJECTS :\n"
        "__________________________________\n"
        "|Seq       |Item      |Cost      |\n"
        "|----------|----------|----------|\n"
        "|1         |Site      | $1,000.00|\n"
        "|          |office    |          |\n"
        "==================================\n"
        "\n"
        "SUNDRIES SUBTOTAL :  $1,000.00\n"
        "\n"
        "MATERIALBILLLIST OF PROJECTS :\n"
        "________________________________________________________\n"
        "|Seq       |Materials |Descriptio|NumItems  |UnitCost  |\n"
        "|----------|----------|----------|----------|----------|\n"
        "|1         |DRS-813   |Door set  |         1|   $100.00|\n"
        "|..........|..........|..........|..........|..........|\n"
        "|2         |CEM-425   |Cement    |         2|   $200.00|\n"
        "========================================================\n"
        "\n"
        "MATERIALBILLLIST SUBTOTAL :  $500.00\n"
        "\n"
        "\n"
        "PROJECT SUBTOTAL :  $1,500.00\n"
        "VALUE ADDED TAX     :  $210.00\n"
        "\n"
        "TOTAL PROJECT COST :  $1,710.00\n"
        "=================================\n"
        "\n"
        "ADDITIONAL ITEM COSTS AND NOTES :\n"
        "=================================\n"
        "Add any additional information and/or cost items here !! This could include "
        "Support Engineering\n"
        "cost etc. not added to Sundries.\n";
    EXPECT_EQ(host.Last().Joined(), expected);

    // Pairs each line with the style code it must be recorded with; the codes are compared as
    // plain numbers.
    struct
    {
        const char* line;
        int style;
    } styles[] = {
        {"                                BILL OF QUANTITIES (TENDER)", 19},
        {"SUNDRIES OF PROJECTS :", 0},
        {"|1         |Site      | $1,000.00|", 4},
        {"|          |office    |          |", 3},
        {"SUNDRIES SUBTOTAL :  $1,000.00", 6},
        {"PROJECT SUBTOTAL :  $1,500.00", 0},
        {"VALUE ADDED TAX     :  $210.00", 0},
        {"TOTAL PROJECT COST :  $1,710.00", 7},
        {"=================================", 7},
        {"ADDITIONAL ITEM COSTS AND NOTES :", 0},
        {"cost etc. not added to Sundries.", 1},
    };
    for (const auto& c : styles) {
        const auto& recorded = host.Last().Lines;
        auto it = std::find_if(recorded.begin(), recorded.end(),
                               [&](const RecordedLine& l) { return l.Text == std::string(c.line) + "\r\n"; });
        ASSERT_NE(it, recorded.end()) << c.line;
        EXPECT_EQ(it->Style, c.style) << c.line;
    }
}

TEST_F(BillOfQuantities, SalesTaxAndNoTaxChangeOnlyTheTotalsBlock)
{
    detail.LinkCount = 0;
    plant.Rows.clear();
    labour.Rows.clear();
    engine.AddTax = 1;
    // TaxTypeSel 0 changes only the label to SALES TAX; the amount is still 14 percent of
    // 1,500.00.
    engine.TaxTypeSel = 0;
    auto lines = Print();
    EXPECT_TRUE(Has(lines, "SALES TAX                  :  $210.00"));

    // The first report is cleared so that Print's check for exactly one recorded report holds on
    // the second run.
    host.Reports.clear();
    engine.ListKind = 5;
    engine.AddTax = 0;
    lines = Print();
    // With AddTax at 0 neither the subtotal line nor a tax line is printed, and the total equals
    // the 1,500.00 sum.
    EXPECT_FALSE(Has(lines, "PROJECT SUBTOTAL :  $1,500.00"));
    EXPECT_TRUE(Has(lines, "TOTAL PROJECT COST :  $1,500.00"));
    const auto at = std::find(lines.begin(), lines.end(), "TOTAL PROJECT COST :  $1,500.00");
    // Without tax the material subtotal's blank line leads straight to the total.
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ(*(at - 2), "MATERIALBILLLIST SUBTOTAL :  $500.00");
}

TEST_F(BillOfQuantities, ComponentsFollowTheirBillRowAndMarkupReachesEveryCategoryWithoutItsOwn)
{
    // No AddTax is set here, so the total below carries no tax line.
    engine.AddProjectMarkup = 1;
    engine.OwnMarkupFlags[OwnMarkup::Plant] = 1; // the plant list keeps its own prices
    const auto lines = Print();
    const std::string all = host.Last().Joined();
    // The project markup of 10 is read although the column is not printed.
    EXPECT_DOUBLE_EQ(engine.ProjectMarkup, 10);
    EXPECT_TRUE(Has(lines, "|1         |Site      | $1,100.00|")) << all;
    EXPECT_TRUE(Has(lines, "SUNDRIES SUBTOTAL :  $1,100.00")) << all;
    EXPECT_TRUE(Has(lines, "PLANTBILLLIST SUBTOTAL :  $200.00")) << all;
    // 2 hours x 55.00 x 2 workers.
    EXPECT_TRUE(Has(lines, "LABOURBILLLIST SUBTOTAL :  $220.00")) << all;
    // With components, no master title; the bill list's title carries the project key.
    EXPECT_FALSE(Has(lines, "Projects :")) << all;
    EXPECT_TRUE(Has(lines, "SUNDRIES OF PROJNO (P001)  :")) << all;
    EXPECT_TRUE(Has(lines, "MATERIALBILLLIST OF PROJNO (P001)  :")) << all;
    // The bill rows are one table; the door set's components follow it under their own title
    // and are not counted again.
    EXPECT_TRUE(Has(lines, "Components of MatBillID (1)  :")) << all;
    // The component price is marked up as well: 60.00 x 1.10 = 66.00.
    EXPECT_TRUE(Has(lines, "|1         |P-DOOR    |DRS-813   |Door leaf |    $66.00|")) << all;
    // The bill rows carry neither the project key nor the supplier; no "Seq" in the bill table.
    EXPECT_TRUE(Has(lines, "|DRS-813   |Door set  |         1|   $110.00|")) << all;
    // 1 x 110.00 + 2 x 220.00.
    EXPECT_TRUE(Has(lines, "MATERIALBILLLIST SUBTOTAL :  $550.00")) << all;
    // 1,100.00 sundries + 200.00 plant at its own price + 220.00 labour + 550.00 materials =
    // 2,070.00.
    EXPECT_TRUE(Has(lines, "TOTAL PROJECT COST :  $2,070.00")) << all;
    EXPECT_EQ(lines.back(), "cost etc. not added to Sundries.");
}

TEST_F(BillOfQuantities, TaxIsReckonedOnTheMarkedUpBillLists)
{
    detail.LinkCount = 0;
    // The plant list has no own-markup flag here, so its 200.00 becomes 220.00.
    engine.AddProjectMarkup = 1;
    engine.AddTax = 1;
    const auto lines = Print();
    const std::string all = host.Last().Joined();
    // Sundries 1,100.00, plant 220.00, labour 2 x 2 x 55.00, materials 110.00 + 2 x 220.00.
    for (const char* line : {"SUNDRIES SUBTOTAL :  $1,100.00", "PLANTBILLLIST SUBTOTAL :  $220.00",
                             "LABOURBILLLIST SUBTOTAL :  $220.00", "MATERIALBILLLIST SUBTOTAL :  $550.00"})
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << all;
    // 2,090.00 x 14 percent = 292.60, and 2,090.00 + 292.60 = 2,382.60.
    const std::string totals = "PROJECT SUBTOTAL :  $2,090.00\n"
                               "VALUE ADDED TAX     :  $292.60\n"
                               "\n"
                               "TOTAL PROJECT COST :  $2,382.60\n"
                               "=================================\n"
                               "\n"
                               "ADDITIONAL ITEM COSTS AND NOTES :\n";
    EXPECT_NE(all.find(totals), std::string::npos) << all;
}

TEST_F(BillOfQuantities, TheLineTotalUsesTheMarkedUpPrice)
{
    detail.LinkCount = 0;
    engine.AddProjectMarkup = 1;
    // A 15 percent markup gives a unit price of 10.00 x 1.15 = 11.50, and 3 x 11.50 = 34.50.
    projects.Rows[0][2] = Num(15, ReportFieldType::Double);
    sundries.Rows.clear();
    labour.Rows.clear();
    plant.Rows.clear();
    // Only this single bill row remains, so the material subtotal is the whole of its line total.
    bill.Rows = {{Long(1), T("CEM-425"), T("Acme"), T("Cement"), T("P001"), Long(3), Money(10), Long(17)}};
    const auto lines = Print();
    EXPECT_TRUE(Has(lines, "|1         |CEM-425   |Cement    |         3|    $11.50|"))
        << host.Last().Joined();
    EXPECT_TRUE(Has(lines, "MATERIALBILLLIST SUBTOTAL :  $34.50")) << host.Last().Joined();
}

TEST_F(BillOfQuantities, ReportNumbersKeepTheirPointUnderACommaDecimalLocale)
{
    CommaDecimalLocale locale;
    // The test stops here when the comma-decimal locale cannot be activated, and the failure
    // message reports why.
    ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;
    engine.AddTax = 1;
    // 2.75 hours x 200.00 = 550.00 for plant; labour is 2 x 2 x 50.00 = 200.00.
    plant.Rows[0][4] = Num(2.75, ReportFieldType::Single);
    const auto lines = Print();
    // With sundries 1,000.00 and materials 500.00 the sum is 2,250.00, and 14 percent tax of
    // 315.00 gives 2,565.00. Each amount must still print with a point as the decimal sign.
    for (const char* line : {"|1         |PL-TLB    |Backhoe   |      2.75|   $200.00|",
                             "|1         |SK-BR     |Bricklayer|      2.00|         2|    $50.00|",
                             "PLANTBILLLIST SUBTOTAL :  $550.00", "TOTAL PROJECT COST :  $2,565.00"})
        EXPECT_TRUE(Has(lines, line)) << line;
}

} // namespace
