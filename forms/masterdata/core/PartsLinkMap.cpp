/*
 * Links each Components column to a Materials pick-list column, a Supplier pick-list column and a
 * bill-list field, all by name. A first walk over the Components columns fills the Materials and
 * Supplier links. A second walk over the bill list matches each field against the Materials column
 * that a Components column was linked to. Each walk may use the table-name fallback only once.
 */
#include "forms/masterdata/core/PartsLinkMap.h"

#include <cctype>

namespace {

// Case-sensitive containment in either direction; "MatCode" and "Mat" match. An empty name never
// matches, so an empty table name never triggers the table-name fallback.
bool EitherContains(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

// Upper-cases an ASCII copy, so "MaterialSupplier" holds "MAT" and gets no Supplier link by
// containment at positions 0 to 3.
bool HoldsMat(const std::string& name)
{
    std::string upper = name;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper.find("MAT") != std::string::npos;
}

} // namespace

PartsLinks BuildPartsLinks(const std::vector<MaterialsLinkColumn>& components,
                           const std::vector<MaterialsLinkColumn>& materialsPick,
                           const std::vector<std::string>& supplierPick,
                           const std::vector<MaterialsLinkColumn>& billList, const std::string& materialsTable,
                           const std::string& supplierTable)
{
    const std::size_t n = components.size();
    PartsLinks links{std::vector<int>(n, -1), std::vector<int>(n, -1), std::vector<int>(n, -1)};
    bool tableNameUsed = false;
    // Set once a column past position 3 equals a Supplier pick-list name; the outer loop then
    // stops, leaving the later columns at -1.
    bool walkEnded = false;
    for (std::size_t c = 0; c < n && !walkEnded; ++c) {
        const auto& column = components[c];
        for (std::size_t m = 0; m < materialsPick.size(); ++m) {
            const auto& pick = materialsPick[m];
            // Past position 2, only an exact name (or Currency) counts as a match.
            bool match = EitherContains(column.name, pick.name) && (c <= 2 || column.name == pick.name);
            if (!match) match = column.currency && pick.currency;
            if (!match && !tableNameUsed && c <= 2 && EitherContains(column.name, materialsTable)) {
                match = true;
                tableNameUsed = true;
            }
            if (!match) continue;
            // A match past position 2 records no link; it only stops the scan of this column's
            // pick list.
            if (c > 2) break;
            links.materials[c] = static_cast<int>(m);
        }
        for (std::size_t s = 0; s < supplierPick.size(); ++s) {
            const std::string& pick = supplierPick[s];
            bool match = EitherContains(column.name, pick) &&
                         ((c <= 3 && !HoldsMat(column.name)) || (c > 3 && column.name == pick));
            if (!match && !tableNameUsed && c >= 3 && EitherContains(column.name, supplierTable)) {
                match = true;
                tableNameUsed = true;
            }
            if (!match) continue;
            if (c > 3) {
                walkEnded = true;
                break;
            }
            links.supplier[c] = static_cast<int>(s);
        }
    }

    // The bill-list walk gets its own one-time table-name fallback, whatever the first walk used.
    tableNameUsed = false;
    for (std::size_t b = 0; b < billList.size(); ++b) {
        const auto& bill = billList[b];
        for (std::size_t c = 0; c < n; ++c) {
            const int m = links.materials[c];
            if (m < 0 || m >= static_cast<int>(materialsPick.size())) continue;
            const auto& pick = materialsPick[static_cast<std::size_t>(m)];
            // m is the pick-list position, so containment only suffices for Materials columns 0 to
            // 2.
            bool match = EitherContains(bill.name, pick.name) && (m <= 2 || bill.name == pick.name);
            if (!match) match = bill.currency && pick.currency;
            if (!match && !tableNameUsed && b <= 1 && EitherContains(bill.name, materialsTable)) {
                match = true;
                tableNameUsed = true;
            }
            // A later bill field overwrites an earlier link for the same Components column.
            if (match) links.billList[c] = static_cast<int>(b);
        }
    }
    return links;
}
