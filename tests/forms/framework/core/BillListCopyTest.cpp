#include "forms/framework/core/BillListCopy.h"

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
