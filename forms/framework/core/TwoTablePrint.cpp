/*
 * Supplies the pieces of a two-table print. These are the fixed list of forms the Print Order
 * dialog serves, that dialog's row texts, and its one-of selection edit. They also include the
 * ORDER BY that puts the link key first, the mapping of saved column widths to displayed columns,
 * and the switch to dotted grid lines when a table is too wide. BuildPrintClause joins the block's
 * search terms with that ORDER BY.
 */
#include "forms/framework/core/TwoTablePrint.h"

#include "app/core/CommandIds.h"
#include "app/core/Roles.h"
#include "forms/framework/core/SqlText.h"

#include <algorithm>

const PrintOrderForm* FindPrintOrderForm(int command)
{
    // Searched linearly by command; a command not listed yields null.
    static const PrintOrderForm forms[] = {
        {ID_MATERIALS, PrintOrderIndex::Materials, TableRole::Materials, TableRole::Supplier, true},
        {ID_PARTS, PrintOrderIndex::Components, TableRole::Components, TableRole::Materials, true},
        {ID_PROJECTS, PrintOrderIndex::Projects, TableRole::Projects, TableRole::Client, false},
        {ID_SUNDRIES, PrintOrderIndex::Sundries, TableRole::Sundries, TableRole::Projects, true},
    };
    for (const auto& form : forms)
        if (form.command == command) return &form;
    return nullptr;
}

std::array<std::string, PrintOrderRowCount> PrintOrderRowTexts(const std::string& ownTable,
                                                               const std::string& parentTable)
{
    std::array<std::string, PrintOrderRowCount> rows{};
    rows[0] = ownTable + " only.";
    rows[1] = parentTable + " + " + ownTable + ".";
    return rows;
}

// saved copies the selection as found, so Cancel undoes every Click made since.
PrintOrderEdit::PrintOrderEdit(PrintOrderSelectionFlags& selection) : selection(selection), saved(selection)
{
}

void PrintOrderEdit::Click(int row)
{
    if (row < 0 || row >= PrintOrderRowCount) return;
    // Exactly one flag ends at 1, whatever was set before.
    for (int k = 0; k < PrintOrderRowCount; ++k)
        selection[k] = k == row ? 1 : 0;
}

void PrintOrderEdit::Cancel()
{
    selection = saved;
}

int PrintOrderChoice(const PrintOrderSelectionFlags& selection)
{
    // Only the first two entries count; a flag set further down still gives 1.
    for (int i = 0; i < 2; ++i)
        if (selection[i]) return i + 1;
    return 1;
}

std::string BuildPrintOrderBy(const std::vector<std::string>& leadColumns,
                              const std::vector<PrintSortColumn>& sortColumns)
{
    std::string text;
    for (const auto& lead : leadColumns) {
        if (lead.empty()) continue;
        if (text.empty()) text = " ORDER BY ";
        text += BracketName(lead) + ", ";
    }
    for (const auto& column : sortColumns) {
        if (column.name.empty()) continue;
        // The lead columns carry no direction; a sort column already among them, by exact name, is
        // left out so it is not ordered twice.
        if (std::find(leadColumns.begin(), leadColumns.end(), column.name) != leadColumns.end()) continue;
        if (text.empty()) text = " ORDER BY ";
        text += BracketName(column.name) + (column.ascending ? " ASC, " : " DESC, ");
    }
    // Removes the trailing ", ".
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

PrintWidthRow MapPrintWidths(const std::vector<int>& savedWidths, const std::vector<std::string>& fieldNames,
                             const std::vector<std::string>& displayedNames)
{
    PrintWidthRow widths;
    widths.fill(7);
    const auto saved = [&](std::size_t i) { return i < savedWidths.size() ? savedWidths[i] : 7; };
    widths[0] = saved(0);
    std::size_t next = 1;
    const std::size_t fields = std::min<std::size_t>(fieldNames.size(), 16);
    // A displayed name with no matching field takes no slot, so later widths move left. Example:
    // fields A, B, C with saved widths 5, 10, 12, 14 and displayed names C, X, A give 5, 14, 10,
    // then 7s.
    for (std::size_t d = 0; d < displayedNames.size() && d < 16; ++d) {
        for (std::size_t f = 0; f < fields; ++f) {
            if (fieldNames[f] != displayedNames[d]) continue;
            widths[next++] = saved(1 + f);
            break;
        }
    }
    return widths;
}

int PrintWidthSum(const PrintWidthRow& widths, int fieldCount)
{
    int sum = 0;
    for (int i = 0; i < fieldCount && i < PrintWidthSlots; ++i)
        sum += widths[i];
    return sum;
}

void FitGridLinesByFont(GridLineMode& mode, const std::vector<int>& widthSums, bool fixedFont,
                        int frameClientWidth)
{
    const auto over = [&](int limit) {
        return std::any_of(widthSums.begin(), widthSums.end(), [&](int sum) { return sum > limit; });
    };
    // Example: a proportional font, a frame of 800 pixels and sums 120 and 150 turn solid lines
    // dotted, since 150 exceeds 140.
    if (mode.IsSet(GridLine::Solid) && frameClientWidth <= 800 && over(fixedFont ? 185 : 140))
        mode.Set(GridLine::Dotted);
    const bool separators = mode.IsSet(GridLine::ColumnAndHeader) || mode.IsSet(GridLine::ColumnOnly) ||
                            mode.IsSet(GridLine::None);
    if (separators && over(fixedFont ? 125 : 97)) mode.Set(GridLine::Dotted);
}

std::string BuildPrintClause(const ColumnCriteria& block, int columnCount,
                             const std::array<int, ColumnCriteria::Slots>& sortOrder,
                             const std::vector<std::string>& leadColumns)
{
    std::array<int, ColumnCriteria::Slots> noSort;
    noSort.fill(-1);
    // The search is built without a sort, so only BuildPrintOrderBy, with the lead columns first,
    // orders the print.
    const SearchSortClause search = BuildSearchSortClause(block, columnCount, noSort);
    std::vector<PrintSortColumn> sort;
    for (int entry : sortOrder) {
        if (entry < 0 || entry >= ColumnCriteria::Slots || block.columnNames[entry].empty()) continue;
        sort.push_back({block.columnNames[entry], block.ascending});
    }
    return (search.searchActive ? search.text : std::string()) + BuildPrintOrderBy(leadColumns, sort);
}
