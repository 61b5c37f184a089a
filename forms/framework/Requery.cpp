/*
 * Re-reads record lists on a search and sort clause, falling back to a never-matching clause and
 * then to no clause. ReadWithRetry does the close, open and fallback steps for one recordset.
 * RequeryWithRetry reads in place. RequeryAllAsAsked reads each list into a separate recordset
 * under one CListWork, where Cancel can stop it. Only once every list is read are they swapped
 * into the shown recordsets.
 */
#include "forms/framework/Requery.h"

#include "app/DaoErrorBox.h"
#include "forms/framework/ListWork.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MessageBox.h"

#include <memory>

namespace {

// A read scope of the caller's must not keep other users waiting while the
// box waits for this one.
void ShowReadError(CDaoRecordset& recordset, const CDaoException& e)
{
    // The read scope ends before the box opens, because the box waits for the user.
    if (recordset.m_pDatabase) recordset.m_pDatabase->EndReadScope();
    DaoErrorBox(e);
}

// Thrown out of the open step and out of ReadWithRetry, to be caught only in RequeryAllAsAsked.
struct Cancelled
{
};

// cancellable: a cancelled statement throws Cancelled, and nothing is said.
bool ReadWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                   const std::function<std::string(const std::string&)>& statementFor, bool cancellable)
{
    // A close failure is reported and ends the read before any open is tried.
    try {
        if (recordset.IsOpen()) recordset.Close();
    } catch (const CDaoException& e) {
        ShowReadError(recordset, e);
        return false;
    }
    const auto open = [&](const std::string& text, bool quiet) {
        try {
            // Closes again because an earlier attempt in this same read may have left the
            // recordset open.
            if (recordset.IsOpen()) recordset.Close();
            recordset.Open(dbOpenDynaset, statementFor(text));
            return true;
        } catch (const CDaoException& e) {
            // Only in the cancellable mode is a cancel turned into Cancelled; otherwise it is
            // reported like any other error.
            if (cancellable && e.ErrorCode() == daoErrCanceled) throw Cancelled{};
            if (!quiet) ShowReadError(recordset, e);
            return false;
        }
    };
    // Whether the search found rows is known from the first keys read; a long
    // list is counted later, behind its first screen.
    const auto found = [&recordset] {
        try {
            // Rows exist when the recordset does not open at BOF; an error here counts as no rows.
            return !recordset.IsBOF();
        } catch (const CDaoException&) {
            return false;
        }
    };
    // The first try is quiet: an open error or an empty result both fall through to the retry.
    if (open(clause.text, true) && found()) return true;
    // The retry's errors are shown, and its success gives true even though the list is empty.
    if (open(NeverMatchingRetryClause(clause), false)) return true;
    // The last resort reads the list with no clause and is quiet; the result is false whether or
    // not it opens.
    open("", true);
    return false;
}

} // namespace

bool RequeryWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                      const std::function<std::string(const std::string&)>& statementFor)
{
    // Not cancellable, so Cancelled never leaves this call.
    return ReadWithRetry(recordset, clause, statementFor, false);
}

RequeryResult RequeryAsAsked(CDaoRecordset& recordset, const SearchSortClause& clause,
                             const std::function<std::string(const std::string&)>& statementFor,
                             QWidget* parent, const QString& label)
{
    return RequeryAllAsAsked({{&recordset, clause, statementFor}}, parent, label);
}

RequeryResult RequeryAllAsAsked(const std::vector<ListRead>& reads, QWidget* parent, const QString& label)
{
    // An empty set of reads counts as read.
    if (reads.empty()) return RequeryResult::Read;
    // Every read is taken to share the first recordset's database.
    CDaoDatabase* database = reads.front().recordset->m_pDatabase;
    if (!database || !database->IsOpen()) {
        bool read = true;
        for (const ListRead& r : reads)
            read = RequeryWithRetry(*r.recordset, r.clause, r.statementFor) && read;
        return read ? RequeryResult::Read : RequeryResult::Failed;
    }
    std::vector<std::unique_ptr<CDaoRecordset>> asides;
    bool read = true;
    try {
        // The progress window lives only for the reading loop and is gone before the swap.
        CListWork work(*database, parent, label);
        for (const ListRead& r : reads) {
            // The aside recordset copies the shown one's filter and sort.
            auto& aside = asides.emplace_back(std::make_unique<CDaoRecordset>(database));
            aside->m_strFilter = r.recordset->m_strFilter;
            aside->m_strSort = r.recordset->m_strSort;
            read = ReadWithRetry(*aside, r.clause, r.statementFor, true) && read;
        }
    } catch (const Cancelled&) {
        // The asides are destroyed here and the shown recordsets are left untouched.
        return RequeryResult::Cancelled;
    }
    // Every aside is swapped in, including one whose read failed. A close error on one list is
    // reported and marks the result Failed, but the other lists are still swapped.
    for (std::size_t i = 0; i < reads.size(); ++i) {
        CDaoRecordset& recordset = *reads[i].recordset;
        try {
            if (recordset.IsOpen()) recordset.Close();
            recordset.Swap(*asides[i]);
        } catch (const CDaoException& e) {
            ShowReadError(recordset, e);
            read = false;
        }
    }
    return read ? RequeryResult::Read : RequeryResult::Failed;
}
