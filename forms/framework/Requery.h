#pragma once
// The requery of every record list: the list's recordset re-opened on the
// statement of its search and sort clause. A search that fails or finds
// nothing is tried once more with the never-matching retry, so the list shows
// empty rather than stale rows; the recordset is never left closed.

#include "forms/framework/core/SqlText.h"

#include <functional>
#include <string>
#include <vector>

class CDaoRecordset;
class QString;
class QWidget;

// statementFor gives the SELECT of a clause. False when the recordset could
// not be closed or the retry failed (the user was told); the recordset is
// then open on the list without a clause, or closed when even that fails.
bool RequeryWithRetry(CDaoRecordset& recordset, const SearchSortClause& clause,
                      const std::function<std::string(const std::string&)>& statementFor);

enum class RequeryResult
{
    Read,
    Failed, // as RequeryWithRetry's false
    Cancelled,
};

// The same for a read the user asked for (a sort, a search): the list is
// read aside, with progress and Cancel after a second (ListWork.h), and
// takes the place of the shown one only once it is read. Cancelled: the
// recordset holds the list it had, as it was, and nothing was said.
RequeryResult RequeryAsAsked(CDaoRecordset& recordset, const SearchSortClause& clause,
                             const std::function<std::string(const std::string&)>& statementFor,
                             QWidget* parent, const QString& label);

// One list of several read as one piece of work.
struct ListRead
{
    CDaoRecordset* recordset;
    SearchSortClause clause;
    std::function<std::string(const std::string&)> statementFor;
};
// Lists of one database that follow one another (the lists under a master
// row) read as RequeryAsAsked reads one, under one progress window: each is
// read aside, and only once every one is read do they take the places of
// the shown ones. Cancelled: every recordset holds the list it had. Failed
// when one of them could not be read (the user was told).
RequeryResult RequeryAllAsAsked(const std::vector<ListRead>& reads, QWidget* parent, const QString& label);

// A list's clause and its search and sort flags as they stood before a read
// the user asked for set them: put back when that read is cancelled.
class ListClauseKeep
{
public:
    ListClauseKeep(SearchSortClause& clause, bool& searchActive, bool& sortActive)
        : clause(clause), searchActive(searchActive), sortActive(sortActive), clauseBefore(clause),
          searchBefore(searchActive), sortBefore(sortActive)
    {
    }
    void PutBack()
    {
        clause = clauseBefore;
        searchActive = searchBefore;
        sortActive = sortBefore;
    }

private:
    SearchSortClause& clause;
    bool& searchActive;
    bool& sortActive;
    const SearchSortClause clauseBefore;
    const bool searchBefore;
    const bool sortBefore;
};
