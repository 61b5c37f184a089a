/*
 * Checks and parses the tax percentage the setup dialog takes, and builds parts of the tender
 * print's select lists.
 */
#include "forms/tender/core/TenderSetup.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/SqlText.h"

#include <algorithm>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}


} // namespace

bool IsTaxPercentText(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!(IsDigit(c) || c == ' ' || c == '+' || c == '-' || c == '.')) return false;
        // A blank or sign directly after a digit fails, as in "12 5" or "1-2", while "-12.5" and "
        // +3" pass.
        if ((c == ' ' || c == '+' || c == '-') && i > 0 && IsDigit(text[i - 1])) return false;
    }
    return true;
}

std::optional<double> ParseTaxPercent(const std::string& text)
{
    std::string plain = TrimSpaces(text);
    // Commas go after trimming, so "1,250.5" reads as 1250.5.
    plain.erase(std::remove(plain.begin(), plain.end(), ','), plain.end());
    // Blank or all-comma text gives 0 rather than none.
    if (plain.empty()) return 0.0;
    if (!IsStrictNumber(plain)) return std::nullopt;
    return ParseAmount(plain);
}

std::string SelectWithMarkupColumn(const std::string& selectList, const std::vector<std::string>& selectedNames,
                                   const std::string& markupColumn)
{
    // The list is returned unchanged when there is no markup column, when it selects every column,
    // or when the markup column is already selected.
    if (markupColumn.empty() || selectList.rfind("SELECT * ", 0) == 0 ||
        std::find(selectedNames.begin(), selectedNames.end(), markupColumn) != selectedNames.end())
        return selectList;
    std::string list = selectList;
    while (!list.empty() && list.back() == ' ')
        list.pop_back();
    // After trailing blanks are trimmed, a list with no columns gets the markup column without a
    // leading comma.
    const bool none = list == "SELECT";
    return list + (none ? " " : ", ") + BracketName(markupColumn) + " ";
}

std::vector<std::string> NamesUpToFirstEmpty(const std::vector<std::string>& names)
{
    std::vector<std::string> out;
    for (const auto& n : names) {
        // The first empty name ends the list, so any names after it are dropped.
        if (n.empty()) break;
        out.push_back(n);
    }
    return out;
}
