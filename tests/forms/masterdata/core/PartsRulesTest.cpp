#include "forms/masterdata/core/PartsLinkMap.h"
#include "forms/masterdata/core/ComponentCost.h"

#include <gtest/gtest.h>

namespace {

const std::vector<MaterialsLinkColumn> SampleComponents{
    {"PartRef"},     {"MaterialRef"},  {"MatSupplier"},    {"Supplier"},
    {"Description"}, {"NumItems"},     {"UnitCost", true}, {"ListPrice", true},
    {"Discount"},    {"SettlmDiscnt"}, {"NetPrice", true}, {"Markup"}};
const std::vector<MaterialsLinkColumn> SampleMaterialsPick{
    {"MaterialRef"}, {"Supplier"}, {"Description"}, {"Unit"}, {"UnitCost", true}};
const std::vector<std::string> SampleSupplierPick{"SupplName", "ContactName", "Address", "Cell", "E_Mail"};
const std::vector<MaterialsLinkColumn> SampleBill{{"MatBillID"}, {"Materials"}, {"Supplier"},
                                                  {"Description"}, {"Unit"}, {"ProjNo"},
                                                  {"NumItems"}, {"UnitCost", true}, {"TableID"}};

std::vector<int> Padded(std::vector<int> head, std::size_t size)
{
    head.resize(size, -1);
    return head;
}

ComponentRow Row(const char* part, const char* material, const char* quantity, const char* cost)
{
    return {{part, material, "S", "S"}, {material, "S"}, {quantity, cost}};
}

} // namespace

TEST(PartsLinks, SampleTablesLinkTheMaterialKeyAndTheSupplier)
{
    const auto links = BuildPartsLinks(SampleComponents, SampleMaterialsPick, SampleSupplierPick, SampleBill,
                                       "Materials", "Supplier");
    const std::size_t n = SampleComponents.size();
    // MaterialRef and MatSupplier carry the material; MatSupplier holds MAT,
    // so only Supplier (by the table's name) takes the supplier's name.
    EXPECT_EQ(links.materials, Padded({-1, 0, 1}, n));
    EXPECT_EQ(links.supplier, Padded({-1, -1, -1, 0}, n));
    // The bill list's column named after the Materials table holds the reference.
    EXPECT_EQ(links.billList, Padded({-1, 1, 2}, n));
}

TEST(PartsLinks, NameRulesOfTheFirstColumns)
{
    // A column holding MAT is not linked to a Supplier column it contains.
    auto links = BuildPartsLinks({{"PartRef"}, {"MaterialRef"}, {"MatSupplier"}, {"MatSuppl"}},
                                 SampleMaterialsPick, {"Suppl"}, {}, "Materials", "Supplier");
    EXPECT_EQ(links.supplier, (std::vector<int>{-1, -1, -1, -1}));

    // A Currency column among the first three ends on the last pick-list
    // column it matches by name or type.
    links = BuildPartsLinks({{"Cost", true}, {"MaterialRef"}},
                            {{"Cost", true}, {"MaterialRef"}, {"Price", true}}, {}, {}, "Materials", "Supplier");
    EXPECT_EQ(links.materials, (std::vector<int>{2, 1}));

    // A bill column named after the Materials table links to the first
    // linked column it does not already match by name or type; later
    // matches replace earlier ones.
    links = BuildPartsLinks({{"PartRef"}, {"MaterialRef"}, {"MatSupplier"}}, SampleMaterialsPick, {},
                            {{"Materials"}, {"MaterialRef"}, {"Supplier"}}, "Materials", "Supplier");
    EXPECT_EQ(links.billList, (std::vector<int>{-1, 1, 2}));
    links = BuildPartsLinks({{"PartRef"}, {"MaterialRef"}, {"MatSupplier"}}, SampleMaterialsPick, {},
                            {{"Materials"}, {"Supplier"}}, "Materials", "Supplier");
    EXPECT_EQ(links.billList, (std::vector<int>{-1, 0, 1}));

    // Past position 3, a column equal to a Supplier pick-list column ends the walk.
    links = BuildPartsLinks({{"PartRef"}, {"MaterialRef"}, {"MatSupplier"}, {"Note"}, {"Cell"}, {"Supplier"}},
                            SampleMaterialsPick, SampleSupplierPick, {}, "Materials", "Supplier");
    EXPECT_EQ(links.supplier, (std::vector<int>{-1, -1, -1, -1, -1, -1}));
}

TEST(PartsRollUp, QuantityColumnAndCountedQuantities)
{
    EXPECT_EQ(FindQuantityColumn({"PartRef", "MaterialRef", "NumItems", "Total"}), 2);
    EXPECT_EQ(FindQuantityColumn({"PartRef", "TotHours"}), 1);
    EXPECT_EQ(FindQuantityColumn({"PartRef", "Description"}), -1);
    struct Case
    {
        const char* text;
        long expected;
    } cases[] = {{"2", 2}, {"1.9", 1}, {"-3", 0}, {"", 0}, {"NULL", 0}, {"1,200", 1200}};
    for (const auto& c : cases)
        EXPECT_EQ(ComponentQuantity(c.text), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(MaterialCost({{"2", "10.00"}, {"1.9", "5.00"}, {"-3", "7.00"}}, true), 25.0);
    EXPECT_DOUBLE_EQ(MaterialCost({{"2", "10.00"}, {"1.9", "5.00"}}, false), 15.0);
}

TEST(PartsRollUp, TheMaterialsAChangeRollsUp)
{
    const MaterialKey m{"M", "S"}, n{"N", "S"};
    struct Case
    {
        ComponentChange change;
        MaterialKey stored, written;
        std::vector<MaterialKey> expected;
    } cases[] = {
        {ComponentChange::Add, {}, m, {m}},
        {ComponentChange::Edit, m, m, {m}},
        {ComponentChange::Edit, m, n, {n, m}}, // moved: the new material and the old one
        {ComponentChange::Delete, m, {}, {m}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RollUpTargets(c.change, c.stored, c.written), c.expected);
}

TEST(PartsRollUp, CostCountsTheSavedRowWithItsNewValuesAndLeavesADeletedOneOut)
{
    const MaterialKey m{"M", "S"}, n{"N", "S"};
    const auto a = Row("A", "M", "2", "10.00");
    const auto b = Row("B", "M", "1", "5.00");
    // Adding B to a material of A.
    EXPECT_DOUBLE_EQ(RolledUpCost(m, {a}, {}, b, true), 25.0);
    // Deleting A, then B.
    EXPECT_DOUBLE_EQ(RolledUpCost(m, {a, b}, a.identity, std::nullopt, true), 5.0);
    EXPECT_DOUBLE_EQ(RolledUpCost(m, {b}, b.identity, std::nullopt, true), 0.0);
    // Editing A's quantity: its stored version is left out, its new one counts.
    auto a3 = a;
    a3.amounts.quantity = "3";
    EXPECT_DOUBLE_EQ(RolledUpCost(m, {a, b}, a.identity, a3, true), 35.0);
    // Moving A to N: M keeps B alone; N, with no stored component, costs A.
    auto moved = a;
    moved.material = n;
    EXPECT_DOUBLE_EQ(RolledUpCost(m, {a, b}, a.identity, moved, true), 5.0);
    EXPECT_DOUBLE_EQ(RolledUpCost(n, {}, a.identity, moved, true), 20.0);
    // A row of another material read with these counts for nothing.
    EXPECT_DOUBLE_EQ(RolledUpCost(m, {a, Row("C", "N", "1", "99.00")}, {}, std::nullopt, true), 20.0);
}

TEST(PartsRollUp, AutoFillTakesAnotherRowOfTheCode)
{
    const std::vector<std::string> p1{"P", "M", "S", "S"}, p2{"P", "N", "S", "S"};
    EXPECT_EQ(ChooseFillRow({p1, p2}, {}), 0u);
    EXPECT_EQ(ChooseFillRow({p1, p2}, p1), 1u);
    EXPECT_EQ(ChooseFillRow({p1, p2}, p2), 0u);
    EXPECT_EQ(ChooseFillRow({p1}, p1), std::nullopt); // its own code alone: nothing to fill
    EXPECT_EQ(ChooseFillRow({}, {}), std::nullopt);
}
