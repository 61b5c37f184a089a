/*
 * Checks how MatchSupplierColumns and MatchUsingColumns link each column of a materials table to a
 * column of another table. Each result holds one entry per column of the first argument: the index
 * of the linked column in the other table, or -1 where nothing links. The flag beside a column
 * name marks a currency column, and it takes part in the matching.
 */
#include "forms/masterdata/core/MaterialsLinkMap.h"

#include <gtest/gtest.h>

namespace {

const std::vector<MaterialsLinkColumn> SampleMaterials{
    {"MaterialRef"}, {"Supplier"},     {"Description"},    {"Unit"},   {"ListPrice", true},
    {"Discount"},    {"SettlmDiscnt"}, {"NetPrice", true}, {"Markup"}, {"UnitCost", true},
    {"StockOnHand"}, {"StockOnOrder"}, {"PriceDate"},
};

std::vector<std::string> Names(const std::vector<MaterialsLinkColumn>& columns)
{
    std::vector<std::string> names;
    for (const auto& c : columns)
        names.push_back(c.name);
    return names;
}

} // namespace

TEST(MaterialsLinkMap, SampleTablesLinkAsTheSchemaSays)
{
    // Supplier pick list SupplName, ContactName, Address, Cell, E_Mail.
    EXPECT_EQ(MatchSupplierColumns(Names(SampleMaterials),
                                   {"SupplName", "ContactName", "Address", "Cell", "E_Mail"}, "Supplier"),
              (std::vector<int>{-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    const std::vector<MaterialsLinkColumn> bill{{"MatBillID"},   {"Materials"},      {"Supplier"},
                                                {"Description"}, {"Unit"},           {"ProjNo"},
                                                {"NumItems"},    {"UnitCost", true}, {"TableID"}};
    // MaterialRef (0) links to Materials (1), the bill column named after the table passed in;
    // ListPrice, NetPrice and UnitCost all go to UnitCost (7).
    EXPECT_EQ(MatchUsingColumns(SampleMaterials, bill, "Materials"),
              (std::vector<int>{1, 2, 3, 4, 7, -1, -1, 7, -1, 7, -1, -1, -1}));
    const std::vector<MaterialsLinkColumn> components{
        {"PartRef"},     {"MaterialRef"},  {"MatSupplier"},    {"Supplier"},
        {"Description"}, {"NumItems"},     {"UnitCost", true}, {"ListPrice", true},
        {"Discount"},    {"SettlmDiscnt"}, {"NetPrice", true}, {"Markup"}};
    // Supplier goes to MatSupplier (2), not Supplier (3), and all three currency columns land on
    // UnitCost (6), though ListPrice has a column of its own at 7.
    EXPECT_EQ(MatchUsingColumns(SampleMaterials, components, "Materials"),
              (std::vector<int>{1, 2, 4, -1, 6, 8, 9, 6, 11, 6, -1, -1, -1}));
}

TEST(MaterialsLinkMap, ContainmentOnlyForTheFirstTwoAndTheFirstCurrencyColumn)
{
    const std::vector<std::string> pick{"SupplierName"};
    // At position 1, Supplier links to SupplierName, which contains it.
    EXPECT_EQ(MatchSupplierColumns({"Ref", "Supplier"}, pick, "Vendors"), (std::vector<int>{-1, 0}));
    // Moved to position 2, the same name links to nothing.
    EXPECT_EQ(MatchSupplierColumns({"Ref", "X", "Supplier"}, pick, "Vendors"),
              (std::vector<int>{-1, -1, -1}));
    const std::vector<MaterialsLinkColumn> materials{{"Ref"}, {"Supplier"}, {"A"},
                                                     {"B"},   {"C"},        {"UnitCost", true}};
    const std::vector<MaterialsLinkColumn> bill{{"UnitPrice", true}, {"UnitCost", true}};
    // UnitCost takes the bill's first currency column, UnitPrice (0), not the UnitCost of the same
    // name at 1.
    EXPECT_EQ(MatchUsingColumns(materials, bill, "Materials")[5], 0);
}
