#pragma once
// Which values a saved price-list row writes into the bill-list rows that use it.

#include <string>
#include <utility>
#include <vector>

// One write: the bill-list field (its index in the bill list) and the
// price-list column (its display position) that fills it.
using BillFieldWrite = std::pair<int, int>;

// billEntries[p]: the bill-list field column p links to, -1 none;
// linkColumns[p]: the grid treats p as a link column. Column 0 (the reference)
// is never copied. Several currency columns map to the bill's one rate field;
// each field is written once, from the column of its own name when there is
// one, else from the last column mapped to it, so the result does not depend
// on which column happened to be written last.
std::vector<BillFieldWrite> BillCopyFields(const std::vector<std::string>& rowNames,
                                           const std::vector<std::string>& billNames,
                                           const std::vector<int>& billEntries,
                                           const std::vector<bool>& linkColumns);
