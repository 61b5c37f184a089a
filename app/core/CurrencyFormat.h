#pragma once
// The user's currency format as plain data: the windows side reads it from the
// system locale, tests choose it.

#include <string>

struct CurrencyFormat
{
    std::string Symbol = "$";
    std::string DecimalPoint = ".";
    std::string GroupSeparator = ",";
    int Digits = 2;
    bool SymbolAfter = false;           // "1.234,50 €" against "$1,234.50"
    bool SpaceBetween = false;          // a blank between the number and the symbol
    bool NegativeInParentheses = false; // "($1.00)" against "-$1.00"

    static CurrencyFormat UnitedStates() { return {}; }
    static CurrencyFormat Germany() { return {"\u20ac", ",", ".", 2, true, true, false}; }
};

// The amount in the user's currency format, rounded half away from zero to
// the format's digits.
std::string FormatCurrency(double amount, const CurrencyFormat& format);
