#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

// Shared machinery of the database layer; not for use outside platform/dao.

#include "platform/core/NumberText.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoFieldInfo.h"
#include "platform/dao/OleVariant.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class LockFile;

namespace dao {

// One field as the catalog describes it, plus what the layer derives.
struct FieldMeta
{
    CDaoFieldInfo info; // m_strSourceTable / m_strSourceField filled
    long seq = 0;       // creation sequence, breaks ties of ordinal positions
    bool rowidAlias = false;
};

struct IndexMeta
{
    std::string name;
    std::vector<std::pair<std::string, bool>> fields; // name, descending
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;
    bool required = false;
};

struct TableMeta
{
    long id = 0;
    std::string name;
    std::vector<FieldMeta> fields; // in ordinal order
    std::vector<IndexMeta> indexes;

    int FieldIndex(const std::string& name) const; // -1 when absent, ignoring case
};

std::string QuoteIdent(const std::string& name);
std::string QuoteText(const std::string& text);
// Row ids as one JSON array, bound to a statement that reads it through
// json_each: a list of any length is then one short statement, prepared at
// once, rather than numbers parsed one by one out of its text.
std::string RowIdJson(const std::vector<std::int64_t>& rowIds);
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string UpperAscii(std::string text);
std::string Trim(const std::string& text);
std::size_t Utf8Length(const std::string& text);

[[noreturn]] void Throw(long code, const std::string& description);
// The statement goes with the error, not into its description.
[[noreturn]] void Throw(long code, const std::string& description, const std::string& statement);

// A prepared statement that is always reset when it goes out of use, so that
// no read transaction is left open between calls.
class Stmt
{
public:
    Stmt() = default;
    Stmt(sqlite3* db, const std::string& sql);
    ~Stmt();
    Stmt(Stmt&& other) noexcept;
    Stmt& operator=(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Takes over a statement prepared elsewhere.
    static Stmt Adopt(sqlite3* db, sqlite3_stmt* statement)
    {
        Stmt s;
        s.m_db = db;
        s.m_stmt = statement;
        return s;
    }

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    sqlite3* db() const { return m_db; }
    bool Step();                                    // true: a row; false: done; throws on error
    void Reset();                                   // also clears bindings
    void Bind(int index, const COleVariant& value); // 1-based
    void BindInt(int index, std::int64_t value);
    void BindText(int index, const std::string& value);
    void Exec(); // step to the end, then reset
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string Text(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

void Exec(sqlite3* db, const std::string& sql);
// Binds the literals TranslateTokens took out of a statement, in order, from 1.
struct JetToken;
void BindTakenValues(sqlite3_stmt* st, const std::vector<JetToken>& values);
// Throws when the engine did not take a bound value (too large, out of memory).
void CheckBound(sqlite3_stmt* st, int rc);
void BindText(sqlite3_stmt* st, int index, const std::string& value);
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc, const std::string& statement = "");

// Values: conversion of what the program writes to what a field holds, and
// the way each type lives in SQLite.
COleVariant ConvertForField(const COleVariant& value, const CDaoFieldInfo& field);
COleVariant ReadColumn(sqlite3_stmt* stmt, int column, short type);
COleVariant ReadValue(sqlite3_value* value, short type);

// The form in which SQLite keeps a value (pointers into the value).
struct Stored
{
    enum Kind
    {
        Null,
        Integer,
        Real,
        Text,
        Blob,
    } kind = Integer;
    std::int64_t integer = 0;
    double real = 0;
    const std::string* text = nullptr;
    const std::vector<std::uint8_t>* blob = nullptr;
};
Stored StoredForm(const COleVariant& value);
std::string SqliteColumnType(const CDaoFieldInfo& field);
COleVariant DefaultValueOf(const CDaoFieldInfo& field); // NULL when none applies
// The checks the engine makes of a value saved into a field of the table
// (Required, zero length, size, validation rule); throws with its message.
void CheckFieldValue(const std::string& table, const CDaoFieldInfo& field, const COleVariant& value);

// Number text written into SQL or stored, and read back from the program's
// text: never the process locale's (the Qt side sets LC_NUMERIC from the
// environment, and a ',' decimal point would corrupt both).
// The whole text must be a finite number: sign, digits, '.', exponent.
bool ParseNumberText(const std::string& text, double& out);
// printf's "%.<decimals>f" with a '.' in every locale.
std::string FixedNumberText(double value, int decimals);

// Text of a value in messages and in comparisons of rules.
std::string VariantText(const COleVariant& value);
bool VariantNumber(const COleVariant& value, double& out);

// ---- what every connection of the layer carries ----------------------------
//
// The file is input like any other: whoever can write a shared file can put
// anything in its schema. So every connection the layer opens goes through
// SecureConnection before its first statement:
// - SQLITE_DBCONFIG_DEFENSIVE: no statement can write the schema by hand,
//   the pages underneath or a shadow table;
// - trusted_schema OFF: what the file's views, triggers, defaults, CHECKs and
//   indexes run may use only functions free of side effects (SQLite's own
//   and the layer's are marked so; json and the like are not, and are
//   refused there);
// - an authorizer that refuses every ATTACH and DETACH, so that nothing run
//   on the connection reaches another file, with one exception: the file an
//   AttachAllowance names, which is how the layer's own compaction works.
//   VACUUM INTO attaches its target internally with "ATTACH <file>", and the
//   authorizer sees that file name exactly as the statement was given it
//   (the text bound to "VACUUM INTO ?"). So the compaction holds
//       AttachAllowance allow(hooks, target);   // target: the very text bound
//       Stmt vacuum(db, "VACUUM INTO ?");
//       vacuum.BindText(1, target);
//       vacuum.Exec();
//   and nothing else: the allowance ends with its scope, and any other
//   file name, or a DETACH, is refused meanwhile too.
// - a progress handler through which a stop of every statement (an end
//   signal, dao::StopEveryStatement), a check's own stop, a close asked for
//   during a progress report, and CDaoDatabase::Interrupt / ProgressWatch
//   (the user's Cancel) end a running statement at its next steps.
// Text read from the file is run again only through PrepareStored.

// Instructions between two calls of the progress handler: cheap enough to
// go unnoticed, often enough that a stop takes well under a millisecond.
constexpr int kProgressInterval = 1000;

struct ProgressReport
{
    std::function<bool()> report;
    long long steps = 0;
    ProgressReport* outer = nullptr;
};

// What a statement read from the file may be when the layer runs it again.
struct StoredStatement
{
    int action = 0;    // SQLITE_CREATE_TABLE, SQLITE_CREATE_INDEX or SQLITE_CREATE_TRIGGER
    std::string name;  // the object it makes
    std::string table; // the table an index or trigger is on
    bool made = false; // set once the authorizer saw it make that object
};

// Lives exactly as long as the connection it was given to (SQLite holds
// its address).
struct ConnectionHooks
{
    std::string attachAllowed; // the one file an ATTACH may name, empty: none
    StoredStatement* stored = nullptr;
    const std::atomic<bool>* checkStop = nullptr; // a whole-file check's own stop
    bool isCheck = false;                         // stopped with every check too
    ProgressReport* watch = nullptr;              // the innermost ProgressWatch
    long long ticks = 0;
    int reporting = 0;        // inside a report: the connection must not be used
    bool closeWanted = false; // a Close asked for inside a report
};

// The settings above; false when the engine refuses one of them (the
// connection is then not to be used).
bool SecureConnection(sqlite3* db, ConnectionHooks& hooks);
// SecureConnection and what every connection to a database of the layer
// needs besides (Like, text collations, the busy wait); throws.
void PrepareConnection(sqlite3* db, const std::string& path, ConnectionHooks& hooks);
// Whether dao::StopEveryStatement has been called.
bool EveryStatementStopped() noexcept;
// Whether a whole-file check is to stop: its own stop, or every check's.
bool CheckStopped(const std::atomic<bool>* stop) noexcept;

// Lets the compaction's VACUUM INTO attach its target, and only that file,
// for as long as it lives.
class AttachAllowance
{
public:
    AttachAllowance(ConnectionHooks& hooks, const std::string& file) : m_hooks(hooks)
    {
        m_hooks.attachAllowed = file;
    }
    ~AttachAllowance() { m_hooks.attachAllowed.clear(); }
    AttachAllowance(const AttachAllowance&) = delete;
    AttachAllowance& operator=(const AttachAllowance&) = delete;

private:
    ConnectionHooks& m_hooks;
};

// Prepares text read from the file's schema as exactly the one statement
// expected: it must make expected.name (on expected.table) in the main
// database and do nothing else, and nothing may follow it but blanks,
// comments and semicolons. Throws (daoErrUnrecognizedFormat) otherwise, with
// nothing run.
Stmt PrepareStored(sqlite3* db, ConnectionHooks& hooks, const std::string& sql, StoredStatement expected);

// The layer's catalog.
constexpr const char* kFormatName = "Parlowen database 1";
// The column that numbers the rows of a table none of whose fields counts
// them: no table definition, form or report sees it. Its numbers, like a
// counter field's, are never given to a second row (SQLite's AUTOINCREMENT),
// whoever writes the file.
constexpr const char* kKeyColumn = "MSysKey";
// Whether the table never gives a deleted row's key to another row.
bool KeepsKeys(sqlite3* db, const std::string& table);
// The catalog's tables (and the catalog's own list of them) that still give
// the key of the last row deleted to the next one added: files made before
// the keys were kept for ever.
std::vector<std::string> TablesReusingKeys(sqlite3* db);
// Rebuilds those tables so that they keep their keys, in one transaction:
// every row with its key, its indexes and catalog entries stay, and the
// numbering goes on past the highest key present. The caller holds the file
// alone.
// Throws daoErrLocked, with nothing changed, when another program reads
// the file meanwhile.
void KeepKeysForever(sqlite3* db, ConnectionHooks& hooks);
// The columns of the catalog's list of tables; a table's id, once given, is
// never given to another table.
constexpr const char* kObjectsColumns = "Id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                        " Name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
                                        " Created REAL, ValidationRule TEXT, ValidationText TEXT";
void CreateCatalog(sqlite3* db);
bool HasCatalog(sqlite3* db);
std::vector<std::pair<long, std::string>> ListTables(sqlite3* db);
// False when a table the catalog lists is a view or a virtual table in the
// file: not a database of ours.
bool ListsOnlyTables(sqlite3* db);
// Loads a table's definition; nullptr when the table does not exist.
std::unique_ptr<TableMeta> LoadTable(sqlite3* db, const std::string& name);
TableMeta RequireTable(sqlite3* db, const std::string& name);

// Read statements a connection keeps between the recordsets that use them:
// a form's list or a search opened afresh runs the statements of the one
// before, and preparing them costs more than their reads. A statement is
// taken out while a recordset holds it and given back when it lets go, so
// no two recordsets ever step one statement.
struct StatementPool
{
    sqlite3* db = nullptr;
    std::vector<Stmt> kept; // the longest kept first
    // The statement of this text, kept or prepared now; throws when it does
    // not prepare.
    Stmt Take(sqlite3* connection, const std::string& sql);
    // Kept for the next Take, when it belongs to the pool's connection.
    void GiveBack(Stmt&& statement) noexcept;
    void Clear() noexcept
    {
        kept.clear();
        db = nullptr;
    }
};

} // namespace dao

struct DaoDatabaseImpl
{
    sqlite3* db = nullptr;
    std::string path;
    bool exclusive = false;
    bool readOnly = false;
    int txDepth = 0;    // workspace transactions open on this connection
    int innerDepth = 0; // the layer's own atomic writes in progress
    long recordsAffected = 0;
    std::unique_ptr<LockFile> lock;
    // The authorizer's and progress handler's state of the connection; kept
    // at one address for the connections that follow one another here.
    std::unique_ptr<dao::ConnectionHooks> hooks = std::make_unique<dao::ConnectionHooks>();
    // The open found a file made before the keys were kept for ever and
    // could not bring it up to date because another program was reading it.
    bool upgradePutOff = false;
    // The file the connection opened: a write to a file that has since been
    // replaced at its path (another copy's compaction swap) would be lost.
    std::uint64_t fileDevice = 0, fileInode = 0;
    // Rollbacks that undid work: with the engine's count of changes it tells
    // whether rows read earlier may still stand as read.
    std::uint64_t rollbacks = 0;

    std::uint64_t ChangeMark() const
    {
        return static_cast<std::uint64_t>(sqlite3_total_changes64(db)) + rollbacks;
    }

    // Runs a statement without rows (the savepoints of every save), prepared
    // once and kept.
    void ExecKept(const std::string& sql);

    sqlite3* Db() const
    {
        if (!db) dao::Throw(daoErrEngine, "The database is not open.");
        return db;
    }

    // Runs f inside a transaction of its own: a savepoint when the workspace
    // has one open, else an immediate transaction. f's writes happen whole or
    // not at all.
    template <typename F> void Atomic(F&& f);

    void BeginAtomic(const char* name);
    void CommitAtomic(const char* name);
    void RollbackAtomic(const char* name) noexcept;

    // Opens the outermost transaction or a savepoint inside the open one.
    void Begin(const std::string& savepoint);
    // Notes the file the connection has open, for the check at every write.
    void RememberFile();
    // Counts the connections the object has had: a new one starts its data
    // version and change count afresh, so a mark of an earlier one could match.
    std::uint64_t connections = 0;

    // The workspace's nestable transactions.
    void BeginTx();
    void CommitTx();
    void RollbackTx();

    // A table's definition, read once and kept across opens for as long as
    // neither this connection nor another has changed the catalog since.
    dao::TableMeta Table(const std::string& name);
    // The tables in the order the database keeps them (id, name), listed once
    // and kept by the same rule as the definitions.
    const std::vector<std::pair<long, std::string>>& TableList();
    // The staleness checks of what is kept; forgets what may have changed.
    sqlite3* CheckTableCache();
    void ForgetTables() noexcept;
    // A read of several steps that sees the file as one (CDaoDatabase::ReadScope);
    // false when a transaction already holds it (nothing to end then).
    bool BeginRead();
    void EndRead() noexcept;
    int readDepth = 0;
    std::uint64_t readSerial = 0; // counts the read scopes begun
    // True while a read scope holds the file: no other copy can commit and
    // this connection writes nothing, so what was read in it stands.
    bool ReadHeld() const { return readDepth > 0 && db && !sqlite3_get_autocommit(db); }
    // The file's versions as the read scope found them.
    std::pair<std::int64_t, std::int64_t> readVersion{-1, -1};
    // Called as an outermost transaction begins: the file is checked once
    // more for other connections' changes, then trusted until it ends.
    void StartTableCache();
    // Forgets the kept definitions: the connection is closing or replaced.
    void DropTableCache() noexcept;
    // The file's data and schema versions as this connection sees them.
    std::pair<std::int64_t, std::int64_t> FileVersion();
    std::uint64_t catalogChanges = 0; // catalog rows written, transactions rolled back
    // Every row the connection's statements wrote, and those of each table
    // (by upper-case name), as the update hook saw them: with the engine's
    // count of changes they tell which tables a stretch of work wrote into,
    // and whether anything (a whole-table delete) went by unseen.
    std::uint64_t rowsWritten = 0;
    std::unordered_map<std::string, std::uint64_t> tableRowsWritten;
    std::uint64_t* lastTableWritten = nullptr; // the count of lastTableName, as the hook was given it
    std::string lastTableName;
    std::uint64_t TableRowsWritten(const std::string& upperName) const
    {
        const auto found = tableRowsWritten.find(upperName);
        return found == tableRowsWritten.end() ? 0 : found->second;
    }

    // Prepared action statements by their text with '?' for their values,
    // kept for the connection they belong to. Null when the text does not
    // prepare (the caller then runs it the ordinary way, for its message).
    sqlite3_stmt* CachedStatement(const std::string& sql);
    void DropStatements() noexcept;
    // The recordsets' read statements; the recordsets hold it weakly, so a
    // statement given back after the database went is only finalized.
    std::shared_ptr<dao::StatementPool> readStatements = std::make_shared<dao::StatementPool>();
    // As the connection closes: the statements finalized, and a new pool for
    // the next connection, which no statement of this one can reach.
    void DropReadStatements() noexcept
    {
        readStatements->Clear();
        readStatements = std::make_shared<dao::StatementPool>();
    }
    ~DaoDatabaseImpl();
    sqlite3* statementsDb = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    struct TableCache
    {
        sqlite3* db = nullptr; // the connection the hooks watch
        std::uint64_t changes = 0, rollbacks = 0;
        std::pair<std::int64_t, std::int64_t> fileVersion{-1, -1};
        bool checkedInTx = false;
        std::unordered_map<std::string, dao::TableMeta> tables; // by upper-case name
        std::vector<std::pair<long, std::string>> list;         // valid when listed
        bool listed = false;
    } tableCache;
};

template <typename F> void DaoDatabaseImpl::Atomic(F&& f)
{
    BeginAtomic("dao_write");
    try {
        f();
    } catch (...) {
        RollbackAtomic("dao_write");
        throw;
    }
    CommitAtomic("dao_write");
}
