// Prepared action statements kept by their shape: a cascade or a save runs
// the same statement with other values hundreds of times, and preparing it
// costs more than running it.
#include "platform/dao/DaoInternal.h"
#include "platform/dao/LockFile.h"

namespace {
constexpr std::size_t MostStatements = 64;
} // namespace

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

DaoDatabaseImpl::~DaoDatabaseImpl()
{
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
