#include "forms/framework/DeletePlan.h"

#include "platform/dao/Dao.h"
#include "platform/dao/DaoTransaction.h"

bool DeleteRowsByKey(CDaoDatabase& database, const std::string& table, const std::vector<COleVariant>& keys,
                     const BlockDeletePlan& plan)
{
    CDaoTransaction tx(database);
    if (plan.refused && plan.refused()) return false;
    if (plan.cascade) plan.cascade();
    database.DeleteRows(table, keys);
    tx.Commit();
    return true;
}
