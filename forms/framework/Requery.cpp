#include "forms/framework/Requery.h"

#include "forms/framework/RecordValues.h"

#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

bool RequeryWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                      const std::function<std::string(const std::string&)>& statementFor)
{
    try {
        if (recordset.IsOpen()) recordset.Close();
    } catch (const CDaoException& e) {
        AfxMessageBox(e.Description());
        return false;
    }
    const auto open = [&](const std::string& text, bool quiet) {
        try {
            if (recordset.IsOpen()) recordset.Close();
            recordset.Open(dbOpenDynaset, statementFor(text));
            return true;
        } catch (const CDaoException& e) {
            if (!quiet) AfxMessageBox(e.Description());
            return false;
        }
    };
    if (open(clause.text, true) && GetLastRecordPosition(&recordset) != -1) return true;
    if (open(NeverMatchingRetryClause(clause), false)) return true;
    open("", true);
    return false;
}
