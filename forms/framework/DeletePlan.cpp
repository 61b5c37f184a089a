#include "forms/framework/DeletePlan.h"

#include "platform/dao/Dao.h"
#include "platform/dao/DaoTransaction.h"

bool DeleteRowsByKey(CDaoDatabase& database, const std::string& table, const std::vector<COleVariant>& keys,
                     const BlockDeletePlan& plan)
{
    // Ready before the write lock: other users' writes wait only for the check and the delete.
    database.PrepareDeleteRows(table);
    CDaoTransaction tx(database);
    if (plan.refused && plan.refused()) return false;
    if (plan.cascade) plan.cascade();
    database.DeleteRows(table, keys);
    tx.Commit();
    return true;
}
