#pragma once
// The price rule on the row a price-list form's grid is editing: its net
// price and unit cost follow its list price, discounts and markup, read from
// the cells as the user sees them (also in the new row of an empty table).

#include <string>

class CTableGrid;
struct ColumnCriteria;

// The column whose source field name equals name, ignoring case; -1 none.
int FindNamedColumn(const ColumnCriteria& criteria, int columnCount, const std::string& name);
// The cell's text in the grid's current row, "NULL" read as empty.
std::string RowCellText(CTableGrid& grid, int column);
void PriceEditedRow(CTableGrid& grid, const ColumnCriteria& criteria, int columnCount);

// The width of a price-list column without a stored one, by its upper-cased
// name, a later rule winning: the form's own word first (ownWidth), then
// DESCR 180, LIST 60, DISCOUNT or MARKUP 50, SETTLM 65; 0 for none.
int PriceListColumnWidth(const std::string& upperName, const char* ownWord, int ownWidth);
