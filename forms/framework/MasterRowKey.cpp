/*
 * Captures the key of a row in another table, either from one field of a master recordset's
 * current record or from several fields of a row being written. Each captured value is paired
 * through the LinkMap with a pick list's field, and keeps that field's source column name and
 * type. Capture or CaptureNamed must run first, and each one clears any earlier key. Criterion
 * joins the parts into a WHERE text with "And", and MasterStands reads a forward-only, read-only
 * snapshot with that text to see whether a matching row is still there. RefuseRowOfDeletedMaster
 * throws the error that ends the write.
 */
#include "forms/framework/MasterRowKey.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/LinkMap.h"
#include "forms/framework/core/SqlText.h"

#include "platform/dao/Dao.h"

#include <stdexcept>

namespace {

// A value names a row only when its text form is neither empty nor the text "NULL".
bool Names(const COleVariant& value)
{
    const std::string text = VariantToText(value);
    return !text.empty() && text != "NULL";
}

// Prefers the name the base table keeps the field under, and falls back to the recordset's own
// field name when none is given.
std::string SourceName(const CDaoFieldInfo& info)
{
    return info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
}

} // namespace

void CMasterRowKey::Capture(const CDaoRecordset* master, int field)
{
    Clear();
    // A null master, a negative field or a closed recordset leaves the key empty, so Present is
    // false and MasterStands answers true.
    if (!master || field < 0 || !master->IsOpen()) return;
    try {
        // These checks sit inside the try because the DAO calls can throw; any throw ends in an
        // empty key rather than a partial one.
        if (field >= master->GetFieldCount() || master->IsBOF() || master->IsEOF()) return;
        CDaoFieldInfo info;
        master->GetFieldInfo(field, info, AFX_DAO_PRIMARY_INFO);
        table = info.m_strSourceTable;
        // Capture always holds exactly one part, and its table is the source table of that one
        // field.
        parts.push_back({master->GetFieldValue(field), SourceName(info), info.m_nType});
    } catch (const CDaoException&) {
        Clear();
    }
}

void CMasterRowKey::CaptureNamed(const CDaoRecordset& row, const CDaoRecordset& list, const LinkMap& links,
                                 int linkIndex, int first, int keyColumns)
{
    Clear();
    // A negative first means the form has no linked column, so there is no key.
    if (first < 0 || !list.IsOpen()) return;
    for (int c = first; c < first + keyColumns; ++c) {
        const int field = links.At(c, linkIndex);
        // A missing field on either side discards the whole key, so a criterion is never built
        // from only some of the key columns.
        if (field < 0 || field >= list.GetFieldCount() || c >= row.GetFieldCount()) {
            Clear();
            return;
        }
        CDaoFieldInfo info;
        list.GetFieldInfo(field, info, AFX_DAO_PRIMARY_INFO);
        // The first column that reports a source table decides the table.
        if (table.empty()) table = info.m_strSourceTable;
        // The value comes from the row's column c, while the name and type come from the list
        // field paired with it; with first=3 and keyColumns=2, row columns 3 and 4 are read,
        // paired with links.At(3, linkIndex) and links.At(4, linkIndex).
        parts.push_back({row.GetFieldValue(c), SourceName(info), info.m_nType});
    }
}

bool CMasterRowKey::Present() const
{
    // Only the first part decides; later empty parts are skipped when the criterion is built.
    return !parts.empty() && Names(parts.front().value);
}

const COleVariant& CMasterRowKey::Value() const
{
    // A function-local static lets an empty key still return a reference.
    static const COleVariant none;
    return parts.empty() ? none : parts.front().value;
}

bool CMasterRowKey::WriteInto(CDaoRecordset& detail, int field) const
{
    // A negative field means the detail has no link field, so nothing is written.
    if (!Present() || field < 0) return false;
    detail.SetFieldValue(field, parts.front().value);
    return true;
}

std::string CMasterRowKey::Criterion() const
{
    // An empty result is what MasterStands treats as standing.
    if (!Present() || table.empty()) return {};
    std::string where;
    try {
        for (const Part& part : parts) {
            // A part with no column name makes the whole criterion empty.
            if (part.column.empty()) return {};
            // A key of (10, NULL) yields only the filter on its first column.
            if (!Names(part.value)) continue;
            const auto key = KeyLiteralText(ToDbValue(part.value));
            // A value with no key literal cannot be compared, so no criterion is built.
            if (!key) return {};
            where += (where.empty() ? "" : "And ") + BuildLinkFilter(part.column, *key, part.type);
        }
    } catch (const std::invalid_argument&) {
        return {}; // a name no statement can carry: the lists could not show it either
    }
    return where;
}

bool CMasterRowKey::MasterStands(CDaoDatabase& database) const
{
    const std::string where = Criterion();
    // No criterion means no read, and the row is taken as standing.
    if (where.empty()) return true;
    std::string sql;
    try {
        sql = "SELECT " + BracketName(parts.front().column) + " FROM" + PaddedTableName(table) + "WHERE " +
              where;
    } catch (const std::invalid_argument&) {
        // A name that cannot be bracketed is treated like having no criterion.
        return true;
    }
    CDaoRecordset rows(&database);
    // Only whether any row comes back matters; an error from Open propagates to the caller, which
    // lets the write's transaction be taken back.
    rows.Open(dbOpenSnapshot, sql, dbForwardOnly | dbReadOnly);
    const bool found = !rows.IsEOF();
    rows.Close();
    return found;
}

void RefuseRowOfDeletedMaster(const std::string& caption)
{
    // daoErrRecordDeleted is the error code the exception carries, next to the text the user sees.
    throw CDaoException(daoErrRecordDeleted, "The " + caption +
                                                 " of this record has been deleted\nby another user !!\n"
                                                 "The record cannot be saved !!");
}
