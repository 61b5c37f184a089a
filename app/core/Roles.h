#pragma once
// The program's numberings of its tables and forms. Each is stored in files,
// settings or messages, so the values are fixed.

namespace TableRole {
// The default value of a table's TableID column.
enum : int
{
    Supplier = 10,
    Client = 11,
    Materials = 12,
    Components = 13,
    LabourSkill = 14,
    PlantList = 15,
    Projects = 16,
    MaterialBillList = 17,
    LabourBillList = 18,
    PlantBillList = 19,
    Sundries = 20,
    First = Supplier,
    Last = Sundries,
};
} // namespace TableRole

// Index of the application's per-table arrays and registry lists.
inline constexpr int TableSlotOf(int role)
{
    return role - TableRole::First;
}
inline constexpr int TableSlotCount = 16;
// Slot 11 holds the size entry of the Bill of Quantities form.
inline constexpr int BillOfQtyFormSlot = 11;

namespace TableKind {
// The table number of the documents' SQL builders and the views' requeries.
enum : int
{
    Supplier = 1,
    Client = 2,
    Materials = 3,
    Components = 4,
    LabourSkill = 5,
    PlantList = 6,
    Projects = 7,
    MaterialBillList = 8,
    PlantBillList = 9,
    LabourBillList = 10,
    RollUpMaterialBillList = 11, // the Components document's own kinds for its roll-up
    RollUpMaterials = 12,
    Sundries = 13,
};
} // namespace TableKind

namespace FormKind {
// Stored by the main frame before a form opens; the child frame sizes itself by it.
enum : int
{
    Report = 1,
    Supplier = 2,
    Client = 3,
    Materials = 4,
    Parts = 5,
    LabourSkill = 6,
    Plant = 7,
    Projects = 8,
    Sundries = 9,
    BillOfQty = 10,
};
} // namespace FormKind

namespace ListKind {
// The report kind a view sets in the main frame before printing.
enum : int
{
    None = -1,
    Supplier = 0,
    Client = 1,
    Materials = 2,
    Parts = 3,
    Projects = 4,
    BillOfQty = 5,
    LabourSkill = 6,
    Plant = 7,
    ColumnProperties = 8,
    Sundries = 9,
};
} // namespace ListKind

namespace FormTemplateId {
// Dialog template ids: the wParam of the form-change notices.
enum : int
{
    Supplier = 122,
    Client = 124,
    Materials = 125,
    Parts = 126,
    Projects = 127,
    BillOfQty = 128,
    Plant = 129,
    LabourSkill = 130,
};
} // namespace FormTemplateId

namespace DocTemplateId {
// Resource ids of the document templates: also the number of each window's icon.
enum : int
{
    Report = 301,
    Supplier = 302,
    Client = 303,
    Materials = 304,
    Parts = 305,
    Projects = 306,
    BillOfQty = 307,
    Plant = 308,
    LabourSkill = 309,
    Sundries = 312,
};
} // namespace DocTemplateId

namespace PrintOrderIndex {
// Index of the application's PrintOrderSelection: the forms that print two tables.
enum : int
{
    Materials = 0,
    Components,
    Projects,
    Sundries,
    Count,
};
} // namespace PrintOrderIndex
