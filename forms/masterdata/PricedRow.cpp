/*
 * Applies the price rule to the grid row being edited. Columns are looked up by source field name
 * ignoring case, and their texts are read with "NULL" as empty. ApplyPriceRule turns them into a
 * net price and unit cost, which are written back into the row. Default widths for price-list
 * columns without a stored width are also chosen here.
 */
#include "forms/masterdata/PricedRow.h"

#include "forms/framework/TableGrid.h"
#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/masterdata/core/PriceRule.h"

#include <optional>

int FindNamedColumn(const ColumnCriteria& criteria, int columnCount, const std::string& name)
{
    const std::string wanted = UpperAscii(name);
    // Columns past ColumnCriteria::Slots are never searched, even when columnCount is larger.
    for (int c = 0; c < columnCount && c < ColumnCriteria::Slots; ++c)
        if (UpperAscii(criteria.columnNames[c]) == wanted) return c;
    return -1;
}

std::string RowCellText(CTableGrid& grid, int column)
{
    if (column < 0) return {};
    const std::string text = grid.GetColumnText(column);
    return text == "NULL" ? std::string() : text;
}

void PriceEditedRow(CTableGrid& grid, const ColumnCriteria& criteria, int columnCount)
{
    // A missing column gives nullopt, kept apart from an empty cell, which gives an empty string.
    const auto cell = [&](const char* name) -> std::optional<std::string> {
        const int c = FindNamedColumn(criteria, columnCount, name);
        if (c < 0) return std::nullopt;
        return RowCellText(grid, c);
    };
    // The sixth value only records whether a UnitCost column exists, not its text.
    const PriceCells cells{cell("ListPrice"), cell("Discount"), cell("SettlmDiscnt"),
                           cell("NetPrice"),  cell("Markup"),   FindNamedColumn(criteria, columnCount, "UnitCost") >= 0};
    const auto priced = ApplyPriceRule(cells);
    // When the rule yields nothing, the row is left as typed.
    if (!priced) return;
    grid.PutColumnText(priced->netPrice, FindNamedColumn(criteria, columnCount, "NetPrice"));
    grid.PutColumnText(priced->unitCost, FindNamedColumn(criteria, columnCount, "UnitCost"));
}

int PriceListColumnWidth(const std::string& upperName, const char* ownWord, int ownWidth)
{
    const auto holds = [&](const char* word) { return upperName.find(word) != std::string::npos; };
    int width = 0;
    // The checks run in order, so a later match overrides an earlier one: "LISTDISCOUNT" gets 60
    // from LIST, then 50 from DISCOUNT.
    if (holds(ownWord)) width = ownWidth;
    if (holds("DESCR")) width = 180;
    if (holds("LIST")) width = 60;
    if (holds("DISCOUNT") || holds("MARKUP")) width = 50;
    if (holds("SETTLM")) width = 65;
    return width;
}
