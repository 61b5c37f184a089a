#include "platform/dao/DaoInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dao {

namespace {

// The name the old table goes under while its rows are copied into the new.
constexpr const char* kRebuildTable = "MSysRebuild";
// How long the upgrade waits for a reader of the file to finish: a plain
// SQLite tool may hold its read for as long as its user likes, and the file
// then opens as it stands.
constexpr int kAloneWaitMs = 1000;

// ---- the words of a CREATE TABLE text ---------------------------------------

struct Token
{
    std::size_t begin = 0, end = 0;
    enum Kind
    {
        Word,   // a keyword or a name as written
        Quoted, // a name in "", [] or ``
        Text,   // a '' literal
        Other,  // a number or a sign
    } kind = Other;
    std::string name; // upper case; for Quoted the name inside the quotes
};

bool IsNameByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// Empty when the text does not read as SQL (a quote left open).
std::vector<Token> Tokens(const std::string& sql)
{
    std::vector<Token> out;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
            continue;
        }
        Token t;
        t.begin = i;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char closing = c == '[' ? ']' : static_cast<char>(c);
            std::string inside;
            ++i;
            for (;;) {
                if (i >= n) return {};
                if (sql[i] == closing) {
                    // Doubled, the quote stands for itself (not in []).
                    if (closing != ']' && i + 1 < n && sql[i + 1] == closing) {
                        inside += closing;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                inside += sql[i++];
            }
            t.kind = c == '\'' ? Token::Text : Token::Quoted;
            t.name = UpperAscii(inside);
        } else if (IsNameByte(c) && !std::isdigit(c)) {
            while (i < n && IsNameByte(static_cast<unsigned char>(sql[i])))
                ++i;
            t.kind = Token::Word;
            t.name = UpperAscii(sql.substr(t.begin, i - t.begin));
        } else if (std::isdigit(c)) {
            while (i < n && (IsNameByte(static_cast<unsigned char>(sql[i])) || sql[i] == '.'))
                ++i;
        } else {
            ++i;
            t.name = std::string(1, static_cast<char>(c));
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return out;
}

bool IsWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.name == word;
}

bool IsSign(const Token& t, char sign)
{
    return t.kind == Token::Other && t.name.size() == 1 && t.name[0] == sign;
}

bool NamesColumn(const Token& t, const std::string& column)
{
    return (t.kind == Token::Word || t.kind == Token::Quoted) && t.name == UpperAscii(column);
}

// The definitions between the outer parentheses, each as [first, last] token.
struct Definitions
{
    std::size_t open = 0; // the token "("
    std::vector<std::pair<std::size_t, std::size_t>> items;
};

bool SplitDefinitions(const std::vector<Token>& tokens, Definitions& out)
{
    std::size_t i = 0;
    while (i < tokens.size() && !IsSign(tokens[i], '('))
        ++i;
    if (i == tokens.size()) return false;
    out.open = i;
    int depth = 0;
    std::size_t first = i + 1;
    for (; i < tokens.size(); ++i) {
        if (IsSign(tokens[i], '(')) {
            ++depth;
        } else if (IsSign(tokens[i], ')')) {
            if (--depth == 0) {
                if (i == first) return false;
                out.items.emplace_back(first, i - 1);
                return true;
            }
        } else if (depth == 1 && IsSign(tokens[i], ',')) {
            if (i == first) return false;
            out.items.emplace_back(first, i - 1);
            first = i + 1;
        }
    }
    return false;
}

bool IsTableConstraint(const Token& first)
{
    return IsWord(first, "CONSTRAINT") || IsWord(first, "PRIMARY") || IsWord(first, "UNIQUE") ||
           IsWord(first, "CHECK") || IsWord(first, "FOREIGN");
}

// Past "PRIMARY KEY [ASC|DESC] [ON CONFLICT how]" beginning at k (PRIMARY).
std::size_t PastKeyClause(const std::vector<Token>& tokens, std::size_t k, std::size_t last)
{
    std::size_t end = k + 1; // KEY
    if (end + 1 <= last && (IsWord(tokens[end + 1], "ASC") || IsWord(tokens[end + 1], "DESC"))) ++end;
    if (end + 3 <= last && IsWord(tokens[end + 1], "ON") && IsWord(tokens[end + 2], "CONFLICT")) end += 3;
    return end;
}

// The table's own CREATE TABLE text with only its key's clause changed, so
// that the key never numbers a second row: every constraint, collation,
// default and generated column stays as the file has it. Empty when the
// text is not one this can change.
std::string KeepingKeys(const std::string& sql, const std::string& keyColumn)
{
    const std::vector<Token> tokens = Tokens(sql);
    Definitions defs;
    if (tokens.empty() || !SplitDefinitions(tokens, defs)) return {};
    if (keyColumn.empty()) {
        // The row numbers SQLite kept by itself become the key column's.
        const std::size_t at = tokens[defs.open].end;
        return sql.substr(0, at) + QuoteIdent(kKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT, " +
               sql.substr(at);
    }
    const auto column = std::find_if(defs.items.begin(), defs.items.end(), [&](const auto& item) {
        return !IsTableConstraint(tokens[item.first]) && NamesColumn(tokens[item.first], keyColumn);
    });
    if (column == defs.items.end()) return {};
    for (std::size_t k = column->first + 1; k < column->second; ++k)
        if (IsWord(tokens[k], "PRIMARY") && IsWord(tokens[k + 1], "KEY")) {
            const std::size_t end = PastKeyClause(tokens, k, column->second);
            return sql.substr(0, tokens[end].end) + " AUTOINCREMENT" + sql.substr(tokens[end].end);
        }
    // "PRIMARY KEY (column)" among the table's constraints: the clause moves
    // to the column, the only place AUTOINCREMENT may stand.
    for (std::size_t d = 1; d < defs.items.size(); ++d) {
        const auto [first, last] = defs.items[d];
        std::size_t k = first;
        if (IsWord(tokens[k], "CONSTRAINT")) k += 2;
        if (k + 4 > last || !IsWord(tokens[k], "PRIMARY") || !IsWord(tokens[k + 1], "KEY") ||
            !IsSign(tokens[k + 2], '(') || !NamesColumn(tokens[k + 3], keyColumn) ||
            !IsSign(tokens[k + 4], ')'))
            continue;
        std::string conflict;
        if (k + 7 == last && IsWord(tokens[k + 5], "ON") && IsWord(tokens[k + 6], "CONFLICT"))
            conflict = " ON CONFLICT " + tokens[k + 7].name;
        else if (k + 4 != last)
            return {};
        // The constraint goes with the comma before it.
        const std::size_t from = tokens[defs.items[d - 1].second].end;
        const std::size_t to = tokens[last].end;
        std::string out = sql.substr(0, from) + sql.substr(to);
        const std::size_t at = tokens[column->second].end;
        return out.substr(0, at) + " PRIMARY KEY" + conflict + " AUTOINCREMENT" + out.substr(at);
    }
    return {};
}

// ---- the rebuild ------------------------------------------------------------

struct StoredObject
{
    std::string name, sql;
    bool plain = false;            // an index of columns only, without a WHERE
    bool unique = false;           // of a plain index
    std::vector<std::string> keys; // of a plain index: "column" COLLATE "name" [DESC]
};

// A table of ours holds only what the layer made: its columns and the
// indexes made by CREATE INDEX. One with constraints of its own (indexes
// SQLite made for them, a key of several columns) is left as it stands.
bool RebuildsWhole(sqlite3* db, const std::string& table)
{
    Stmt s(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NULL");
    s.BindText(1, table);
    return !s.Step();
}

std::vector<StoredObject> Indexes(sqlite3* db, const std::string& table)
{
    std::vector<StoredObject> out;
    Stmt list(db, "SELECT m.name, m.sql, l.[unique], l.partial FROM sqlite_master m"
                  " JOIN pragma_index_list(?1) l ON l.name = m.name"
                  " WHERE m.type = 'index' AND m.tbl_name = ?1 AND l.origin = 'c' ORDER BY m.rowid");
    list.BindText(1, table);
    Stmt keys(db, "SELECT cid, name, [desc], coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
    while (list.Step()) {
        StoredObject ix;
        ix.name = list.Text(0);
        ix.sql = list.Text(1);
        ix.unique = list.Int(2) != 0;
        ix.plain = list.Int(3) == 0;
        keys.BindText(1, ix.name);
        while (keys.Step()) {
            if (keys.Int(0) < 0) ix.plain = false; // an expression
            ix.keys.push_back(QuoteIdent(keys.Text(1)) + " COLLATE " + QuoteIdent(keys.Text(3)) +
                              (keys.Int(2) ? " DESC" : ""));
        }
        keys.Reset();
        out.push_back(std::move(ix));
    }
    return out;
}

std::vector<StoredObject> Triggers(sqlite3* db, const std::string& table)
{
    std::vector<StoredObject> out;
    Stmt s(db, "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY rowid");
    s.BindText(1, table);
    while (s.Step()) {
        StoredObject trigger;
        trigger.name = s.Text(0);
        trigger.sql = s.Text(1);
        out.push_back(std::move(trigger));
    }
    return out;
}

// The planner's statistics of a table and its indexes, to be put back once
// they stand again.
struct Statistics
{
    std::string table; // sqlite_stat1 or sqlite_stat4
    int columns = 0;
    std::vector<std::vector<sqlite3_value*>> rows;
    Statistics() = default;
    Statistics(Statistics&& other) noexcept
        : table(std::move(other.table)), columns(other.columns), rows(std::move(other.rows))
    {
    }
    Statistics(const Statistics&) = delete;
    ~Statistics()
    {
        for (auto& row : rows)
            for (sqlite3_value* v : row)
                sqlite3_value_free(v);
    }
};

bool HasTable(sqlite3* db, const std::string& name)
{
    Stmt s(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    s.BindText(1, name);
    return s.Step();
}

std::vector<Statistics> SaveStatistics(sqlite3* db, const std::string& table)
{
    std::vector<Statistics> out;
    for (const char* stat : {"sqlite_stat1", "sqlite_stat4"}) {
        if (!HasTable(db, stat)) continue;
        Statistics saved;
        saved.table = stat;
        Stmt s(db, std::string("SELECT * FROM ") + stat + " WHERE tbl = ? COLLATE NOCASE");
        s.BindText(1, table);
        saved.columns = sqlite3_column_count(s.get());
        while (s.Step()) {
            std::vector<sqlite3_value*> row;
            for (int c = 0; c < saved.columns; ++c) {
                sqlite3_value* v = sqlite3_value_dup(sqlite3_column_value(s.get(), c));
                if (!v) {
                    for (sqlite3_value* kept : row)
                        sqlite3_value_free(kept);
                    Throw(daoErrEngine, "Not enough memory to bring the database up to date.");
                }
                row.push_back(v);
            }
            saved.rows.push_back(std::move(row));
        }
        out.push_back(std::move(saved));
    }
    return out;
}

void RestoreStatistics(sqlite3* db, const std::string& table, const std::vector<Statistics>& saved)
{
    for (const auto& stat : saved) {
        Stmt gone(db, "DELETE FROM " + stat.table + " WHERE tbl = ? COLLATE NOCASE");
        gone.BindText(1, table);
        gone.Exec();
        if (stat.rows.empty()) continue;
        std::string marks;
        for (int c = 0; c < stat.columns; ++c)
            marks += c ? ", ?" : "?";
        Stmt put(db, "INSERT INTO " + stat.table + " VALUES(" + marks + ")");
        for (const auto& row : stat.rows) {
            for (int c = 0; c < stat.columns; ++c)
                CheckBound(put.get(), sqlite3_bind_value(put.get(), c + 1, row[c]));
            put.Exec();
        }
    }
}

void RunStored(sqlite3* db, ConnectionHooks& hooks, const std::string& sql, int action,
               const std::string& name, const std::string& table)
{
    StoredStatement expected;
    expected.action = action;
    expected.name = name;
    expected.table = table;
    PrepareStored(db, hooks, sql, expected).Exec();
}

void RebuildKeepingKeys(sqlite3* db, ConnectionHooks& hooks, const std::string& table)
{
    std::string createText;
    {
        Stmt s(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        s.BindText(1, table);
        if (s.Step()) createText = s.Text(0);
    }
    std::string keyColumn, names;
    {
        Stmt s(db, "SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
        s.BindText(1, table);
        int keyColumns = 0;
        std::string integerKey;
        // Generated columns are not listed: the new table computes them.
        while (s.Step()) {
            names += (names.empty() ? "" : ", ") + QuoteIdent(s.Text(0));
            if (s.Int(2) > 0) {
                ++keyColumns;
                if (EqualsNoCase(s.Text(1), "INTEGER")) integerKey = s.Text(0);
            }
        }
        if (keyColumns == 1) keyColumn = integerKey;
    }
    const std::string newText = KeepingKeys(createText, keyColumn);
    if (newText.empty())
        Throw(daoErrUnrecognizedFormat,
              "The definition of '" + table + "' in the database is not one this program makes.", createText);
    const std::vector<StoredObject> indexes = Indexes(db, table);
    const std::vector<StoredObject> triggers = Triggers(db, table);
    const std::vector<Statistics> statistics = SaveStatistics(db, table);

    const std::string old = QuoteIdent(kRebuildTable);
    // Indexes and triggers go along with the old table and away with it.
    Exec(db, "ALTER TABLE " + QuoteIdent(table) + " RENAME TO " + old);
    RunStored(db, hooks, newText, SQLITE_CREATE_TABLE, table, "");
    const std::string into =
        keyColumn.empty() ? QuoteIdent(kKeyColumn) + (names.empty() ? "" : ", " + names) : names;
    const std::string from = keyColumn.empty() ? "rowid" + (names.empty() ? "" : ", " + names) : names;
    // Rows written with their keys: AUTOINCREMENT goes on past the highest.
    Exec(db, "INSERT INTO " + QuoteIdent(table) + "(" + into + ") SELECT " + from + " FROM " + old +
                 " ORDER BY rowid");
    Exec(db, "DROP TABLE " + old);
    for (const auto& ix : indexes) {
        try {
            RunStored(db, hooks, ix.sql, SQLITE_CREATE_INDEX, ix.name, table);
        } catch (const CDaoException&) {
            // What the engine read from the text is known without the text.
            if (!ix.plain) throw;
            std::string keys;
            for (const auto& k : ix.keys)
                keys += (keys.empty() ? "" : ", ") + k;
            Exec(db, std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX " + QuoteIdent(ix.name) +
                         " ON " + QuoteIdent(table) + "(" + keys + ")");
        }
    }
    for (const auto& trigger : triggers)
        RunStored(db, hooks, trigger.sql, SQLITE_CREATE_TRIGGER, trigger.name, table);
    RestoreStatistics(db, table, statistics);
    if (!KeepsKeys(db, table))
        Throw(daoErrUnrecognizedFormat,
              "The definition of '" + table + "' in the database is not one this program makes.", createText);
}

// The catalog's list of tables: its columns are known, its UNIQUE name comes
// back with its definition.
void RebuildTableList(sqlite3* db)
{
    const std::vector<Statistics> statistics = SaveStatistics(db, "MSysObjects");
    const std::string rebuilt = QuoteIdent(kRebuildTable);
    Exec(db, "CREATE TABLE " + rebuilt + "(" + std::string(kObjectsColumns) + ")");
    Exec(db, "INSERT INTO " + rebuilt +
                 "(Id, Name, Created, ValidationRule, ValidationText)"
                 " SELECT Id, Name, Created, ValidationRule, ValidationText FROM MSysObjects ORDER BY Id");
    Exec(db, "DROP TABLE MSysObjects");
    Exec(db, "ALTER TABLE " + rebuilt + " RENAME TO MSysObjects");
    RestoreStatistics(db, "MSysObjects", statistics);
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
        // Asked first: a table without row numbers has no keys to ask of.
        if (there && RebuildsWhole(db, name) && !KeepsKeys(db, name)) out.push_back(name);
    }
    return out;
}

void KeepKeysForever(sqlite3* db, ConnectionHooks& hooks)
{
    // A view someone made over a table names it while it is rebuilt: the
    // renamed table takes its name without the view being read meanwhile.
    Exec(db, "PRAGMA legacy_alter_table = ON");
    const auto restore = [&] {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA legacy_alter_table = OFF", nullptr, nullptr, nullptr);
    };
    // The file alone from the start: no reader can keep the commit waiting,
    // so the upgrade either never begins or is made whole.
    sqlite3_busy_timeout(db, kAloneWaitMs);
    try {
        Exec(db, "BEGIN EXCLUSIVE");
    } catch (...) {
        restore();
        throw;
    }
    sqlite3_busy_timeout(db, 5000);
    try {
        for (const auto& table : TablesReusingKeys(db)) {
            if (table == "MSysObjects")
                RebuildTableList(db);
            else
                RebuildKeepingKeys(db, hooks, table);
        }
        Exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        restore();
        throw;
    }
    restore();
}

} // namespace dao
