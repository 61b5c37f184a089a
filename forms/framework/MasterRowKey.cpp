#include "forms/framework/MasterRowKey.h"

#include "forms/framework/RecordValues.h"

#include "platform/dao/Dao.h"

void CMasterRowKey::Capture(const CDaoRecordset* master, int field)
{
    Clear();
    if (!master || field < 0 || !master->IsOpen()) return;
    try {
        if (field >= master->GetFieldCount() || master->IsBOF() || master->IsEOF()) return;
        value = master->GetFieldValue(field);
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
