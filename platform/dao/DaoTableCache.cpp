// The table definitions a transaction reads again and again (a cascade opens
// recordsets and runs statements on the same few tables many times), kept for
// as long as they cannot have changed.
#include "platform/dao/DaoInternal.h"

#include <cstring>
#include <strings.h>

using namespace dao;

namespace {

// Every row the connection writes into the catalog, and every rollback
// (which may undo such writes), makes the kept definitions stale.
void CatalogWritten(void* impl, int, const char*, const char* table, sqlite3_int64)
{
    if (table && strncasecmp(table, "MSys", 4) == 0) ++static_cast<DaoDatabaseImpl*>(impl)->catalogChanges;
}

void RolledBack(void* impl)
{
    ++static_cast<DaoDatabaseImpl*>(impl)->catalogChanges;
}

} // namespace

void DaoDatabaseImpl::StartTableCache()
{
    tableCache.tables.clear();
    if (!db) return;
    sqlite3_update_hook(db, CatalogWritten, this);
    sqlite3_rollback_hook(db, RolledBack, this);
    tableCache.changes = catalogChanges;
    tableCache.rollbacks = rollbacks;
}

TableMeta DaoDatabaseImpl::Table(const std::string& name)
{
    sqlite3* c = Db();
    // Outside a transaction another copy of the program may change a table
    // between two statements; so may this connection's own catalog writes
    // and the rollback of a savepoint (which the hooks do not see).
    const bool held = (txDepth > 0 || innerDepth > 0) && !sqlite3_get_autocommit(c);
    if (!held) return RequireTable(c, name);
    if (tableCache.changes != catalogChanges || tableCache.rollbacks != rollbacks) {
        tableCache.tables.clear();
        tableCache.changes = catalogChanges;
        tableCache.rollbacks = rollbacks;
    }
    const std::string key = UpperAscii(name);
    auto found = tableCache.tables.find(key);
    if (found == tableCache.tables.end()) found = tableCache.tables.emplace(key, RequireTable(c, name)).first;
    return found->second;
}
