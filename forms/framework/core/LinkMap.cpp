/*
 * Keeps, for each main column and linked table, the index of the matching linked column, with -1
 * for no match, and builds those entries by comparing column names. MatchLinkedColumns chooses
 * each main column's match. FillLinkMap writes one table's results through Set, which ignores
 * positions out of range. At, IsLinkColumn and GetLinkedColumn read the entries back.
 */
#include "forms/framework/core/LinkMap.h"

#include "forms/framework/core/GridColumn.h"

#include <cctype>

namespace {

bool Contains(const std::string& a, const std::string& b)
{
    return a.find(b) != std::string::npos;
}

bool EitherContains(const std::string& a, const std::string& b)
{
    // An empty name would otherwise match everything, because find("") returns 0.
    if (a.empty() || b.empty()) return false;
    return Contains(a, b) || Contains(b, a);
}

std::string Upper(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

} // namespace

LinkMap::LinkMap(int linkedTables)
    : linkedTables(linkedTables < 0 ? 0 : std::min(linkedTables, MaxLinkedTables))
{
    // All 16 by 16 entries are set to -1, including those of tables at or above linkedTables.
    Clear();
}

int LinkMap::At(int column, int table) const
{
    // The table bound is linkedTables rather than MaxLinkedTables, so entries past it can never be
    // read or written.
    if (column < 0 || column >= Columns || table < 0 || table >= linkedTables) return -1;
    return map[column][table];
}

void LinkMap::Set(int column, int table, int linkedColumn)
{
    if (column < 0 || column >= Columns || table < 0 || table >= linkedTables) return;
    map[column][table] = linkedColumn;
}

void LinkMap::Clear()
{
    for (auto& row : map)
        row.fill(-1);
}

bool LinkMap::IsLinkColumn(int column) const
{
    for (int t = 0; t < linkedTables; ++t) {
        if (At(column, t) != -1) return true;
    }
    return false;
}

std::vector<int> MatchLinkedColumns(const std::vector<std::string>& mainColumns,
                                    const std::vector<std::string>& linkedColumns,
                                    const LinkMatchRules& rules, const std::vector<int>& mainTypes,
                                    const std::vector<int>& linkedTypes)
{
    auto isCurrency = [](const std::vector<int>& types, std::size_t k) {
        return k < types.size() && types[k] == FieldType::Currency;
    };
    std::vector<int> result(mainColumns.size(), -1);
    // An empty tableName marks the test as already used, which switches it off. Otherwise it flips
    // on the first table-name match, so at most one main column per call matches that way.
    bool tableNameUsed = rules.tableName.empty();
    // Main columns from position 16 on keep -1.
    for (std::size_t i = 0; i < mainColumns.size() && i < LinkMap::Columns; ++i) {
        const std::string& a = mainColumns[i];
        if (a.empty()) continue;
        const bool containment = static_cast<int>(i) < rules.containmentColumns;
        for (std::size_t j = 0; j < linkedColumns.size(); ++j) {
            const std::string& b = linkedColumns[j];
            if (b.empty()) continue;
            // Example: with containment, main "Rate" matches linked "RateCode". The comparison
            // respects case, so it does not match "rate".
            const bool byName = containment ? EitherContains(a, b) : a == b;
            // Both tests run on each linked column in turn, and the first linked column to pass
            // either one wins.
            if (byName || (rules.currencyPairs && isCurrency(mainTypes, i) && isCurrency(linkedTypes, j))) {
                result[i] = static_cast<int>(j);
                break;
            }
            if (containment && !tableNameUsed) {
                const std::string upper = Upper(b);
                // The test is made on the upper-cased name, so "Valid" also counts as key-like
                // through its "ID".
                const bool keyLike = Contains(upper, "ID") || Contains(upper, "REF");
                if ((rules.tableNameTakesKeys || !keyLike) && EitherContains(b, rules.tableName)) {
                    tableNameUsed = true;
                    result[i] = static_cast<int>(j);
                    break;
                }
            }
        }
    }
    return result;
}

void FillLinkMap(LinkMap& map, int table, const std::vector<std::string>& mainColumns,
                 const std::vector<std::string>& linkedColumns, const LinkMatchRules& rules,
                 const std::vector<int>& mainTypes, const std::vector<int>& linkedTypes)
{
    const auto matches = MatchLinkedColumns(mainColumns, linkedColumns, rules, mainTypes, linkedTypes);
    // All 16 entries of this table are rewritten, so matches from an earlier fill are cleared, and
    // positions past the result get -1.
    for (int c = 0; c < LinkMap::Columns; ++c)
        map.Set(c, table, c < static_cast<int>(matches.size()) ? matches[c] : -1);
}

int GetLinkedColumn(const LinkMap& map, bool first, int table)
{
    if (first) return map.At(0, table) != -1 ? 0 : -1;
    // Column 0 is skipped here even when it is linked.
    for (int c = 1; c < LinkMap::Columns; ++c) {
        if (map.At(c, table) != -1) return c;
    }
    return -1;
}
