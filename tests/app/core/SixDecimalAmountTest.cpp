/*
 * With its second argument true, FormatAmount cuts at six decimals toward zero instead of
 * rounding, so -1.2345678 gives "-1.234567". With false it gives two decimals, as 12.346 → "12.35"
 * shows.
 */
#include "app/core/ValueHelpers.h"

#include <gtest/gtest.h>

TEST(SixDecimalAmount, SixDecimalsAreCutNotRounded)
{
    struct Case
    {
        double value;
        const char* text;
    } cases[] = {{1.2345678, "1.234567"}, {-1.2345678, "-1.234567"}, {0.1, "0.100000"},
                 {12, "12.000000"},       {0.0000009, "0.000000"},   {123456.9999999, "123456.999999"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatAmount(c.value, true), c.text) << c.value;
    EXPECT_EQ(FormatAmount(12.346, false), "12.35");
}
