#pragma once
// How the Materials columns find their counterparts in the Supplier pick
// list and in the tables that use a material (its bill list, Components).

#include <string>
#include <vector>

struct MaterialsLinkColumn
{
    std::string name;
    bool currency = false;
};

// Per Materials position the pick-list column, -1 none. Positions 0 and 1
// match by containment either way, later ones by equal names (with regard to
// case). Once, the first pick-list column holding neither "ID" nor "REF"
// links a Materials column named after the Supplier table.
std::vector<int> MatchSupplierColumns(const std::vector<std::string>& materials,
                                      const std::vector<std::string>& pickList,
                                      const std::string& supplierTable);

// Per Materials position the column of a using table, -1 none: the name rule
// above; else the first currency column for a currency column; else, once and
// only for positions 0 and 1, the column named after the Materials table (it
// holds the material reference).
std::vector<int> MatchUsingColumns(const std::vector<MaterialsLinkColumn>& materials,
                                   const std::vector<MaterialsLinkColumn>& table,
                                   const std::string& materialsTable);
