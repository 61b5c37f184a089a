#include "app/core/CurrencyFormat.h"

#include <cmath>
#include <string>

std::string FormatCurrency(double amount, const CurrencyFormat& format)
{
    const int digits = format.Digits < 0 ? 0 : (format.Digits > 6 ? 6 : format.Digits);
    double scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    const bool negative = amount < 0;
    // The nudge keeps 0.125-like values that land just below the half from
    // rounding down after the multiplication.
    const double scaled = std::fabs(amount) * scale + 1e-7;
    const unsigned long long units = static_cast<unsigned long long>(std::floor(scaled + 0.5));
    const unsigned long long whole = units / static_cast<unsigned long long>(scale);
    unsigned long long fraction = units % static_cast<unsigned long long>(scale);

    // Every total and money cell of a print passes here: the text is made
    // in one string, the digits in place.
    char wholeDigits[24];
    int n = 0;
    for (unsigned long long w = whole; n == 0 || w != 0; w /= 10)
        wholeDigits[n++] = static_cast<char>('0' + w % 10);
    const bool showNegative = negative && units != 0;
    const bool parentheses = showNegative && format.NegativeInParentheses;
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * (1 + format.GroupSeparator.size()) + format.Symbol.size() +
                 format.DecimalPoint.size() + static_cast<std::size_t>(digits) + 4);
    if (showNegative) text += parentheses ? '(' : '-';
    if (!format.SymbolAfter) {
        text += format.Symbol;
        if (format.SpaceBetween) text += ' ';
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) text += format.GroupSeparator;
        text += wholeDigits[n - 1 - i];
    }
    if (digits > 0) {
        text += format.DecimalPoint;
        char fractionDigits[8];
        for (int i = digits - 1; i >= 0; --i, fraction /= 10)
            fractionDigits[i] = static_cast<char>('0' + fraction % 10);
        text.append(fractionDigits, static_cast<std::size_t>(digits));
    }
    if (format.SymbolAfter) {
        if (format.SpaceBetween) text += ' ';
        text += format.Symbol;
    }
    if (parentheses) text += ')';
    return text;
}
