/*
 * Prepares a Materials printout. The print choice comes from the first two selections, and an
 * ORDER BY clause is built from a leading column and the sort columns. Seventeen column widths are
 * matched from the saved widths by displayed name, and their sum is taken. The grid-line mode
 * switches to dotted when any width sum runs past a limit.
 */
#include "forms/masterdata/core/MaterialsPrint.h"

#include <algorithm>

int MaterialsPrintChoice(const std::vector<bool>& printOrderSelection)
{
    // Only the first two entries count: {false,true} gives 2, and an empty or all-false selection
    // gives 1.
    for (std::size_t i = 0; i < 2 && i < printOrderSelection.size(); ++i)
        if (printOrderSelection[i]) return static_cast<int>(i) + 1;
    return 1;
}

std::string BuildPrintOrderBy(const std::string& firstColumn, const std::vector<PrintSortColumn>& sortColumns)
{
    std::string text;
    // The leading column carries no direction, and sort columns naming it are skipped: "Ref" with
    // Name descending gives " ORDER BY Ref, Name DESC".
    if (!firstColumn.empty()) text = " ORDER BY " + firstColumn + ", ";
    for (const auto& column : sortColumns) {
        if (column.name.empty() || column.name == firstColumn) continue;
        if (text.empty()) text = " ORDER BY ";
        text += column.name + (column.ascending ? " ASC, " : " DESC, ");
    }
    // Drops the ", " left by the last append.
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

std::array<int, 17> MapPrintWidths(const std::vector<int>& savedWidths,
                                   const std::vector<std::string>& fieldNames,
                                   const std::vector<std::string>& displayedNames)
{
    std::array<int, 17> widths;
    // Slot 0 takes saved width 0, and each displayed name that matches field f takes saved width
    // 1+f in the next slot. Unmatched names take no slot, so the last slots keep 7.
    widths.fill(7);
    const auto saved = [&](std::size_t i) { return i < savedWidths.size() ? savedWidths[i] : 7; };
    widths[0] = saved(0);
    std::size_t next = 1;
    for (std::size_t d = 0; d < displayedNames.size() && d < 16; ++d) {
        const std::size_t fields = std::min<std::size_t>(fieldNames.size(), 16);
        for (std::size_t f = 0; f < fields; ++f) {
            if (fieldNames[f] != displayedNames[d]) continue;
            widths[next++] = saved(1 + f);
            break;
        }
    }
    return widths;
}

int PrintWidthSum(const std::array<int, 17>& widths, int fieldCount)
{
    int sum = 0;
    for (int i = 0; i < fieldCount && i < 17; ++i)
        sum += widths[i];
    return sum;
}

void FitMaterialsGridLines(GridLineMode& mode, const std::vector<int>& widthSums, bool fixedFont,
                           int frameClientWidth)
{
    const auto over = [&](int limit) {
        return std::any_of(widthSums.begin(), widthSums.end(), [&](int sum) { return sum > limit; });
    };
    // Solid lines become dotted on a frame up to 800 wide when any sum exceeds 185 with a fixed
    // font, or 140 otherwise.
    if (mode.IsSet(GridLine::Solid) && frameClientWidth <= 800 && over(fixedFont ? 185 : 140))
        mode.Set(GridLine::Dotted);
    const bool separators = mode.IsSet(GridLine::ColumnAndHeader) || mode.IsSet(GridLine::ColumnOnly) ||
                            mode.IsSet(GridLine::None);
    // Column-separator and no-line modes switch to dotted at the lower limits, 125 with a fixed
    // font or 97 otherwise, whatever the frame width.
    if (separators && over(fixedFont ? 125 : 97)) mode.Set(GridLine::Dotted);
}
