/*
 * Finds the program's tables by role. ScanTableRoles walks the definitions and skips the engine's
 * tables. It reads each TableID default as a role through RoleFromDefault and gives every role
 * slot its first table's name. IsTableMapLoaded and ClearTableMap check and reset those slots, and
 * TableLimitWarning remembers which opening it last warned for.
 */
#include "shell/core/TableRoleMap.h"

#include <cctype>

int RoleFromDefault(const std::string& defaultText)
{
    std::size_t i = 0;
    while (i < defaultText.size() && std::isspace(static_cast<unsigned char>(defaultText[i])))
        ++i;
    bool negative = false;
    if (i < defaultText.size() && (defaultText[i] == '+' || defaultText[i] == '-'))
        negative = defaultText[i++] == '-';
    int value = 0;
    for (; i < defaultText.size() && std::isdigit(static_cast<unsigned char>(defaultText[i])); ++i) {
        // Reading stops once the value passes 100000, so "1234567" gives 123456. That avoids
        // overflow and still lies outside every role.
        if (value > 100000) break; // no role is that large
        value = value * 10 + (defaultText[i] - '0');
    }
    return negative ? -value : value;
}

TableRoleScanResult ScanTableRoles(const std::vector<TableDefSummary>& definitions, TableEntries& tables)
{
    TableRoleScanResult result;
    for (const auto& table : definitions) {
        // Case-sensitive, as the engine names its own tables.
        if (table.name.find("MSys") != std::string::npos) continue;
        // Tables with no readable TableID still count toward the table limit.
        ++result.counted;
        if (!table.hasTableId) continue;
        const int role = RoleFromDefault(table.tableIdDefault);
        if (role < TableRole::First || role > TableRole::Last) continue;
        auto& name = tables[TableSlotOf(role)].Name;
        if (name.empty()) name = table.name;
    }
    result.tooManyTables = result.counted > MaxScannedTables;
    return result;
}

bool IsTableMapLoaded(const TableEntries& tables)
{
    for (int slot = 0; slot <= TableSlotOf(TableRole::PlantBillList); ++slot)
        if (tables[slot].Name.empty()) return false;
    return true;
}

void ClearTableMap(TableEntries& tables)
{
    for (int slot = 0; slot < TableSlotCount; ++slot)
        if (slot != BillOfQtyFormSlot) tables[slot].Name.clear();
}

bool TableLimitWarning::ShouldShow(int databaseOpening)
{
    // shownFor starts at -1, so each new opening number shows the warning once.
    if (shownFor == databaseOpening) return false;
    shownFor = databaseOpening;
    return true;
}
