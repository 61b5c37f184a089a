/*
 * Checks ApplyPriceRule, which turns a row's price cells into a net price and a unit cost as
 * two-decimal text, or gives nothing. The Cells helper fills all five texts and marks the
 * unit-cost column present, so each case changes only what it tests.
 */
#include "forms/masterdata/core/PriceRule.h"

#include <gtest/gtest.h>

namespace {

PriceCells Cells(const char* list, const char* disc, const char* settl, const char* net, const char* markup)
{
    PriceCells cells;
    cells.listPrice = list;
    cells.discount = disc;
    cells.settlmDiscnt = settl;
    cells.netPrice = net;
    cells.markup = markup;
    cells.hasUnitCost = true;
    return cells;
}

} // namespace

TEST(PriceRule, DerivesNetPriceAndUnitCost)
{
    // Discounts are added before they apply: 100 less 10% and 5% is 85.00, and a 20% markup makes
    // 102.00; 96.00 less 7.5% is 88.80, and 1.2 times that is 106.56. A list price of 0 keeps the
    // typed net price, negative discounts count as none, and 1,200.00 reads as 1200.
    struct Case
    {
        const char* what;
        PriceCells cells;
        const char* net;
        const char* cost;
    } cases[] = {
        {"both discounts and a markup", Cells("100", "10", "5", "", "20"), "85.00", "102.00"},
        {"composite: the typed net price stays", Cells("0", "0", "0", "50", "10"), "50.00", "55.00"},
        {"the third decimal rounds up only from 6", Cells("10", "", "", "", "23.456"), "10.00", "12.34"},
        {"a negative discount is no surcharge", Cells("100", "-10", "-5", "", "20"), "100.00", "120.00"},
        {"sample cement", Cells("96.00", "5", "2.5", "0", "20"), "88.80", "106.56"},
        {"cell text as the grid shows it", Cells("1,200.00", "10", "", "", "15"), "1080.00", "1242.00"},
    };
    for (const auto& c : cases) {
        const auto priced = ApplyPriceRule(c.cells);
        ASSERT_TRUE(priced) << c.what;
        EXPECT_EQ(priced->netPrice, c.net) << c.what;
        EXPECT_EQ(priced->unitCost, c.cost) << c.what;
    }
}

// A zero or empty markup, no net price to start from, or a missing markup, net-price or unit-cost
// column each give an empty result.
TEST(PriceRule, WritesNothingWithoutMarkupNetPriceOrAColumn)
{
    PriceCells noMarkup = Cells("100", "10", "0", "77", "0");
    PriceCells emptyMarkup = Cells("100", "10", "0", "77", "");
    PriceCells noNet = Cells("0", "0", "0", "", "20");
    PriceCells markupColumnMissing = Cells("100", "0", "0", "", "20");
    markupColumnMissing.markup.reset();
    PriceCells netColumnMissing = Cells("100", "0", "0", "", "20");
    netColumnMissing.netPrice.reset();
    PriceCells costColumnMissing = Cells("100", "0", "0", "", "20");
    costColumnMissing.hasUnitCost = false;
    for (const auto* cells :
         {&noMarkup, &emptyMarkup, &noNet, &markupColumnMissing, &netColumnMissing, &costColumnMissing})
        EXPECT_FALSE(ApplyPriceRule(*cells));
}
