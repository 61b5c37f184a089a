#pragma once
// The nine tables of the Bill of Quantities form and the column list each one
// shows: which columns a bill list, a pick list, the project list and the
// tender print's tables take, in which order, and whether a table carries a
// markup of its own.

#include "app/core/OwnMarkup.h"
#include "forms/framework/core/DependencyColumn.h"
#include "forms/framework/core/UserMessage.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace BillofQtyTable {
// The entry of the document's TableNames; also names the table's column loader.
enum : int
{
    MaterialBill = 0,
    PlantBill,
    LabourBill,
    Materials,
    PlantList,
    LabourSkill,
    Projects,
    Components,
    Sundries,
    Count,
};
} // namespace BillofQtyTable

struct BillofQtyTableInfo
{
    int role;          // TableRole
    int kind;          // TableKind in the SQL builder
    const char* label; // the table as the messages name it
    int block;         // of AllColumnNames and ShownColumnNames; -1 none
    int markupFlag;    // the OwnMarkup flag its loader sets; -1 none
};

const BillofQtyTableInfo& BillofQtyTableOf(int table);
// The table of a TableKind; Projects for every number the form does not use.
int BillofQtyTableOfKind(int kind);
// The pick list's TableKind of a bill list's (Materials for any other), and back
// (the Labour Bill List for any other).
int BillofQtyPickKind(int billKind);
int BillofQtyBillKind(int pickKind);

// The blocks of AllColumnNames and ShownColumnNames.
namespace BillofQtyBlock {
enum : int
{
    Projects = 0,
    MaterialBill,
    PlantBill,
    LabourBill,
    Components,
    Sundries,
    Count,
};
} // namespace BillofQtyBlock

// One field of a table, in table order.
struct LoaderField
{
    std::string name; // the source field name
    int type = 0;
    long attributes = 0;
    long size = 0;
};

struct LoadedColumns
{
    std::string selectList; // "SELECT [a], [b] "; empty when nothing can be shown
    std::vector<std::string> shownNames;
    std::vector<int> shownTypes;
    std::vector<long> shownSizes;
    std::vector<int> shownOrdinals; // table position of each shown column
    std::vector<std::string> allNames;
    // Entry k: the shown position the k-th leading key column was moved to.
    std::array<int, 16> keyColumns{};
    bool markup = false; // a qualifying column's name holds MARKUP
    // Projects: the columns a user may switch on or off for the project list,
    // shown or not. The key and the column beside it, which the links to the
    // bill lists are found from, always stay.
    DependencyColumns choices{};
    std::optional<UserMessage> failure;
};

// The column list of one of the form's tables. keyCount leading columns
// (bill lists and Sundries) are shown last; projectSelection chooses the
// Projects columns by table position (none: all of them).
LoadedColumns LoadBillofQtyColumns(int table, const std::vector<LoaderField>& fields, int keyCount,
                                   const std::array<int, 16>* projectSelection = nullptr);

// The refusal of the first table, in the order the form checks them, whose
// select list is empty; none when every table shows columns.
std::optional<std::string> NoColumnsMessage(const std::array<std::string, BillofQtyTable::Count>& selectLists);
