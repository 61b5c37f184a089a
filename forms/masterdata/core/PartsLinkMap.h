#pragma once
// How the Components columns find their counterparts in the form's Materials
// and Supplier pick lists and in the material bill list. Only the first
// columns can hold a material's key or its supplier, so only they are linked.

#include "forms/masterdata/core/MaterialsLinkMap.h"

#include <string>
#include <vector>

// Per Components position: the Materials pick-list position, the Supplier
// pick-list position and the bill-list field index; -1 none.
struct PartsLinks
{
    std::vector<int> materials;
    std::vector<int> supplier;
    std::vector<int> billList;
};

// Names "contain" each other when either holds the other (with regard to
// case). Components positions 0 to 2 link to Materials: by containment, else
// by both being Currency, else (once) by the Components name and the
// Materials table name containing each other; the last matching pick-list
// column wins. Positions 0 to 3 link to Supplier by containment when the name
// holds no "MAT", or from position 3 on (once) by the Supplier table name; a
// later column whose name equals a Supplier pick-list column's ends the walk.
// A bill-list field then links to each Components column with a Materials
// link when it matches that Materials column by name (equal from pick-list
// position 3 on), by Currency, or (once, fields 0 and 1) by the Materials
// table name; a later field replaces an earlier one.
PartsLinks BuildPartsLinks(const std::vector<MaterialsLinkColumn>& components,
                           const std::vector<MaterialsLinkColumn>& materialsPick,
                           const std::vector<std::string>& supplierPick,
                           const std::vector<MaterialsLinkColumn>& billList, const std::string& materialsTable,
                           const std::string& supplierTable);
