#include "forms/framework/MasterRowKey.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/RecordValues.h"
#include "forms/framework/core/SqlText.h"

#include "platform/dao/Dao.h"

#include <stdexcept>

void CMasterRowKey::Capture(const CDaoRecordset* master, int field)
{
    Clear();
    if (!master || field < 0 || !master->IsOpen()) return;
    try {
        if (field >= master->GetFieldCount() || master->IsBOF() || master->IsEOF()) return;
        value = master->GetFieldValue(field);
        CDaoFieldInfo info;
        master->GetFieldInfo(field, info, AFX_DAO_PRIMARY_INFO);
        table = info.m_strSourceTable;
        column = info.m_strSourceField.empty() ? info.m_strName : info.m_strSourceField;
        type = info.m_nType;
    } catch (const CDaoException&) {
        Clear();
    }
}

bool CMasterRowKey::Present() const
{
    const std::string text = VariantToText(value);
    return !text.empty() && text != "NULL";
}

bool CMasterRowKey::WriteInto(CDaoRecordset& detail, int field) const
{
    if (!Present() || field < 0) return false;
    detail.SetFieldValue(field, value);
    return true;
}

bool CMasterRowKey::MasterStands(CDaoDatabase& database) const
{
    if (!Present() || table.empty() || column.empty()) return true;
    const auto key = KeyLiteralText(ToDbValue(value));
    if (!key) return true;
    std::string sql;
    try {
        sql = "SELECT " + BracketName(column) + " FROM" + PaddedTableName(table) + "WHERE " +
              BuildLinkFilter(column, *key, type);
    } catch (const std::invalid_argument&) {
        return true; // a name no statement can carry: the lists could not show it either
    }
    CDaoRecordset rows(&database);
    rows.Open(dbOpenSnapshot, sql, dbForwardOnly | dbReadOnly);
    const bool found = !rows.IsEOF();
    rows.Close();
    return found;
}

void RefuseRowOfDeletedMaster(const std::string& caption)
{
    throw CDaoException(daoErrRecordDeleted, "The " + caption +
                                                 " of this record has been deleted\nby another user !!\n"
                                                 "The record cannot be saved !!");
}
