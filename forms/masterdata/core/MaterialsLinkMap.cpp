/*
 * Maps each Materials column to a column of another table, returning -1 for positions that find
 * none. A column matches by name, by both columns being currency, or by the other table's own
 * name. Positions 0 and 1 match when either name contains the other; later positions need exactly
 * equal names.
 */
#include "forms/masterdata/core/MaterialsLinkMap.h"

#include <algorithm>
#include <cctype>

namespace {

bool Contains(const std::string& a, const std::string& b)
{
    return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

bool NamesMatch(const std::string& a, const std::string& b, std::size_t position)
{
    // Empty names never match; otherwise an empty name would be contained in every name.
    if (a.empty() || b.empty()) return false;
    return position < 2 ? Contains(a, b) : a == b;
}

bool HoldsKeyWord(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    // Only this test ignores case, so "Supplier_Id" counts as a key column.
    return name.find("ID") != std::string::npos || name.find("REF") != std::string::npos;
}

} // namespace

std::vector<int> MatchSupplierColumns(const std::vector<std::string>& materials,
                                      const std::vector<std::string>& pickList,
                                      const std::string& supplierTable)
{
    std::vector<int> result(materials.size(), -1);
    // The table-name link may be given to only one Materials column in the whole pass.
    bool tableNameUsed = false;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        for (std::size_t b = 0; b < pickList.size(); ++b) {
            if (NamesMatch(pickList[b], materials[i], i)) {
                result[i] = static_cast<int>(b);
                break;
            }
            // Tested per pick-list column after the name test, so only earlier pick-list columns
            // can still win by name.
            if (!tableNameUsed && !HoldsKeyWord(pickList[b]) && NamesMatch(materials[i], supplierTable, i)) {
                tableNameUsed = true;
                result[i] = static_cast<int>(b);
                break;
            }
        }
    }
    return result;
}

std::vector<int> MatchUsingColumns(const std::vector<MaterialsLinkColumn>& materials,
                                   const std::vector<MaterialsLinkColumn>& table,
                                   const std::string& materialsTable)
{
    std::vector<int> result(materials.size(), -1);
    bool tableNameUsed = false;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        for (std::size_t b = 0; b < table.size(); ++b) {
            const bool byName = NamesMatch(table[b].name, materials[i].name, i);
            const bool byCurrency = table[b].currency && materials[i].currency;
            // Limited to positions 0 and 1, where NamesMatch uses containment.
            const bool byTableName = !tableNameUsed && i < 2 && NamesMatch(table[b].name, materialsTable, i);
            if (!byName && !byCurrency && !byTableName) continue;
            // Only a match by table name alone uses up the one-time link; a column that also
            // matched by name or currency leaves it free.
            if (!byName && !byCurrency) tableNameUsed = true;
            result[i] = static_cast<int>(b);
            break;
        }
    }
    return result;
}
