/*
 * Locates the Components columns that the cost and part-code rules use, and builds the filters and
 * statements that carry a material's component cost into its linked tables. FindPartsColumns scans
 * the open recordset's field info once, and CPartsRollUp keeps that result together with the
 * document. Rows travel as display texts by select-list position and become key filters for
 * Components, Materials and the bill list. Cost gathers the material's stored rows for
 * RolledUpCost, then WriteBillListCost and WriteMaterialsCost store the result with UPDATE
 * statements. SpreadToCode edits the part code's other rows through an updatable recordset.
 */
#include "forms/masterdata/PartsRollUp.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/SqlText.h"
#include "forms/masterdata/PartsDoc.h"

#include "platform/dao/Dao.h"

namespace {

// Two rows are the same row when their first four columns hold the same texts.
constexpr std::size_t IdentityColumns = 4;

// A row shorter than four columns gives a shorter identity, so a 2-column row compares on its 2
// texts only.
std::vector<std::string> Identity(const ComponentValues& row)
{
    return {row.begin(), row.begin() + static_cast<std::ptrdiff_t>(std::min(IdentityColumns, row.size()))};
}

std::string Upper(std::string text)
{
    // Each char goes through unsigned char before toupper, because a negative char value is
    // outside toupper's allowed range.
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The first case-insensitive match wins; for example, names {"Code", "UNITCOST"} searched for
// "UnitCost" give 1, and no match gives -1.
int FindNoCase(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (Upper(names[i]) == Upper(name)) return static_cast<int>(i);
    return -1;
}

} // namespace

PartsColumns FindPartsColumns(const CPartsDoc& doc, const CDaoRecordset& components, int columnCount)
{
    PartsColumns found;
    // The count is capped by the recordset's field count, so GetFieldInfo is never asked for a
    // field that is not there.
    found.count = std::min<int>(columnCount, components.GetFieldCount());
    for (int c = 0; c < found.count; ++c) {
        CDaoFieldInfo info;
        components.GetFieldInfo(c, info, AFX_DAO_ALL_INFO);
        // The source field name is preferred over the select-list alias, so the names match the
        // table's own columns in later filters and updates.
        const std::string name = info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
        found.names.push_back(name);
        found.types.push_back(info.m_nType);
        // Each link key keeps the first linked column only, because the key is that column
        // together with the one after it.
        if (found.materialKey == -1 && doc.LinkMap.At(c, CPartsDoc::MaterialsLink) != -1)
            found.materialKey = c;
        if (found.billKey == -1 && doc.LinkMap.At(c, CPartsDoc::BillListLink) != -1) found.billKey = c;
        if (found.supplier == -1 && doc.LinkMap.At(c, CPartsDoc::SupplierLink) != -1) found.supplier = c;
        if (found.money == -1 && info.m_nType == dbCurrency) found.money = c;
        // The first column whose name contains DESCR in any case, such as "ItemDescription",
        // counts as the description.
        if (found.description == -1 && Upper(name).find("DESCR") != std::string::npos) found.description = c;
    }
    // The quantity column is looked up after the loop, because it is chosen from the complete list
    // of names.
    found.quantity = FindQuantityColumn(found.names);
    return found;
}

ComponentValues ReadComponentValues(const CDaoRecordset& recordset, int count)
{
    ComponentValues values;
    for (int c = 0; c < count; ++c)
        values.push_back(VariantToText(recordset.GetFieldValue(c)));
    return values;
}

CPartsRollUp::CPartsRollUp(CPartsDoc& docIn, PartsColumns columnsIn)
    : doc(docIn), columns(std::move(columnsIn))
{
}

MaterialKey CPartsRollUp::MaterialOf(const ComponentValues& row) const
{
    const auto at = [&](int c) {
        // A position outside the row reads as an empty text instead of throwing.
        return c >= 0 && c < static_cast<int>(row.size()) ? row[size_t(c)] : std::string();
    };
    // Without a Materials link every row gets the same empty key.
    if (columns.materialKey < 0) return {};
    // For example, materialKey 2 makes the key the texts of columns 2 and 3.
    return {at(columns.materialKey), at(columns.materialKey + 1)};
}

ComponentRow CPartsRollUp::AsComponentRow(const ComponentValues& row) const
{
    const auto at = [&](int c) {
        return c >= 0 && c < static_cast<int>(row.size()) ? row[size_t(c)] : std::string();
    };
    // UnitCost is found by name on each call; when it is absent the position is -1 and the cost
    // text is empty.
    const int unitCost = FindNoCase(columns.names, "UnitCost");
    return {Identity(row), MaterialOf(row), {at(columns.quantity), at(unitCost)}};
}

std::string CPartsRollUp::KeyFilter(const std::vector<std::pair<int, std::string>>& tableColumns,
                                    const ComponentValues& row) const
{
    std::string filter;
    for (const auto& [c, name] : tableColumns) {
        // Pairs outside the row or without a linked name are dropped, so the filter is empty when
        // no usable pair is left.
        if (c < 0 || c >= static_cast<int>(row.size()) || name.empty()) continue;
        // The conditions are joined with And, so a row matches only when every key column matches.
        if (!filter.empty()) filter += "And ";
        filter += BuildLinkFilter(name, row[size_t(c)], columns.types[size_t(c)]);
    }
    return filter;
}

std::string CPartsRollUp::CodeFilter(const std::string& code) const
{
    // The part code is column 0; at() throws when there are no columns, so callers check count
    // first.
    return BuildLinkFilter(columns.names.at(0), code, columns.types.at(0));
}

std::vector<ComponentValues> CPartsRollUp::RowsOfMaterial(const ComponentValues& row)
{
    const int k = columns.materialKey;
    if (k < 0) return {};
    std::vector<std::pair<int, std::string>> keys{{k, columns.names[size_t(k)]}};
    // The second key column joins only when it lies within count; a key on the last column filters
    // on that column alone.
    if (k + 1 < columns.count) keys.push_back({k + 1, columns.names[size_t(k + 1)]});
    CDaoRecordset rows(doc.GetDatabase());
    rows.Open(dbOpenDynaset, doc.BuildTableSql(TableKind::Components, KeyFilter(keys, row), false),
              dbReadOnly);
    std::vector<ComponentValues> found;
    for (; !rows.IsEOF(); rows.MoveNext())
        found.push_back(ReadComponentValues(rows, columns.count));
    return found;
}

std::vector<ComponentValues> CPartsRollUp::RowsWithCode(const std::string& code)
{
    // This guards CodeFilter's at(0) on a form without columns.
    if (columns.count == 0) return {};
    CDaoRecordset rows(doc.GetDatabase());
    rows.Open(dbOpenDynaset, doc.BuildTableSql(TableKind::Components, CodeFilter(code), false), dbReadOnly);
    std::vector<ComponentValues> found;
    for (; !rows.IsEOF(); rows.MoveNext())
        found.push_back(ReadComponentValues(rows, columns.count));
    return found;
}

double CPartsRollUp::Cost(const ComponentValues& materialOf, const ComponentValues& storedEdited,
                          const std::optional<ComponentValues>& written)
{
    std::vector<ComponentRow> stored;
    // The stored rows still include the edited row's old version; its identity, passed below, lets
    // RolledUpCost leave that version out.
    for (const auto& row : RowsOfMaterial(materialOf))
        stored.push_back(AsComponentRow(row));
    std::optional<ComponentRow> pending;
    if (written) pending = AsComponentRow(*written);
    return RolledUpCost(MaterialOf(materialOf), stored,
                        storedEdited.empty() ? std::vector<std::string>{} : Identity(storedEdited), pending,
                        columns.quantity >= 0);
}

std::vector<std::pair<int, std::string>> CPartsRollUp::BillListColumns() const
{
    const int k = columns.billKey;
    // Without a bill-list key or a bill-list table name there are no columns, and so the filter is
    // empty.
    if (k < 0 || doc.TableName(2).empty()) return {};
    const auto& names = doc.BillListFieldNames;
    const auto linked = [&](int c) {
        // LinkMap gives the bill-list field index; an index outside BillListFieldNames yields an
        // empty name, which KeyFilter then skips.
        const int f = doc.LinkMap.At(c, CPartsDoc::BillListLink);
        return f >= 0 && f < static_cast<int>(names.size()) ? names[size_t(f)] : std::string();
    };
    // These are the key column and the next one, as in MaterialOf.
    return {{k, linked(k)}, {k + 1, linked(k + 1)}};
}

std::vector<std::pair<int, std::string>> CPartsRollUp::MaterialsColumns() const
{
    const int k = columns.materialKey;
    if (k < 0 || doc.TableName(1).empty()) return {};
    const auto& names = doc.MaterialsPick.columns.names;
    const auto linked = [&](int c) {
        const int p = doc.LinkMap.At(c, CPartsDoc::MaterialsLink);
        return p >= 0 && p < static_cast<int>(names.size()) ? names[size_t(p)] : std::string();
    };
    return {{k, linked(k)}, {k + 1, linked(k + 1)}};
}

std::string CPartsRollUp::BillListFilter(const ComponentValues& row) const
{
    return KeyFilter(BillListColumns(), row);
}

std::string CPartsRollUp::MaterialsFilter(const ComponentValues& row) const
{
    return KeyFilter(MaterialsColumns(), row);
}

std::vector<RowLink> CPartsRollUp::MaterialRowsLinks() const
{
    std::vector<RowLink> links;
    const auto add = [&](int tableIndex, const std::vector<std::pair<int, std::string>>& tableColumns) {
        // Each link pairs a linked table's column with the Components column that carries its
        // value.
        RowLink link{doc.TableName(tableIndex), {}};
        // The columns KeyFilter compares, and no other.
        for (const auto& [c, name] : tableColumns)
            if (c >= 0 && c < columns.count && !name.empty())
                link.columns.emplace_back(name, columns.names[size_t(c)]);
        // A table left with no usable column is not listed at all.
        if (!link.columns.empty()) links.push_back(std::move(link));
    };
    add(2, BillListColumns());
    add(1, MaterialsColumns());
    return links;
}

bool CPartsRollUp::RowsExist(int tableKind, const std::string& filter)
{
    CDaoRecordset rows(doc.GetDatabase());
    rows.Open(dbOpenDynaset, doc.BuildTableSql(tableKind, filter, false), dbReadOnly);
    // The result is true when at least one row matches.
    return !rows.IsEOF();
}

bool CPartsRollUp::WriteBillListCost(const ComponentValues& materialOf, double cost)
{
    const std::string filter = BillListFilter(materialOf);
    // With no key condition there is nothing to match, and no UPDATE runs.
    if (filter.empty()) return false;
    // Without a cost field the bill list takes nothing; whether matching rows exist still decides
    // the result, and that result triggers the caller's notice.
    if (doc.BillListCostField < 0) return RowsExist(TableKind::RollUpMaterialBillList, filter);
    CDaoDatabase* db = doc.GetDatabase();
    // With dbFailOnError, a failed update raises a CDaoException and is not skipped silently.
    db->Execute("UPDATE" + doc.TableNames[2] + "SET " +
                    BracketName(doc.BillListFieldNames[size_t(doc.BillListCostField)]) + " = " +
                    ValueLiteral(FormatAmount(cost), dbCurrency) + " WHERE " + filter,
                dbFailOnError);
    // The result is true only when at least one row was changed.
    return db->GetRecordsAffected() > 0;
}

bool CPartsRollUp::WriteMaterialsCost(const ComponentValues& materialOf, double cost)
{
    const std::string filter = MaterialsFilter(materialOf);
    if (filter.empty()) return false;
    const auto& fields = doc.MaterialsPick.columns.fieldNames;
    std::string set;
    const auto assign = [&](const char* name, const std::string& value) {
        // Each assignment is added only when the Materials pick has that field, found in any case.
        const int f = FindNoCase(fields, name);
        if (f < 0) return;
        set += (set.empty() ? "" : ", ") + BracketName(fields[size_t(f)]) + " = " +
               ValueLiteral(value, dbCurrency);
    };
    // A material made of components carries its cost in UnitCost alone.
    assign("UnitCost", FormatAmount(cost));
    // ListPrice and NetPrice are cleared beside UnitCost; with only UnitCost and NetPrice present,
    // the set holds two assignments joined by a comma.
    assign("ListPrice", "0.00");
    assign("NetPrice", "0.00");
    // When none of the three fields exists, the result only reports whether the row is there.
    if (set.empty()) return RowsExist(TableKind::RollUpMaterials, filter);
    CDaoDatabase* db = doc.GetDatabase();
    db->Execute("UPDATE" + doc.TableNames[1] + "SET " + set + " WHERE " + filter, dbFailOnError);
    return db->GetRecordsAffected() > 0;
}

bool CPartsRollUp::MaterialHasRows(const ComponentValues& materialOf)
{
    const std::string bill = BillListFilter(materialOf);
    // The bill list is checked first, and Materials is queried only when no bill-list row matches.
    if (!bill.empty() && RowsExist(TableKind::RollUpMaterialBillList, bill)) return true;
    const std::string materials = MaterialsFilter(materialOf);
    return !materials.empty() && RowsExist(TableKind::RollUpMaterials, materials);
}

std::vector<ComponentValues>
CPartsRollUp::SpreadToCode(const std::string& code, const ComponentValues& storedEdited,
                           const std::vector<std::pair<int, std::string>>& values)
{
    std::vector<ComponentValues> spread;
    // With nothing to copy, no recordset is opened.
    if (columns.count == 0 || values.empty()) return spread;
    const auto edited = Identity(storedEdited);
    CDaoRecordset rows(doc.GetDatabase());
    // The recordset is opened without dbReadOnly, because its rows are edited below.
    rows.Open(dbOpenDynaset, doc.BuildTableSql(TableKind::Components, CodeFilter(code), false));
    for (; !rows.IsEOF(); rows.MoveNext()) {
        // The row being edited is skipped by its stored identity; its own write is left to the
        // grid.
        if (Identity(ReadComponentValues(rows, columns.count)) == edited) continue;
        rows.Edit();
        for (const auto& [c, text] : values)
            rows.SetFieldValue(c, COleVariant(text));
        rows.Update();
        // Each written row is read back after Update, so the caller can roll up that row's
        // material.
        spread.push_back(ReadComponentValues(rows, columns.count));
    }
    return spread;
}
