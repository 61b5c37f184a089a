#pragma once
// For each of a main table's 16 select-list positions, the position of the
// matching column in each linked table (-1 none). A main column with a match
// is a link column of the form's grid.

#include <array>
#include <string>
#include <vector>

class LinkMap
{
public:
    static constexpr int Columns = 16;
    static constexpr int MaxLinkedTables = 16;

    explicit LinkMap(int linkedTables = 1);

    // -1 for a column without a match, or out of range.
    int At(int column, int table = 0) const;
    void Set(int column, int table, int linkedColumn);
    void Clear();
    // The column matches a column of any linked table.
    bool IsLinkColumn(int column) const;

private:
    int linkedTables;
    std::array<std::array<int, MaxLinkedTables>, Columns> map;
};

// How one linked table's columns are matched with the main table's.
struct LinkMatchRules
{
    // Columns below this position match by name containment (either way),
    // later ones only by equal names; names are compared with regard to case.
    int containmentColumns = 2;
    // While no column has matched by it, a linked column whose upper-cased name
    // holds neither "ID" nor "REF" matches a containment column when it and
    // this table name contain one another. Empty: no table-name test.
    std::string tableName;
    // The table-name test takes key-like names ("ID", "REF") as well.
    bool tableNameTakesKeys = false;
    // A main Currency column matches a linked Currency column whatever their
    // names, so a price list's rate reaches the bill list's rate column.
    bool currencyPairs = false;
};

// The column of the linked table each main column matches, -1 none: the first
// linked column that passes, at each the name test first, then the currency
// test, then the table-name test. The types (database type codes, in column
// order) are read only for the currency test.
std::vector<int> MatchLinkedColumns(const std::vector<std::string>& mainColumns,
                                    const std::vector<std::string>& linkedColumns,
                                    const LinkMatchRules& rules, const std::vector<int>& mainTypes = {},
                                    const std::vector<int>& linkedTypes = {});

// Fills one linked table's entries of a map.
void FillLinkMap(LinkMap& map, int table, const std::vector<std::string>& mainColumns,
                 const std::vector<std::string>& linkedColumns, const LinkMatchRules& rules,
                 const std::vector<int>& mainTypes = {}, const std::vector<int>& linkedTypes = {});

// The lowest link column: with first, column 0 when it is one (else -1);
// otherwise the lowest of columns 1 to 15 that matches in the given table.
int GetLinkedColumn(const LinkMap& map, bool first, int table = 0);
