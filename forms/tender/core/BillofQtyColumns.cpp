/*
 * Decides, for each of the nine Bill of Quantities tables, which database fields show in its grid
 * and in what order, whether the table carries markup, where its key columns land and which
 * project fields can be offered as dependency columns. A fixed table describes each table by its
 * BillofQtyTable id. Judge rules on one field at a time. LoadBillofQtyColumns walks the fields,
 * places the shown ones first, then the Projects fields set aside, then the moved keys, and builds
 * the select list from that order. Small helpers map bill kinds to their pick-list kinds and back.
 */
#include "forms/tender/core/BillofQtyColumns.h"

#include "app/core/Roles.h"
#include "forms/framework/core/FieldKind.h"
#include "forms/framework/core/FormColumns.h"
#include "forms/framework/core/GridColumn.h"
#include "forms/framework/core/SqlText.h"

#include <stdexcept>

namespace {

using namespace BillofQtyTable;

// Indexed by BillofQtyTable id. The fourth entry is the print block, -1 for the three pick tables.
// The fifth is an own-markup slot, -1 for the three bill lists and Projects.
const std::array<BillofQtyTableInfo, Count> Tables = {{
    {TableRole::MaterialBillList, TableKind::MaterialBillList, "MaterialBillList", BillofQtyBlock::MaterialBill,
     -1},
    {TableRole::PlantBillList, TableKind::PlantBillList, "PlantBillList", BillofQtyBlock::PlantBill, -1},
    {TableRole::LabourBillList, TableKind::LabourBillList, "LabourBillList", BillofQtyBlock::LabourBill, -1},
    {TableRole::Materials, TableKind::Materials, "Materials", -1, OwnMarkup::Materials},
    {TableRole::PlantList, TableKind::PlantList, "PlantList", -1, OwnMarkup::Plant},
    {TableRole::LabourSkill, TableKind::LabourSkill, "LabourSkill", -1, OwnMarkup::Labour},
    {TableRole::Projects, TableKind::Projects, "Projects", BillofQtyBlock::Projects, -1},
    {TableRole::Components, TableKind::Components, "Components", BillofQtyBlock::Components,
     OwnMarkup::Components},
    {TableRole::Sundries, TableKind::Sundries, "Sundries", BillofQtyBlock::Sundries, OwnMarkup::Sundries},
}};

// Plain substring test on an already upper-cased name, so "UNITLISTPRICE" holds "LIST". One
// matching word is enough.
bool Holds(const std::string& upperName, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (upperName.find(w) != std::string::npos) return true;
    return false;
}

bool IsHyperlink(const LoaderField& f)
{
    return (f.attributes & FieldAttribute::Hyperlink) != 0;
}

bool IsPlainMemo(const LoaderField& f)
{
    return f.type == FieldType::Memo && !IsHyperlink(f);
}

// Upper-cased first, so "TableId" and "tableid" match alike.
bool IsTableId(const LoaderField& f)
{
    return UpperAscii(f.name) == "TABLEID";
}

// Long-binary, hyperlink and plain memo columns have no place in a grid row.
bool IsUnshowable(const LoaderField& f)
{
    return f.type == FieldType::LongBinary || IsHyperlink(f) || IsPlainMemo(f);
}

// Sundries counts as a bill list here, so its leading key fields are moved behind the others just
// as the bill lists' are.
bool IsBillList(int table)
{
    return table == MaterialBill || table == PlantBill || table == LabourBill || table == Sundries;
}

// Whether a column of the walk is shown; markup says whether it counts for
// the table's markup flag.
struct Verdict
{
    bool shown = false;
    bool markup = false;
    bool last = false; // Projects: set aside and shown behind the others
};

// The pick tables and Components hide fields whose names contain the listed words, but a MARKUP
// name still sets the markup flag even when the field is hidden. Projects, unlike the rest, keeps
// plain memos. With a selection, a Projects field shows only if its slot is nonzero, so fields at
// position 16 or later never show. Memos and text fields over 80 characters are set aside.
Verdict Judge(int table, const LoaderField& f, int position, const std::array<int, 16>* selection)
{
    const std::string upper = UpperAscii(f.name);
    const bool markupName = upper.find("MARKUP") != std::string::npos;
    Verdict v;
    switch (table) {
    case MaterialBill:
    case PlantBill:
    case LabourBill:
        v.shown = !IsUnshowable(f) && !IsTableId(f);
        break;
    case Sundries:
        v.shown = !IsUnshowable(f) && !IsTableId(f);
        // A Sundries markup field counts only when it could be shown.
        v.markup = !IsUnshowable(f) && markupName;
        break;
    case Components:
        if (IsUnshowable(f) || IsTableId(f)) break;
        v.markup = markupName;
        v.shown = !Holds(upper, {"LIST", "DISCOUNT", "NETPR", "SETTLM", "MARKUP"});
        break;
    case Materials:
        if (IsUnshowable(f) || IsTableId(f)) break;
        v.markup = markupName;
        v.shown = !Holds(upper, {"NUMB", "NUMHOURS", "TOTHOURS", "QUANTITY", "TOTAL", "ITEMS", "LIST", "DISCOUNT",
                                 "NETPR", "SETTLM", "MARKUP"});
        break;
    case PlantList:
    case LabourSkill:
        if (IsUnshowable(f) || IsTableId(f)) break;
        v.markup = markupName;
        v.shown = !Holds(upper, {"NUMB", "NUMHOURS", "TOTHOURS", "QUANTITY", "STOCKONHAND", "TOTAL", "ITEMS"});
        break;
    case Projects:
        if (f.type == FieldType::LongBinary || IsHyperlink(f) || IsTableId(f)) break;
        v.markup = markupName;
        v.shown = !selection || (position < 16 && (*selection)[size_t(position)] != 0);
        v.last = IsPlainMemo(f) || (f.type == FieldType::Text && f.size > 80);
        break;
    default:
        break;
    }
    return v;
}

} // namespace

const BillofQtyTableInfo& BillofQtyTableOf(int table)
{
    // Throws std::out_of_range for any id outside the nine tables.
    if (table < 0 || table >= Count) throw std::out_of_range("no such Bill of Quantities table");
    return Tables[size_t(table)];
}

int BillofQtyTableOfKind(int kind)
{
    for (int t = 0; t < Count; ++t)
        if (Tables[size_t(t)].kind == kind) return t;
    // A kind that matches no table falls back to Projects.
    return Projects;
}

int BillofQtyPickKind(int billKind)
{
    switch (billKind) {
    case TableKind::PlantBillList:
        return TableKind::PlantList;
    case TableKind::LabourBillList:
        return TableKind::LabourSkill;
    default:
        // Every kind other than plant or labour, including an unknown one, maps to Materials.
        return TableKind::Materials;
    }
}

int BillofQtyBillKind(int pickKind)
{
    switch (pickKind) {
    case TableKind::Materials:
        return TableKind::MaterialBillList;
    case TableKind::PlantList:
        return TableKind::PlantBillList;
    default:
        // Every kind other than Materials or PlantList maps to the labour bill list.
        return TableKind::LabourBillList;
    }
}

LoadedColumns LoadBillofQtyColumns(int table, const std::vector<LoaderField>& fields, int keyCount,
                                   const std::array<int, 16>* projectSelection)
{
    LoadedColumns out;
    out.keyColumns.fill(-1);
    // Too many fields fail the load before any field is looked at.
    if (fields.size() > static_cast<std::size_t>(MaxFormColumns)) {
        out.failure = TooManyColumnsMessage();
        return out;
    }
    // Only the bill lists and Sundries move their keys; the Components list
    // of the tender print shows no key at all and is called with none.
    const int keys = IsBillList(table) ? std::max(0, keyCount) : 0;
    std::vector<int> shown;
    std::vector<int> setAside;
    std::size_t choice = 0;
    for (int j = 0; j < static_cast<int>(fields.size()); ++j) {
        const LoaderField& f = fields[size_t(j)];
        // allNames keeps every field, keys and hidden ones included.
        out.allNames.push_back(f.name);
        // The first keys fields skip judging; they are added at the end.
        if (j < keys) continue;
        const Verdict v = Judge(table, f, j, projectSelection);
        // The dependency choices are every Projects field after the first two that is not
        // long-binary, hyperlink or TableId, whether shown or not. Filling stops once the choices
        // array is full.
        if (table == Projects && j > 1 && choice < out.choices.size() && f.type != FieldType::LongBinary &&
            !IsHyperlink(f) && !IsTableId(f))
            out.choices[choice++] = DependencyColumn{f.name, j};
        if (v.markup) out.markup = true;
        if (!v.shown) continue;
        (v.last ? setAside : shown).push_back(j);
    }
    // If only keys would show, selectList stays empty, and NoColumnsMessage reports that table.
    const bool anyBesidesKeys = !shown.empty() || !setAside.empty();
    shown.insert(shown.end(), setAside.begin(), setAside.end());
    // Each key records its position in the shown order. Example: three fields, keys = 1, fields 1
    // and 2 shown gives shown [1,2], so key 0 is placed at position 2 and keyColumns[0] = 2.
    for (int k = 0; k < keys && k < static_cast<int>(fields.size()) && k < 16; ++k) {
        out.keyColumns[size_t(k)] = static_cast<int>(shown.size());
        shown.push_back(k);
    }
    for (int j : shown) {
        const LoaderField& f = fields[size_t(j)];
        // One unsafe name fails the whole load, leaving the shown vectors filled only up to that
        // field.
        if (!IsSafeSqlName(f.name)) {
            out.failure = UserMessage{UnsafeNameMessage(f.name), "ERROR", UserMessage::Icon::Warning};
            return out;
        }
        out.shownNames.push_back(f.name);
        out.shownTypes.push_back(f.type);
        out.shownSizes.push_back(f.size);
        out.shownOrdinals.push_back(j);
    }
    if (anyBesidesKeys) out.selectList = BuildSelectList(out.shownNames);
    return out;
}

std::optional<std::string> NoColumnsMessage(const std::array<std::string, BillofQtyTable::Count>& selectLists)
{
    static constexpr int order[] = {MaterialBill, PlantBill,  LabourBill,  Sundries, Projects,
                                    Components,   Materials, LabourSkill, PlantList};
    // Tables are checked in this fixed order, bill lists first, and only the first table with an
    // empty select list is reported.
    for (int t : order) {
        if (selectLists[size_t(t)].empty())
            return NoColumnsText(Tables[size_t(t)].label);
    }
    return std::nullopt;
}
