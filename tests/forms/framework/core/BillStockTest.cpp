/*
 * Tests the stock helpers: reading a stored count, moving a count between on-hand and on-order
 * stock when material is consumed or given back, totalling returns per material and supplier, and
 * turning those totals into batched UPDATE statements. The last test checks that key-list filters
 * quote text keys as SQL literals.
 */
#include "forms/framework/core/BillStock.h"
#include "forms/framework/core/SqlText.h"

#include <gtest/gtest.h>

namespace {

// Leading spaces and a sign are accepted, reading stops at the first non-digit, and text with no
// leading digits reads as 0.
TEST(ParseStockCount, ReadsTheLeadingDecimalInteger)
{
    struct Case
    {
        const char* text;
        long long value;
    } cases[] = {
        {"5", 5},      {"  12", 12}, {"-3", -3},  {"+4", 4}, {"7.9", 7},
        {"12abc", 12}, {"", 0},      {"NULL", 0}, {"-", 0},  {" x5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseStockCount(c.text), c.value) << c.text;
}

TEST(StockRule, ConsumingTakesOnHandFirstAndGivingBackReturnsToOnOrderFirst)
{
    // on hand, on order, count, consumed, given back
    struct Case
    {
        StockLevel start;
        long long count;
        StockLevel consumed;
        StockLevel returned;
    } cases[] = {
        {{8, 0}, 5, {3, 0}, {13, 0}}, {{3, 0}, 5, {0, 2}, {8, 0}}, {{0, 3}, 6, {0, 9}, {3, 0}},
        {{0, 2}, 1, {0, 3}, {0, 1}},  {{4, 0}, 0, {4, 0}, {4, 0}}, {{4, 1}, -2, {6, 1}, {2, 1}},
        {{1, 0}, -3, {4, 0}, {0, 2}},
    };
    // Example: consuming 5 from {3, 0} empties on hand and records the 2 still needed as on order,
    // giving {0, 2}. Giving 6 back to {0, 3} first cancels the 3 on order, then adds 3 to on hand,
    // giving {3, 0}. A negative count swaps the two rules.
    for (const auto& c : cases) {
        const StockLevel consumed = ConsumeStock(c.start, c.count);
        EXPECT_EQ(consumed.onHand, c.consumed.onHand)
            << c.start.onHand << "," << c.start.onOrder << " " << c.count;
        EXPECT_EQ(consumed.onOrder, c.consumed.onOrder) << c.count;
        const StockLevel returned = ReturnStock(c.start, c.count);
        EXPECT_EQ(returned.onHand, c.returned.onHand)
            << c.start.onHand << "," << c.start.onOrder << " " << c.count;
        EXPECT_EQ(returned.onOrder, c.returned.onOrder) << c.count;
    }
    // Giving back what was consumed restores a stock that was not short before.
    EXPECT_EQ(ReturnStock(ConsumeStock({8, 0}, 5), 5).onHand, 8);
}

TEST(StockReturns, CountsAreTotalledPerMaterialAndSupplier)
{
    StockReturns returns;
    returns.Add("CEM-425", "Acme", 5);
    returns.Add("CEM-425", "Coastal", 2);
    returns.Add("CEM-425", "Acme", 3);
    ASSERT_EQ(returns.Entries().size(), 2u);
    // Acme's two adds are summed, 5 + 3 = 8, and the entries keep the order in which each pair was
    // first added.
    EXPECT_EQ(returns.Entries()[0].count, 8);
    EXPECT_EQ(returns.Entries()[1].supplier, "Coastal");
}

TEST(StockReturnStatements, MaterialsOfOneCountShareAStatementAndFindTheirRowsByQuotedKeys)
{
    StockReturns returns;
    returns.Add("O'X-1", "O'Brien", 4);
    returns.Add("B-2", "Acme", 0); // nothing to give back
    returns.Add("C-3", "Acme", 4);
    returns.Add("D-4", "Acme", -2);
    // O'X-1 and C-3 share a count of 4, so they share one statement. D-4 (-2) gets the other
    // statement, and B-2 (0) gets none.
    const auto statements = StockReturnStatements("Materials", returns);
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].rfind("UPDATE [Materials] SET [StockOnHand] = ", 0), 0u) << statements[0];
    EXPECT_NE(statements[0].find(
                  " WHERE ([MaterialRef] = 'O''X-1' AND [Supplier] = 'O''Brien') OR ([MaterialRef] = "
                  "'C-3' AND [Supplier] = 'Acme')"),
              std::string::npos)
        << statements[0];
    EXPECT_EQ(statements[1].find("B-2"), std::string::npos);

    StockReturns many;
    // One more material than a single statement holds, all with the same count, must be split into
    // two statements.
    for (std::size_t i = 0; i < MaterialsPerStatement + 1; ++i)
        many.Add("M" + std::to_string(i), "S", 3);
    EXPECT_EQ(StockReturnStatements("Materials", many).size(), 2u);
}

} // namespace

namespace {

TEST(BuildKeyListFilter, KeysAreLiteralsOfTheKeyFieldsType)
{
    EXPECT_EQ(BuildKeyListFilter("ProjNo", {"P1001", "O'Hara 2"}, 10), "[ProjNo] IN ('P1001', 'O''Hara 2') ");
    // Keys that read as numbers are written unquoted.
    EXPECT_EQ(BuildKeyListFilter("ProjNo", {"12", "7"}, 4), "[ProjNo] IN (12, 7) ");
    // A number column whose stored text is no number is still no SQL.
    EXPECT_EQ(BuildKeyListFilter("ProjNo", {"1) OR (1=1"}, 4), "[ProjNo] IN ('1) OR (1=1') ");
    // With no keys there is no filter at all, rather than an empty IN list.
    EXPECT_EQ(BuildKeyListFilter("ProjNo", {}, 10), "");
}

} // namespace
