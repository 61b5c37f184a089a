#pragma once
// What the Bill List Setup dialog checks and stores, and the parts of the
// tender print's statements that do not need the database.

#include <optional>
#include <string>
#include <vector>

// The characters a tax percentage may hold while it is typed: blanks, signs,
// points and digits, with no blank or sign after a digit. Empty passes.
bool IsTaxPercentText(const std::string& text);

// The percentage the whole text gives (blanks at either end and thousands
// commas left out; empty gives 0); none when any of it is no part of the number.
std::optional<double> ParseTaxPercent(const std::string& text);

// The tender's project select list with the column that holds the project's
// markup, added after the selected columns unless it is one of them already.
std::string SelectWithMarkupColumn(const std::string& selectList, const std::vector<std::string>& selectedNames,
                                   const std::string& markupColumn);

// The names of a 16-entry column block up to its first empty one.
std::vector<std::string> NamesUpToFirstEmpty(const std::vector<std::string>& names);
