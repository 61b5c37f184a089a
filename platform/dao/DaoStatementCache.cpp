// Prepared action statements kept by their shape: a cascade or a save runs
// the same statement with other values hundreds of times, and preparing it
// costs more than running it.
#include "platform/dao/DaoInternal.h"
#include "platform/dao/LockFile.h"

namespace {
// Reaching this many kept action statements finalizes them all and starts the map afresh (see
// CachedStatement).
constexpr std::size_t MostStatements = 64;
constexpr std::size_t MostReadStatements = 48;
} // namespace

// Kept statements belong to one connection, so a new connection empties the pool. Searches newest
// first, and a found statement leaves the pool so no two callers hold it at once; with no match a
// new one is prepared.
dao::Stmt dao::StatementPool::Take(sqlite3* connection, const std::string& sql)
{
    if (db != connection) {
        kept.clear();
        db = connection;
    }
    for (auto k = kept.rbegin(); k != kept.rend(); ++k)
        if (sql == sqlite3_sql(k->get())) {
            Stmt found = std::move(*k);
            // std::next(k).base() turns the reverse iterator into the forward one at the same
            // element.
            kept.erase(std::next(k).base());
            return found;
        }
    return Stmt(connection, sql);
}

void dao::StatementPool::GiveBack(Stmt&& statement) noexcept
{
    Stmt given = std::move(statement);
    // A null statement, or one from another connection, is destroyed rather than kept.
    if (!given || !db || given.db() != db) return;
    // Reset and cleared bindings mean the next Take gets it ready, with no old values.
    sqlite3_reset(given.get());
    sqlite3_clear_bindings(given.get());
    kept.push_back(std::move(given));
    // At 49 kept, the oldest (front) goes.
    if (kept.size() > MostReadStatements) kept.erase(kept.begin());
}

sqlite3_stmt* DaoDatabaseImpl::CachedStatement(const std::string& sql)
{
    sqlite3* c = Db();
    if (statementsDb != c) {
        DropStatements();
        statementsDb = c;
    }
    auto found = statements.find(sql);
    if (found != statements.end()) return found->second;
    if (statements.size() >= MostStatements) {
        DropStatements();
        // DropStatements nulls statementsDb, so it is set again.
        statementsDb = c;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(c, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st,
                           nullptr) != SQLITE_OK ||
        !st) {
        sqlite3_finalize(st);
        return nullptr;
    }
    statements.emplace(sql, st);
    return st;
}

void DaoDatabaseImpl::ExecKept(const std::string& sql)
{
    sqlite3* c = Db();
    sqlite3_stmt* st = CachedStatement(sql);
    if (!st) {
        dao::Exec(c, sql);
        return;
    }
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    // The extended code is read before the reset, so the step's own error is the one thrown.
    const int ext = rc == SQLITE_DONE ? 0 : sqlite3_extended_errcode(c);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) dao::ThrowSqlite(c, ext ? ext : rc, sql);
}

DaoDatabaseImpl::~DaoDatabaseImpl()
{
    readStatements->Clear();
    DropStatements();
    DropTableCache();
}

void DaoDatabaseImpl::DropStatements() noexcept
{
    for (auto& [sql, st] : statements)
        sqlite3_finalize(st);
    statements.clear();
    statementsDb = nullptr;
}
