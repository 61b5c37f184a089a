#include "platform/dao/DaoInternal.h"

namespace dao {

namespace {

// The table a rebuild writes the rows into before it takes the old one's name.
constexpr const char* kRebuildTable = "MSysRebuild";

struct PhysicalColumn
{
    std::string name, definition;
    bool numbersRows = false;
};

// A column's definition as SQLite holds it: declared type, collation,
// NOT NULL and default, so that values compare and sort as before.
std::string DefinitionOf(sqlite3* db, const std::string& table, const std::string& column,
                         const std::string& defaultValue)
{
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primary = 0, autoIncrement = 0;
    const int rc = sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), &type, &collation,
                                                 &notNull, &primary, &autoIncrement);
    if (rc != SQLITE_OK) ThrowSqlite(db, rc);
    std::string out = QuoteIdent(column);
    if (type && *type) out += std::string(" ") + type;
    if (collation && !EqualsNoCase(collation, "BINARY")) out += std::string(" COLLATE ") + collation;
    if (notNull) out += " NOT NULL";
    if (!defaultValue.empty()) out += " DEFAULT " + defaultValue;
    return out;
}

bool IsStrict(sqlite3* db, const std::string& table)
{
    Stmt s(db, "SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = ?");
    s.BindText(1, table);
    return s.Step() && s.Int(0) != 0;
}

// A table of ours holds only what the layer made: its columns and the
// indexes made by CREATE INDEX. One with constraints of its own (indexes
// SQLite made for them, a key of several columns) is left as it stands.
bool RebuildsWhole(sqlite3* db, const std::string& table)
{
    Stmt s(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NULL");
    s.BindText(1, table);
    return !s.Step();
}

void RebuildKeepingKeys(sqlite3* db, const std::string& table)
{
    std::vector<PhysicalColumn> columns;
    int keyColumns = 0;
    {
        Stmt s(db, "SELECT name, type, pk, dflt_value FROM pragma_table_info(?) ORDER BY cid");
        s.BindText(1, table);
        while (s.Step()) {
            PhysicalColumn c;
            c.name = s.Text(0);
            c.definition = DefinitionOf(db, table, c.name, s.IsNull(3) ? "" : s.Text(3));
            c.numbersRows = s.Int(2) > 0 && EqualsNoCase(s.Text(1), "INTEGER");
            if (s.Int(2) > 0) ++keyColumns;
            columns.push_back(std::move(c));
        }
    }
    std::string definitions, names;
    bool numbered = false;
    for (auto& c : columns) {
        if (c.numbersRows && keyColumns == 1) {
            c.definition = QuoteIdent(c.name) + " INTEGER PRIMARY KEY AUTOINCREMENT";
            numbered = true;
        }
        definitions += (definitions.empty() ? "" : ", ") + c.definition;
        names += (names.empty() ? "" : ", ") + QuoteIdent(c.name);
    }
    std::string into = names, from = names;
    if (!numbered) {
        // The row numbers SQLite kept by itself become the key column's.
        const std::string more = names.empty() ? "" : ", " + names;
        definitions = QuoteIdent(kKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT" +
                      (definitions.empty() ? "" : ", " + definitions);
        into = QuoteIdent(kKeyColumn) + more;
        from = "rowid" + more;
    }
    std::vector<std::string> dependents;
    {
        Stmt s(db, "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', 'trigger')"
                   " AND sql IS NOT NULL ORDER BY rowid");
        s.BindText(1, table);
        while (s.Step())
            dependents.push_back(s.Text(0));
    }
    const std::string rebuilt = QuoteIdent(kRebuildTable);
    Exec(db, "CREATE TABLE " + rebuilt + "(" + definitions + ")" + (IsStrict(db, table) ? " STRICT" : ""));
    // Rows written with their keys: AUTOINCREMENT goes on past the highest.
    Exec(db, "INSERT INTO " + rebuilt + "(" + into + ") SELECT " + from + " FROM " + QuoteIdent(table) +
                 " ORDER BY rowid");
    Exec(db, "DROP TABLE " + QuoteIdent(table));
    Exec(db, "ALTER TABLE " + rebuilt + " RENAME TO " + QuoteIdent(table));
    for (const auto& sql : dependents)
        Exec(db, sql);
}

// The catalog's list of tables: its columns are known, its UNIQUE name comes
// back with its definition.
void RebuildTableList(sqlite3* db)
{
    const std::string rebuilt = QuoteIdent(kRebuildTable);
    Exec(db, "CREATE TABLE " + rebuilt + "(" + std::string(kObjectsColumns) + ")");
    Exec(db, "INSERT INTO " + rebuilt +
                 "(Id, Name, Created, ValidationRule, ValidationText)"
                 " SELECT Id, Name, Created, ValidationRule, ValidationText FROM MSysObjects ORDER BY Id");
    Exec(db, "DROP TABLE MSysObjects");
    Exec(db, "ALTER TABLE " + rebuilt + " RENAME TO MSysObjects");
}

} // namespace

bool KeepsKeys(sqlite3* db, const std::string& table)
{
    int autoIncrement = 0;
    // Asked of the row number, SQLite answers for the column that is its
    // alias, when the table has one.
    const int rc = sqlite3_table_column_metadata(db, "main", table.c_str(), "rowid", nullptr, nullptr,
                                                 nullptr, nullptr, &autoIncrement);
    if (rc != SQLITE_OK) ThrowSqlite(db, rc);
    return autoIncrement != 0;
}

std::vector<std::string> TablesReusingKeys(sqlite3* db)
{
    std::vector<std::string> out;
    if (!KeepsKeys(db, "MSysObjects")) out.push_back("MSysObjects");
    Stmt present(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    for (const auto& [id, name] : ListTables(db)) {
        // A table the catalog lists but the file lacks is no table to keep.
        present.BindText(1, name);
        const bool there = present.Step();
        present.Reset();
        if (there && !KeepsKeys(db, name) && RebuildsWhole(db, name)) out.push_back(name);
    }
    return out;
}

void KeepKeysForever(sqlite3* db)
{
    // A view someone made over a table names it while it is rebuilt: the
    // renamed table takes its name without the view being read meanwhile.
    Exec(db, "PRAGMA legacy_alter_table = ON");
    Exec(db, "BEGIN IMMEDIATE");
    try {
        for (const auto& table : TablesReusingKeys(db)) {
            if (table == "MSysObjects")
                RebuildTableList(db);
            else
                RebuildKeepingKeys(db, table);
        }
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    Exec(db, "PRAGMA legacy_alter_table = OFF");
}

} // namespace dao
