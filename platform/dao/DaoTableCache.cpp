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
    auto* d = static_cast<DaoDatabaseImpl*>(impl);
    if (table && strncasecmp(table, "MSys", 4) == 0) ++d->catalogChanges;
    ++d->rowsWritten;
    if (!table) return;
    // One statement writes hundreds of rows of one table: its count is
    // found once, not by its upper-case name at every row.
    if (!d->lastTableWritten || d->lastTableName != table) {
        d->lastTableWritten = &d->tableRowsWritten[UpperAscii(table)];
        d->lastTableName = table;
    }
    ++*d->lastTableWritten;
}

// The engine rolls a transaction back by itself too (a write interrupted, a
// full disk, a trigger's RAISE(ROLLBACK)): the rows it puts back are in no
// count of changes, so the rollback counts as one for all that was read.
void RolledBack(void* impl)
{
    auto* d = static_cast<DaoDatabaseImpl*>(impl);
    ++d->catalogChanges;
    ++d->rollbacks;
}

} // namespace

void DaoDatabaseImpl::StartTableCache()
{
    // Whatever another connection committed before this transaction took
    // the file is checked once more; inside it nobody else can write.
    tableCache.checkedInTx = false;
}

void DaoDatabaseImpl::DropTableCache() noexcept
{
    ForgetTables();
    tableCache.db = nullptr;
}

void DaoDatabaseImpl::ForgetTables() noexcept
{
    tableCache.tables.clear();
    tableCache.list.clear();
    tableCache.listed = false;
}

sqlite3* DaoDatabaseImpl::CheckTableCache()
{
    sqlite3* c = Db();
    if (tableCache.db != c) {
        ForgetTables();
        sqlite3_update_hook(c, CatalogWritten, this);
        sqlite3_rollback_hook(c, RolledBack, this);
        tableCache.db = c;
        tableCache.changes = catalogChanges;
        tableCache.rollbacks = rollbacks;
        tableCache.fileVersion = {-1, -1};
    }
    // What is kept stands while nobody changed the catalog: the hooks see
    // this connection's own catalog rows and rollbacks (a savepoint undone is
    // counted with the rollbacks); the file's data version moves with every
    // commit of another connection, catalog rows included, and its schema
    // version with every change of a table's columns, this connection's own
    // raw statements included.
    const bool held = (txDepth > 0 || innerDepth > 0 || readDepth > 0) && !sqlite3_get_autocommit(c);
    if (!held || !tableCache.checkedInTx) {
        const auto version = FileVersion();
        if (version != tableCache.fileVersion) {
            ForgetTables();
            tableCache.fileVersion = version;
        }
        tableCache.checkedInTx = held;
    }
    if (tableCache.changes != catalogChanges || tableCache.rollbacks != rollbacks) {
        ForgetTables();
        tableCache.changes = catalogChanges;
        tableCache.rollbacks = rollbacks;
    }
    return c;
}

TableMeta DaoDatabaseImpl::Table(const std::string& name)
{
    sqlite3* c = CheckTableCache();
    const std::string key = UpperAscii(name);
    auto found = tableCache.tables.find(key);
    if (found == tableCache.tables.end()) found = tableCache.tables.emplace(key, RequireTable(c, name)).first;
    return found->second;
}

const std::vector<std::pair<long, std::string>>& DaoDatabaseImpl::TableList()
{
    sqlite3* c = CheckTableCache();
    if (!tableCache.listed) {
        tableCache.list = ListTables(c);
        tableCache.listed = true;
    }
    return tableCache.list;
}

bool DaoDatabaseImpl::BeginRead()
{
    // Inside a transaction the file is held already.
    if (!db || txDepth > 0 || innerDepth > 0 || readDepth > 0 || !sqlite3_get_autocommit(db)) return false;
    // Deferred: the file is taken for reading by the first read, and other
    // copies cannot commit until it is let go.
    ExecKept("BEGIN");
    ++readDepth;
    ++readSerial;
    readVersion = {-1, -1};
    StartTableCache();
    return true;
}

void DaoDatabaseImpl::EndRead() noexcept
{
    --readDepth;
    readVersion = {-1, -1};
    if (!db || sqlite3_get_autocommit(db)) return;
    // Nothing was written: the commit only lets go of the file. A rollback
    // would count as one and make everything kept stale.
    sqlite3_stmt* commit = nullptr;
    try {
        commit = CachedStatement("COMMIT");
    } catch (const CDaoException&) {
    }
    if (commit) {
        const int rc = sqlite3_step(commit);
        sqlite3_reset(commit);
        if (rc == SQLITE_DONE) return;
    } else if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::pair<std::int64_t, std::int64_t> DaoDatabaseImpl::FileVersion()
{
    // Every statement of a read scope would ask the file again for what
    // cannot move while the scope holds it.
    if (readVersion.first != -1 && ReadHeld()) return readVersion;
    sqlite3_stmt* st = CachedStatement("SELECT (SELECT data_version FROM pragma_data_version),"
                                       " (SELECT schema_version FROM pragma_schema_version)");
    // Without the versions nothing kept can be trusted.
    if (!st || sqlite3_step(st) != SQLITE_ROW) {
        if (st) sqlite3_reset(st);
        ForgetTables();
        return {-1, -1};
    }
    const std::pair<std::int64_t, std::int64_t> version{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
    // A statement left stepped would hold the file's read lock.
    sqlite3_reset(st);
    if (ReadHeld()) readVersion = version;
    return version;
}
