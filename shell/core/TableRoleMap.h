#pragma once
// Finding the program's tables by the role kept as the default value of their
// TableID column, never by name.

#include "app/core/Roles.h"
#include "app/core/TableEntry.h"

#include <array>
#include <string>
#include <vector>

// What the scan needs of one table definition, in the database's listing order.
struct TableDefSummary
{
    std::string name;
    bool hasTableId = false;    // the TableID column could be opened and read
    std::string tableIdDefault; // its default value text, e.g. "12"
};

inline constexpr int MaxScannedTables = 16;

struct TableRoleScanResult
{
    int counted = 0; // tables besides the engine's system tables
    bool tooManyTables = false;
};

// Fills tables[role - 10].Name for roles 10..20 that are still empty; the first
// table of a role wins, and second tables of a role are ignored. Names filled
// stay even when the table limit is broken.
TableRoleScanResult ScanTableRoles(const std::vector<TableDefSummary>& definitions, TableEntries& tables);

// The role at the start of a default value text; 0 when there is none.
int RoleFromDefault(const std::string& defaultText);

// Slots 0 to 9 all named; Sundries (slot 10) is not required.
bool IsTableMapLoaded(const TableEntries& tables);

// Empties every name but the Bill of Quantities form's entry, so that the next
// scan maps a newly opened database.
void ClearTableMap(TableEntries& tables);

// The table-limit message comes from idle-time updates; it is shown once per
// opened database, not at every update.
class TableLimitWarning
{
public:
    // True the first time it is asked for this opening of the database.
    bool ShouldShow(int databaseOpening);

private:
    int shownFor = -1;
};
