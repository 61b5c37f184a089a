#pragma once
// The print of a form that lists its own table alone or grouped under its
// parent table (Materials under Supplier, Components under Materials,
// Projects under Client, Sundries under Projects): the rows of the Print
// Order dialog, the one-of choice it edits, and the order, widths and grid
// lines of the print.

#include "app/core/GridLineMode.h"
#include "app/core/PrintList.h"
#include "forms/framework/core/ColumnCriteria.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int PrintOrderRowCount = 16;
using PrintOrderSelectionFlags = std::array<int, PrintOrderRowCount>;

// A form the Print Order dialog serves, found by the command that opens it.
struct PrintOrderForm
{
    int command = 0;
    int selectionIndex = 0; // PrintOrderIndex
    int ownRole = 0;        // TableRole of the form's table
    int parentRole = 0;     // TableRole of the table it is grouped under
    bool switchesShown = true;
};
// Null for a command of a form that prints one table only.
const PrintOrderForm* FindPrintOrderForm(int command);

// "Materials only." and "Supplier + Materials.", the rest empty.
std::array<std::string, PrintOrderRowCount> PrintOrderRowTexts(const std::string& ownTable,
                                                               const std::string& parentTable);

// The dialog's edit of a form's selection: a click leaves its box checked
// and every other clear; Cancel puts back what the dialog found.
class PrintOrderEdit
{
public:
    explicit PrintOrderEdit(PrintOrderSelectionFlags& selection);

    void Click(int row);
    void Cancel();
    const PrintOrderSelectionFlags& Selection() const { return selection; }

private:
    PrintOrderSelectionFlags& selection;
    PrintOrderSelectionFlags saved;
};

// 1: the form's table alone; 2: grouped under its parent. The first set one
// of the first two entries; 1 when neither is set.
int PrintOrderChoice(const PrintOrderSelectionFlags& selection);

struct PrintSortColumn
{
    std::string name;
    bool ascending = true;
};

// " ORDER BY [lead1], [lead2], [a] ASC, [b] DESC": the lead columns (the link
// key of a grouped print; empty names are left out), then the form's sort
// columns other than them. Empty without any. Throws std::invalid_argument
// for a name that cannot be bracketed.
std::string BuildPrintOrderBy(const std::vector<std::string>& leadColumns,
                              const std::vector<PrintSortColumn>& sortColumns);

// The clause of a print's own table: the block's search (none when it is
// not active) without its sort, then BuildPrintOrderBy of the lead columns
// and the block's sort columns, in the block's direction.
std::string BuildPrintClause(const ColumnCriteria& block, int columnCount,
                             const std::array<int, ColumnCriteria::Slots>& sortOrder,
                             const std::vector<std::string>& leadColumns);

using PrintWidthRow = std::array<int, PrintWidthSlots>;

// 17 widths in characters: entry 0 the sequence column, then per displayed
// column the saved width of the table column of the same (case-sensitive)
// name, then 7. savedWidths: entry 0 the sequence column, 1 + field index the
// fields'.
PrintWidthRow MapPrintWidths(const std::vector<int>& savedWidths, const std::vector<std::string>& fieldNames,
                             const std::vector<std::string>& displayedNames);

// The sum of the first fieldCount widths (the sequence column counts).
int PrintWidthSum(const PrintWidthRow& widths, int fieldCount);

// A fixed font fits fewer characters on a line than a proportional one, so
// its thresholds are higher: solid lines on a frame of at most 800 pixels give
// way to dotted above 185 (fixed) or 140, separators and no lines above 125
// or 97. Either table's sum counts.
void FitGridLinesByFont(GridLineMode& mode, const std::vector<int>& widthSums, bool fixedFont,
                        int frameClientWidth);
