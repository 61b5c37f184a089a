#include "forms/framework/Requery.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/ListWork.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

namespace {

// A read scope of the caller's must not keep other users waiting while the
// box waits for this one.
void ShowReadError(CDaoRecordset& recordset, const CDaoException& e)
{
    if (recordset.m_pDatabase) recordset.m_pDatabase->EndReadScope();
    DaoErrorBox(e);
}

struct Cancelled
{
};

// cancellable: a cancelled statement throws Cancelled, and nothing is said.
bool ReadWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                   const std::function<std::string(const std::string&)>& statementFor, bool cancellable)
{
    try {
        if (recordset.IsOpen()) recordset.Close();
    } catch (const CDaoException& e) {
        ShowReadError(recordset, e);
        return false;
    }
    const auto open = [&](const std::string& text, bool quiet) {
        try {
            if (recordset.IsOpen()) recordset.Close();
            recordset.Open(dbOpenDynaset, statementFor(text));
            return true;
        } catch (const CDaoException& e) {
            if (cancellable && e.ErrorCode() == daoErrCanceled) throw Cancelled{};
            if (!quiet) ShowReadError(recordset, e);
            return false;
        }
    };
    // Whether the search found rows is known from the first keys read; a long
    // list is counted later, behind its first screen.
    const auto found = [&recordset] {
        try {
            return !recordset.IsBOF();
        } catch (const CDaoException&) {
            return false;
        }
    };
    if (open(clause.text, true) && found()) return true;
    if (open(NeverMatchingRetryClause(clause), false)) return true;
    open("", true);
    return false;
}

} // namespace

bool RequeryWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                      const std::function<std::string(const std::string&)>& statementFor)
{
    return ReadWithRetry(recordset, clause, statementFor, false);
}

RequeryResult RequeryAsAsked(CDaoRecordset& recordset, const SearchSortClause& clause,
                             const std::function<std::string(const std::string&)>& statementFor,
                             QWidget* parent, const QString& label)
{
    if (!recordset.m_pDatabase || !recordset.m_pDatabase->IsOpen())
        return RequeryWithRetry(recordset, clause, statementFor) ? RequeryResult::Read
                                                                 : RequeryResult::Failed;
    CDaoRecordset aside(recordset.m_pDatabase);
    aside.m_strFilter = recordset.m_strFilter;
    aside.m_strSort = recordset.m_strSort;
    bool read = false;
    try {
        CListWork work(*recordset.m_pDatabase, parent, label);
        read = ReadWithRetry(aside, clause, statementFor, true);
    } catch (const Cancelled&) {
        return RequeryResult::Cancelled;
    }
    try {
        if (recordset.IsOpen()) recordset.Close();
        recordset.Swap(aside);
    } catch (const CDaoException& e) {
        ShowReadError(recordset, e);
        return RequeryResult::Failed;
    }
    return read ? RequeryResult::Read : RequeryResult::Failed;
}
