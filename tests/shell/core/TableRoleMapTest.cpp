/*
 * Checks ScanTableRoles, which puts each table's name in the TableEntries slot its numeric role
 * text names, counts the tables and flags too many, together with IsTableMapLoaded, ClearTableMap
 * and TableLimitWarning. Every case starts from EmptyEntries, so each one can also check that the
 * bill-of-quantities form slot outlives scans and clears.
 */
#include "shell/core/TableRoleMap.h"

#include <gtest/gtest.h>

namespace {

// Fourteen tables: a catalog table and two more with no role, around eleven role tables whose role
// texts run from First to First+10.
std::vector<TableDefSummary> SampleTables()
{
    const char* names[] = {"Supplier",       "Client",        "Materials", "Components",
                           "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
                           "LabourBillList", "PlantBillList", "Sundries"};
    std::vector<TableDefSummary> tables;
    tables.push_back({"MSysCatalog", false, {}});
    for (int i = 0; i < 11; ++i)
        tables.push_back({names[i], true, std::to_string(TableRole::First + i)});
    tables.push_back({"PASSWORD", false, {}});
    tables.push_back({"ACCESSCONTROL", false, {}});
    return tables;
}

TableEntries EmptyEntries()
{
    TableEntries entries;
    entries[BillOfQtyFormSlot].Name = "Bill of Quantities";
    return entries;
}

} // namespace

TEST(TableRoleMap, ThirteenTablesMapEverySlot)
{
    TableEntries entries = EmptyEntries();
    const auto result = ScanTableRoles(SampleTables(), entries);
    EXPECT_EQ(result.counted, 13); // the engine's own table is not counted
    EXPECT_FALSE(result.tooManyTables);
    EXPECT_TRUE(IsTableMapLoaded(entries));
    EXPECT_EQ(entries[TableSlotOf(TableRole::Materials)].Name, "Materials");
    EXPECT_EQ(entries[TableSlotOf(TableRole::Sundries)].Name, "Sundries");
    EXPECT_EQ(entries[BillOfQtyFormSlot].Name, "Bill of Quantities");
}

TEST(TableRoleMap, SeventeenTablesBreakTheLimitButKeepTheNames)
{
    auto tables = SampleTables();
    // Four tables with no role take the count from 13 to 17, which sets tooManyTables, while every
    // role slot stays filled.
    for (const char* extra : {"Mine1", "Mine2", "Mine3", "Mine4"})
        tables.push_back({extra, false, {}});
    TableEntries entries = EmptyEntries();
    const auto result = ScanTableRoles(tables, entries);
    EXPECT_EQ(result.counted, 17);
    EXPECT_TRUE(result.tooManyTables);
    EXPECT_TRUE(IsTableMapLoaded(entries));
}

TEST(TableRoleMap, FirstTableOfARoleWinsAndStrangeRolesAreIgnored)
{
    // Materials' role is First+2, written "12". Two tables claim it, and the earlier one keeps the
    // slot. "9" and "21" fall outside the eleven roles, and the empty and quoted texts are
    // ignored. " 14", despite its leading space, still maps to LabourSkill.
    std::vector<TableDefSummary> tables = {
        {"MaterialsOld", true, "12"}, {"Materials", true, "12"}, {"Nine", true, "9"},
        {"TwentyOne", true, "21"},    {"NoDefault", true, ""},   {"Quoted", true, "\"13\""},
        {"Spaced", true, " 14"},
    };
    TableEntries entries = EmptyEntries();
    ScanTableRoles(tables, entries);
    EXPECT_EQ(entries[TableSlotOf(TableRole::Materials)].Name, "MaterialsOld");
    for (int slot = 0; slot < TableSlotCount; ++slot) {
        if (slot == TableSlotOf(TableRole::Materials) || slot == BillOfQtyFormSlot ||
            slot == TableSlotOf(TableRole::LabourSkill))
            continue;
        EXPECT_TRUE(entries[slot].Name.empty()) << slot;
    }
    EXPECT_EQ(entries[TableSlotOf(TableRole::LabourSkill)].Name, "Spaced");
    EXPECT_FALSE(IsTableMapLoaded(entries));
}

TEST(TableRoleMap, NoSundriesStillCountsAsLoadedAndAClearRescans)
{
    auto tables = SampleTables();
    // Index 11 is Sundries, after the catalog table and ten role tables. A map lacking only it
    // still counts as loaded.
    tables.erase(tables.begin() + 11); // Sundries
    TableEntries entries = EmptyEntries();
    ScanTableRoles(tables, entries);
    EXPECT_TRUE(entries[TableSlotOf(TableRole::Sundries)].Name.empty());
    EXPECT_TRUE(IsTableMapLoaded(entries));

    // Clearing empties the role slots but keeps the form slot, so the next scan fills the slots
    // afresh.
    ClearTableMap(entries);
    EXPECT_FALSE(IsTableMapLoaded(entries));
    EXPECT_EQ(entries[BillOfQtyFormSlot].Name, "Bill of Quantities");
    ScanTableRoles({{"OtherSupplier", true, "10"}}, entries);
    EXPECT_EQ(entries[0].Name, "OtherSupplier");
}

TEST(TableRoleMap, LimitWarningOncePerOpening)
{
    TableLimitWarning warning;
    // True only on the first call with a given value; a new value shows once more.
    EXPECT_TRUE(warning.ShouldShow(1));
    EXPECT_FALSE(warning.ShouldShow(1));
    EXPECT_FALSE(warning.ShouldShow(1));
    EXPECT_TRUE(warning.ShouldShow(2));
    EXPECT_FALSE(warning.ShouldShow(2));
}
