/*
 * Checks FormatCurrency against a table of amounts and formats. The cases cover the minus sign or
 * parentheses for negatives, rounding to the format's digit count, group and decimal separators,
 * which side the symbol sits on, and the space beside it. Each case holds a reference to a format,
 * so the formats built above the table must stay alive through the loop.
 */
#include "app/core/CurrencyFormat.h"

#include <gtest/gtest.h>

TEST(CurrencyFormat, EachPartOfTheFormatInItsPlace)
{
    CurrencyFormat parentheses;
    parentheses.NegativeInParentheses = true;
    CurrencyFormat whole;
    whole.Digits = 0;
    // three keeps the Germany separators and trailing symbol, so -1234567.8915 gives
    // "-1.234.567,892" followed by the symbol. With SpaceBetween false, no space comes before that
    // symbol.
    CurrencyFormat three = CurrencyFormat::Germany();
    three.Digits = 3;
    three.SpaceBetween = false;
    CurrencyFormat spaced;
    spaced.SpaceBetween = true;
    spaced.GroupSeparator = "\u00a0";
    // When rounding reaches zero, the negative form is dropped: -0.001 at two digits prints
    // "$0.00", not "($0.00)". 999999.995 carries all the way into a new group: "$1,000,000.00".
    struct Case
    {
        const CurrencyFormat& format;
        double amount;
        const char* text;
    } cases[] = {
        {parentheses, -1234.5, "($1,234.50)"},
        {parentheses, 1234.5, "$1,234.50"},
        {parentheses, -0.001, "$0.00"},
        {whole, 1234.5, "$1,235"},
        {whole, -999.4, "-$999"},
        {whole, 0, "$0"},
        {three, -1234567.8915, "-1.234.567,892\u20ac"},
        {three, 0.0005, "0,001\u20ac"},
        {spaced, 1234567, "$ 1\u00a0234\u00a0567.00"},
        {spaced, 100, "$ 100.00"},
        {CurrencyFormat::UnitedStates(), 999999.995, "$1,000,000.00"},
        {CurrencyFormat::UnitedStates(), 0.07, "$0.07"},
        {CurrencyFormat::Germany(), -0.5, "-0,50 \u20ac"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCurrency(c.amount, c.format), c.text) << c.amount;
}
