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
    const unsigned long long fraction = units % static_cast<unsigned long long>(scale);

    std::string wholeDigits = std::to_string(whole);
    std::string grouped;
    const int n = static_cast<int>(wholeDigits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped += format.GroupSeparator;
        grouped += wholeDigits[i];
    }
    std::string number = grouped;
    if (digits > 0) {
        std::string f = std::to_string(fraction);
        number += format.DecimalPoint + std::string(digits - f.size(), '0') + f;
    }
    const bool showNegative = negative && units != 0;
    const std::string gap = format.SpaceBetween ? " " : "";
    std::string text = format.SymbolAfter ? number + gap + format.Symbol : format.Symbol + gap + number;
    if (showNegative) text = format.NegativeInParentheses ? "(" + text + ")" : "-" + text;
    return text;
}
