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

    // Every total and money cell of a print passes here: the text is sized
    // first and written in place.
    char wholeDigits[24];
    int n = 0;
    for (unsigned long long w = whole; n == 0 || w != 0; w /= 10)
        wholeDigits[n++] = static_cast<char>('0' + w % 10);
    const bool showNegative = negative && units != 0;
    const bool parentheses = showNegative && format.NegativeInParentheses;
    const std::size_t groups = static_cast<std::size_t>((n - 1) / 3);
    const std::size_t length =
        (showNegative ? 1 : 0) + (parentheses ? 1 : 0) + format.Symbol.size() +
        (format.SpaceBetween ? 1 : 0) + static_cast<std::size_t>(n) + groups * format.GroupSeparator.size() +
        (digits > 0 ? format.DecimalPoint.size() + static_cast<std::size_t>(digits) : 0);
    // Filled with blanks: the one between number and symbol is skipped over.
    std::string text(length, ' ');
    char* out = text.data();
    const auto put = [&](const std::string& part) {
        part.copy(out, part.size());
        out += part.size();
    };
    if (showNegative) *out++ = parentheses ? '(' : '-';
    if (!format.SymbolAfter) {
        put(format.Symbol);
        if (format.SpaceBetween) ++out;
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) put(format.GroupSeparator);
        *out++ = wholeDigits[n - 1 - i];
    }
    if (digits > 0) {
        put(format.DecimalPoint);
        for (int i = digits - 1; i >= 0; --i, fraction /= 10)
            out[i] = static_cast<char>('0' + fraction % 10);
        out += digits;
    }
    if (format.SymbolAfter) {
        if (format.SpaceBetween) ++out;
        put(format.Symbol);
    }
    if (parentheses) *out = ')';
    return text;
}
