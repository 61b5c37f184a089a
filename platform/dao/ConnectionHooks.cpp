// The settings every connection of the layer carries, and the one way text
// read from a file's schema is run again.
#include "platform/dao/CheckStop.h"
#include "platform/dao/DaoInternal.h"

#include <cctype>
#include <cstring>

namespace dao {

namespace {

// Set from a signal handler: lock-free, so that setting it is safe there.
std::atomic<bool> everyStatementStopped{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool Same(const char* a, const std::string& b)
{
    return a && EqualsNoCase(a, b);
}

bool StoredMayDo(StoredStatement& expected, int action, const char* first, const char* second,
                 const char* database)
{
    const bool inMain = database && std::strcmp(database, "main") == 0;
    if (action == expected.action) {
        if (expected.made || !inMain || !Same(first, expected.name)) return false;
        if (action != SQLITE_CREATE_TABLE && !Same(second, expected.table)) return false;
        expected.made = true;
        return true;
    }
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
        // The engine writing the new object's row of the schema.
        return inMain && (Same(first, "sqlite_master") || Same(first, "sqlite_schema"));
    case SQLITE_READ:
        // Columns a CHECK, a generated column or an index's expression name.
        return inMain && (Same(first, "sqlite_master") || Same(first, "sqlite_schema") ||
                          Same(first, expected.table.empty() ? expected.name : expected.table));
    case SQLITE_FUNCTION:
        // Only those fit for a schema get through: trusted_schema is off.
        return true;
    case SQLITE_REINDEX:
        // A new index filled from its table.
        return inMain && expected.action == SQLITE_CREATE_INDEX && Same(first, expected.name);
    default:
        return false;
    }
}

int Authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char* /*trigger*/)
{
    auto& hooks = *static_cast<ConnectionHooks*>(data);
    if (hooks.stored)
        return StoredMayDo(*hooks.stored, action, first, second, database) ? SQLITE_OK : SQLITE_DENY;
    switch (action) {
    case SQLITE_ATTACH:
        return !hooks.attachAllowed.empty() && first && hooks.attachAllowed == first ? SQLITE_OK
                                                                                     : SQLITE_DENY;
    case SQLITE_DETACH:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

int OnProgress(void* data)
{
    auto& hooks = *static_cast<ConnectionHooks*>(data);
    if (EveryStatementStopped() || hooks.closeWanted) return 1;
    if (hooks.isCheck && CheckStopped(hooks.checkStop)) return 1;
    ProgressReport* watch = hooks.watch;
    if (!watch || hooks.reporting > 0) return 0;
    hooks.ticks += kProgressInterval;
    if (hooks.ticks < watch->steps) return 0;
    hooks.ticks = 0;
    bool goOn = false;
    ++hooks.reporting;
    try {
        goOn = watch->report();
    } catch (...) {
        // Nothing may cross the engine; a report that failed stops the work.
        goOn = false;
    }
    --hooks.reporting;
    return goOn && !hooks.closeWanted && !EveryStatementStopped() ? 0 : 1;
}

// Blanks, comments and semicolons: what may follow a stored statement.
bool NothingMore(const char* tail)
{
    const char* p = tail;
    while (p && *p) {
        if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            if (!end) return true; // a comment left open runs to the end
            p = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool EveryStatementStopped() noexcept
{
    return everyStatementStopped.load(std::memory_order_relaxed);
}

void StopEveryStatement() noexcept
{
    everyStatementStopped.store(true, std::memory_order_relaxed);
    StopEveryCheck();
}

bool SecureConnection(sqlite3* db, ConnectionHooks& hooks)
{
    int defensive = 0, trusted = 1;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) != SQLITE_OK ||
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK || defensive != 1 ||
        trusted != 0 || sqlite3_set_authorizer(db, &Authorize, &hooks) != SQLITE_OK)
        return false;
    sqlite3_progress_handler(db, kProgressInterval, &OnProgress, &hooks);
    return true;
}

Stmt PrepareStored(sqlite3* db, ConnectionHooks& hooks, const std::string& sql, StoredStatement expected)
{
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    hooks.stored = &expected;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail);
    hooks.stored = nullptr;
    Stmt prepared;
    if (st) prepared = Stmt::Adopt(db, st);
    if (rc != SQLITE_OK || !st || !expected.made || !NothingMore(tail))
        Throw(daoErrUnrecognizedFormat,
              "The definition of '" + expected.name +
                  "' in the database is not one this program makes, and was not run.",
              sql);
    return prepared;
}

} // namespace dao
