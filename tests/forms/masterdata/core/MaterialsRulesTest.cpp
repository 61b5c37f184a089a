#include "forms/masterdata/core/BillListCopy.h"
#include "forms/masterdata/core/MaterialsLinks.h"
#include "forms/masterdata/core/MaterialsPrint.h"

#include <gtest/gtest.h>

TEST(BillListCopy, WritesEachBillFieldOnceFromItsNamesakeElseTheLastMapped)
{
    // The sample: ListPrice, NetPrice and UnitCost all map to the bill's UnitCost (6).
    const std::vector<std::string> materials{"MaterialRef", "Supplier", "Description", "Unit",
                                             "ListPrice",   "NetPrice", "UnitCost",    "Markup"};
    const std::vector<std::string> bill{"MatBillID", "Materials", "Supplier", "Description",
                                        "Unit",      "ProjNo",    "NumItems", "UnitCost"};
    const std::vector<int> entries{1, 2, 3, 4, 7, 7, 7, -1};
    const std::vector<bool> links{true, true, true, true, true, true, true, false};
    const auto writes = BillCopyFields(materials, bill, entries, links);
    const std::vector<BillFieldWrite> expected{{2, 1}, {3, 2}, {4, 3}, {7, 6}};
    EXPECT_EQ(writes, expected);

    // The namesake stands first: later currency columns do not overwrite it.
    const std::vector<std::string> first{"Ref", "Supplier", "UnitCost", "ListPrice"};
    EXPECT_EQ(BillCopyFields(first, bill, {1, 2, 7, 7}, {true, true, true, true}),
              (std::vector<BillFieldWrite>{{2, 1}, {7, 2}}));
    // No namesake: the last mapped column; a column the grid does not link is skipped.
    const std::vector<std::string> none{"Ref", "Supplier", "Cost", "Price", "Rate"};
    EXPECT_EQ(BillCopyFields(none, bill, {1, 2, 7, 7, 7}, {true, true, true, true, false}),
              (std::vector<BillFieldWrite>{{2, 1}, {7, 3}}));
}

TEST(MaterialsLinks, NamesTheLinkedTables)
{
    struct Case
    {
        int bill, components;
        const char* text;
    } cases[] = {
        {1, 1, "Materials Bill List and Components."},
        {1, 0, "Materials Bill List only."},
        {0, 1, "Components only."},
        {-1, 1, "Components only."},
        {0, 0, ""},
        {0, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkedTablesText(c.bill, c.components), c.text) << c.bill << c.components;
}

TEST(MaterialsPrint, ChoiceAndOrderBy)
{
    EXPECT_EQ(MaterialsPrintChoice({}), 1);
    EXPECT_EQ(MaterialsPrintChoice({false, false, true}), 1);
    EXPECT_EQ(MaterialsPrintChoice({false, true}), 2);
    EXPECT_EQ(MaterialsPrintChoice({true, true}), 1);

    const std::vector<PrintSortColumn> sort{{"Description", true}, {"Supplier", false}, {"UnitCost", false}};
    EXPECT_EQ(BuildPrintOrderBy("", sort), " ORDER BY Description ASC, Supplier DESC, UnitCost DESC");
    EXPECT_EQ(BuildPrintOrderBy("Supplier", sort), " ORDER BY Supplier, Description ASC, UnitCost DESC");
    EXPECT_EQ(BuildPrintOrderBy("Supplier", {}), " ORDER BY Supplier");
    EXPECT_EQ(BuildPrintOrderBy("", {}), "");
}

TEST(MaterialsPrint, WidthsFollowTheDisplayedColumnsByName)
{
    const std::vector<std::string> fields{"MaterialRef", "Supplier", "Description", "Picture", "UnitCost"};
    const std::vector<int> saved{4, 10, 20, 30, 40, 12};
    // The long-binary Picture moved last; a displayed name without a field adds nothing.
    const auto widths =
        MapPrintWidths(saved, fields, {"MaterialRef", "Description", "UnitCost", "Gone", "Picture"});
    const std::array<int, 17> expected{4, 10, 30, 12, 40, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(widths, expected);
    EXPECT_EQ(PrintWidthSum(widths, 3), 44);
}

TEST(MaterialsPrint, GridLinesFallBackByFontAndEitherTable)
{
    struct Case
    {
        GridLine mode;
        std::vector<int> sums;
        bool fixedFont;
        int frame;
        GridLine expected;
    } cases[] = {
        {GridLine::Solid, {150, 60}, false, 800, GridLine::Dotted},
        {GridLine::Solid, {150, 60}, true, 800, GridLine::Solid},
        {GridLine::Solid, {60, 190}, true, 800, GridLine::Dotted},
        {GridLine::Solid, {150}, false, 801, GridLine::Solid},
        {GridLine::ColumnOnly, {98}, false, 1200, GridLine::Dotted},
        {GridLine::ColumnOnly, {98}, true, 1200, GridLine::ColumnOnly},
        {GridLine::None, {10, 126}, true, 1200, GridLine::Dotted},
        {GridLine::ColumnAndHeader, {97}, false, 1200, GridLine::ColumnAndHeader},
    };
    for (const auto& c : cases) {
        GridLineMode mode;
        mode.Set(c.mode);
        FitMaterialsGridLines(mode, c.sums, c.fixedFont, c.frame);
        EXPECT_EQ(mode.Mode(), c.expected) << static_cast<int>(c.mode) << " fixed " << c.fixedFont;
    }
}
