#include "forms/tender/core/BillofQtyLinks.h"

bool MatchByContainment(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    return a.size() >= b.size() ? a.find(b) != std::string::npos : b.find(a) != std::string::npos;
}

bool RelatesToTable(const std::string& column, const std::string& table)
{
    if (column.empty() || table.empty()) return false;
    const std::size_t reach = table.size() + 2;
    return (column.size() >= reach && column.find(table) != std::string::npos) ||
           (column.size() <= reach && table.find(column) != std::string::npos);
}

namespace {

// The link test of the bill-list maps: containment for the leading columns,
// equal names after them, Currency with Currency anywhere, and once per
// build the table-name test for a leading column.
bool Links(int position, int containmentColumns, const LinkColumn& column, const LinkColumn& other,
           const std::string& table, bool& tableRuleUsed, bool currencyPairs)
{
    const bool leading = position < containmentColumns;
    if (leading && MatchByContainment(column.name, other.name)) return true;
    if (!leading && column.name == other.name) return true;
    if (currencyPairs && column.currency && other.currency) return true;
    if (leading && !tableRuleUsed && RelatesToTable(column.name, table)) {
        tableRuleUsed = true;
        return true;
    }
    return false;
}

} // namespace

std::vector<int> BuildPickListLinks(const std::vector<LinkColumn>& bill, const std::vector<LinkColumn>& pick,
                                    const std::string& pickTable)
{
    std::vector<int> out(bill.size(), -1);
    bool tableRuleUsed = false;
    for (std::size_t i = 0; i < bill.size(); ++i) {
        for (std::size_t k = 0; k < pick.size(); ++k) {
            if (Links(int(i), 2, bill[i], pick[k], pickTable, tableRuleUsed, true)) {
                out[i] = int(k);
                break;
            }
        }
    }
    return out;
}

MaterialBillLinkResult BuildMaterialBillLinks(const std::vector<LinkColumn>& bill,
                                              const std::vector<LinkColumn>& materials,
                                              const std::vector<LinkColumn>& components,
                                              const std::string& materialsTable)
{
    MaterialBillLinkResult out{std::vector<int>(bill.size(), -1), std::vector<int>(bill.size(), -1)};
    bool tableRuleUsed = false;
    // The last linking pick-list column wins: a bill price takes the last
    // Currency column of the pick list.
    for (std::size_t i = 0; i < bill.size(); ++i)
        for (std::size_t k = 0; k < materials.size(); ++k)
            if (Links(int(i), 2, bill[i], materials[k], materialsTable, tableRuleUsed, true)) out.materials[i] = int(k);

    tableRuleUsed = false;
    for (std::size_t c = 0; c < components.size(); ++c) {
        // Every bill row with a Materials column is walked, so that bill
        // columns behind the component list's width can pair as well.
        for (std::size_t m = 0; m < bill.size() && m < std::size_t(LinkMap::Columns); ++m) {
            const int pick = out.materials[m];
            if (pick < 0 || pick >= int(materials.size())) continue;
            if (!Links(int(c), 3, components[c], materials[size_t(pick)], materialsTable, tableRuleUsed, true))
                continue;
            // Component columns past the third never pair; the first of them
            // that links ends the pass.
            if (c >= 3) return out;
            out.components[m] = int(c);
        }
    }
    return out;
}

std::vector<std::vector<int>> BuildProjectLinks(const std::vector<LinkColumn>& projects,
                                                const std::vector<std::vector<LinkColumn>>& linked,
                                                const std::string& projectsTable)
{
    std::vector<std::vector<int>> out(projects.size(), std::vector<int>(linked.size(), -1));
    std::vector<bool> tableRuleUsed(linked.size(), false);
    for (std::size_t p = 0; p < projects.size(); ++p) {
        const bool leading = p < 2;
        for (std::size_t t = 0; t < linked.size(); ++t) {
            for (std::size_t k = 0; k < linked[t].size(); ++k) {
                const std::string& r = projects[p].name;
                const std::string& l = linked[t][k].name;
                bool links = leading ? MatchByContainment(r, l) : r == l;
                // Here the linked column is tried against the Projects name.
                if (!links && leading && !tableRuleUsed[t] && RelatesToTable(l, projectsTable)) {
                    tableRuleUsed[t] = true;
                    links = true;
                }
                if (links) {
                    out[p][t] = int(k);
                    break;
                }
            }
        }
    }
    return out;
}

void StoreLinks(::LinkMap& map, int table, const std::vector<int>& entries)
{
    for (int c = 0; c < LinkMap::Columns; ++c)
        map.Set(c, table, c < int(entries.size()) ? entries[size_t(c)] : -1);
}
