#pragma once
// What a Components row's save or delete writes beyond the row itself: the
// cost of its material rolled up into the material's Materials row and its
// bill-list rows, the supplier, description and money value a part code
// takes from a stored row of that code, and the same values spread to the
// other rows of the code. Every statement runs on the form's connection,
// inside the transaction the grid holds around the row's write, and throws
// CDaoException, so that a failure takes the whole save back.

#include "forms/framework/DeletePlan.h"
#include "forms/masterdata/core/ComponentCost.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDaoRecordset;
class CPartsDoc;

// One Components row's values as display text, by select-list position.
using ComponentValues = std::vector<std::string>;

// The Components columns the rules use, by select-list position; -1 none.
struct PartsColumns
{
    int materialKey = -1; // the first column linked to Materials; the key is it and the next one
    int billKey = -1;     // the first column linked to the bill list, likewise
    int quantity = -1;
    int money = -1; // the first Currency column
    int description = -1;
    int supplier = -1;
    std::vector<std::string> names;
    std::vector<int> types;
    int count = 0; // the columns the rules read (the hidden trailing ones are not)
};

PartsColumns FindPartsColumns(const CPartsDoc& doc, const CDaoRecordset& components, int columnCount);

// The display texts of a recordset's current row (its buffer while editing).
ComponentValues ReadComponentValues(const CDaoRecordset& recordset, int count);

class CPartsRollUp
{
public:
    CPartsRollUp(CPartsDoc& doc, PartsColumns columns);

    const PartsColumns& Columns() const { return columns; }
    MaterialKey MaterialOf(const ComponentValues& row) const;
    ComponentRow AsComponentRow(const ComponentValues& row) const;

    // The stored Components rows of the material the row belongs to.
    std::vector<ComponentValues> RowsOfMaterial(const ComponentValues& row);
    // The stored Components rows with the part code, in table order.
    std::vector<ComponentValues> RowsWithCode(const std::string& code);

    // The material's cost from its stored rows, the row being written
    // counted with its new values (written) and its stored version
    // (storedEdited, empty for a new row) left out.
    double Cost(const ComponentValues& materialOf, const ComponentValues& storedEdited,
                const std::optional<ComponentValues>& written);

    // The cost into the first Currency column of the material's bill-list
    // rows; false when it has none.
    bool WriteBillListCost(const ComponentValues& materialOf, double cost);
    // The cost into UnitCost of the material's Materials row, whose ListPrice
    // and NetPrice become 0.00; false when there is no such row.
    bool WriteMaterialsCost(const ComponentValues& materialOf, double cost);
    // The material has bill-list rows or a Materials row.
    bool MaterialHasRows(const ComponentValues& materialOf);
    // The tables and columns MaterialHasRows looks through, for a check of
    // many rows in one statement.
    std::vector<RowLink> MaterialRowsLinks() const;

    // The part code's other stored rows (not storedEdited) take the values
    // given per column; the rows so written, with their new values.
    std::vector<ComponentValues> SpreadToCode(const std::string& code, const ComponentValues& storedEdited,
                                              const std::vector<std::pair<int, std::string>>& values);

private:
    std::string KeyFilter(const std::vector<std::pair<int, std::string>>& tableColumns,
                          const ComponentValues& row) const;
    std::string CodeFilter(const std::string& code) const;
    // The Components columns (position, linked table's column) that name the
    // material in the bill list and in Materials; empty without that table.
    std::vector<std::pair<int, std::string>> BillListColumns() const;
    std::vector<std::pair<int, std::string>> MaterialsColumns() const;
    std::string BillListFilter(const ComponentValues& row) const;
    std::string MaterialsFilter(const ComponentValues& row) const;
    bool RowsExist(int tableKind, const std::string& filter);

    CPartsDoc& doc;
    PartsColumns columns;
};
