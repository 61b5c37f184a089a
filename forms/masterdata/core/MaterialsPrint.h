#pragma once
// The Materials form's print: which list, in which order, in which widths and
// with which grid lines.

#include "app/core/GridLineMode.h"

#include <array>
#include <string>
#include <vector>

// 1: the Materials list alone; 2: grouped under Supplier. The first set one of
// the first two selections; 1 when neither is set.
int MaterialsPrintChoice(const std::vector<bool>& printOrderSelection);

struct PrintSortColumn
{
    std::string name;
    bool ascending = true;
};

// " ORDER BY first, a ASC, b DESC": the first column (none when empty), then
// the form's sort columns other than it. Empty without any.
std::string BuildPrintOrderBy(const std::string& firstColumn,
                              const std::vector<PrintSortColumn>& sortColumns);

// 17 widths in characters: entry 0 the sequence column, then per displayed
// column the saved width of the table column of the same (case-sensitive)
// name, then 7. savedWidths: entry 0 the sequence column, 1 + field index the
// fields'.
std::array<int, 17> MapPrintWidths(const std::vector<int>& savedWidths,
                                   const std::vector<std::string>& fieldNames,
                                   const std::vector<std::string>& displayedNames);

// The sum of the first fieldCount widths (the sequence column counts).
int PrintWidthSum(const std::array<int, 17>& widths, int fieldCount);

// A fixed font fits fewer characters on a line than a proportional one, so
// its thresholds are higher: solid lines on a frame of at most 800 pixels give
// way to dotted above 185 (fixed) or 140, separators and no lines above 125
// or 97. Either table's sum counts.
void FitMaterialsGridLines(GridLineMode& mode, const std::vector<int>& widthSums, bool fixedFont,
                           int frameClientWidth);
