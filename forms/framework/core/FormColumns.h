#pragma once
// What a record-form document reads from the database before it opens its
// recordsets: the tables of its roles and the main table's column list.

#include "forms/framework/core/DependencyColumn.h"
#include "forms/framework/core/UserMessage.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr int MaxFormTables = 16;
inline constexpr int MaxFormColumns = 16;

// One table definition as the database lists it: its name and the default
// value text of its TableID column (none when it has no such column).
struct TableDefInfo
{
    std::string name;
    std::optional<std::string> tableIdDefault;
};

struct FormTableScan
{
    std::map<int, std::string> names; // by role; the last table of a role wins
    int counted = 0;
    std::optional<UserMessage> failure;
};

// The role a TableID default names: the integer at its start, 0 when none.
int TableRoleOf(const std::string& defaultValue);

// The refusal of a table with more columns than a form shows.
UserMessage TooManyColumnsMessage();
// The refusal of a form whose table (by its label) has no column to show.
std::string NoColumnsText(const std::string& tableLabel);

// Finds the tables of the given roles. The engine's own tables (names holding
// "MSys") are neither read nor counted; more than 16 others fail, and so does
// a table of a wanted role whose name cannot be written into SQL.
FormTableScan ScanFormTables(const std::vector<TableDefInfo>& tables, const std::vector<int>& roles);

// One field of the main table in table order.
struct ColumnField
{
    std::string name;
    int type = 0;
    int ordinal = 0;
    long attributes = 0;
};

struct FormColumnList
{
    std::string selectList; // "SELECT [a], [b] "; empty when nothing can be shown
    std::vector<std::string> names;
    std::array<int, MaxFormColumns> columnIndex{};         // ordinal per select-list position, -1 unused
    int longBinaryCount = 0;                               // they stand last in the list
    std::array<int, MaxFormColumns> longBinaryPositions{}; // their list positions, -1 unused
    std::optional<UserMessage> failure;
};

// The select list of a main table: every field from firstColumn on except
// TableID, long-binary fields last; more than 16 fields fail. With
// hyperlinksLast the hyperlink fields are moved too: they and the long-binary
// ones follow the others in field order, except that the last long-binary
// field stands at the very end. The moved fields are counted as long-binary.
// With memosLast the plain memo fields (not hyperlinks) are moved the same way.
FormColumnList LoadFormColumns(const std::vector<ColumnField>& fields, int firstColumn,
                               bool hyperlinksLast = false, bool memosLast = false);

// The columns a pick list shows of a parent table.
struct PickColumnList
{
    std::string selectList;               // empty when no column is shown
    std::vector<std::string> fieldNames;  // every field, by field index
    std::vector<std::string> names;       // the shown columns, by list position
    std::vector<int> ordinals;            // their field indexes
    DependencyColumns descriptors{};      // offered for the selection, named ones first
    std::optional<UserMessage> failure;
};

// Pictures, memos, hyperlinks and TableID are never shown nor offered; an
// eligible field from firstOffered on is offered for the selection, and shown
// when its flag in shown (by field index) is set; without a selection every
// eligible field shows. More than 16 fields fail.
PickColumnList LoadPickColumns(const std::vector<ColumnField>& fields, const std::array<int, 16>* shown,
                               int firstOffered);

// The grid width stored for each list position; widths are kept by the
// column's ordinal, so a column keeps its width wherever the list puts it.
std::array<int, MaxFormColumns> StoredColumnWidths(const FormColumnList& columns, const int* gridWidthsRow,
                                                   int rowLength);
