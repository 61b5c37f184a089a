/*
 * Defines and changes tables. A new table's fields and indexes wait in the pending lists until
 * Append builds the SQLite table and writes its rows into MSysObjects, MSysColumns and MSysIndexes
 * in one Atomic step. An appended table's changes go straight to the file as ALTER TABLE
 * statements plus the matching catalog rows. Reads of an appended table go through ReadMeta, which
 * keeps a shared TableMeta and fetches it again when the file may have changed. Changes load their
 * table with RequireTable instead, so their checks see the catalog as it is now. Open or Create
 * must come first, since every other call needs RequireOpen to pass.
 */
#include "platform/dao/DaoTableDef.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInternal.h"
#include "platform/dao/ValidationRule.h"

#include <algorithm>
#include <cctype>
#include <memory>

using namespace dao;

namespace {

// A physical column that keeps a table alive while it has no fields: SQLite
// cannot hold a table without columns, the engine could.
constexpr const char* kKeepColumn = "MSysKeep";

// Utf8Length counts characters, but the loop looks at bytes. Bytes of 128 and above pass, so
// non-ASCII names are allowed, while a byte below 32 fails. For example "Order.Lines" fails on the
// '.', and "A" passes.
void CheckName(const std::string& name, const char* what)
{
    bool ok = !name.empty() && Utf8Length(name) <= 64 && name[0] != ' ';
    for (unsigned char c : name)
        if (c < 32 || c == '.' || c == '!' || c == '[' || c == ']' || c == '`' || c == '"') ok = false;
    if (!ok)
        Throw(daoErrSyntax, std::string("'") + name + "' is not a valid " + what +
                                " name: it must have 1 to 64 characters, not begin with a space and hold no "
                                "control characters or . ! [ ] ` \".");
}

// Works on the field in place. Its size is settled before the rule is parsed, so the caller gets
// back the size the field will really have.
void NormaliseField(CDaoFieldInfo& f)
{
    CheckName(f.m_strName, "field");
    if (EqualsNoCase(f.m_strName, kKeyColumn))
        Throw(daoErrSyntax, "'" + f.m_strName +
                                "' is a name the database keeps for itself; choose another "
                                "field name.");
    if (f.m_nType < dbBoolean || f.m_nType > dbMemo)
        Throw(daoErrTypeConversion, "The field '" + f.m_strName + "' has an invalid data type.");
    if (f.m_nType == dbText) {
        // A size of 0 means "not given" and becomes 50. Any other size outside 1 to 255 throws;
        // for example 300 fails.
        if (f.m_lSize == 0) f.m_lSize = 50;
        if (f.m_lSize < 1 || f.m_lSize > 255)
            Throw(daoErrFieldTooSmall, "The size of the text field '" + f.m_strName + "' must be 1 to 255.");
    } else {
        // Any size the caller gave for a non-text type is discarded. The size comes from this
        // table, indexed by the type code, so it always follows the type.
        static const long sizes[] = {0, 1, 1, 2, 4, 8, 4, 8, 8, 0, 0, 0, 0};
        f.m_lSize = sizes[f.m_nType];
    }
    if ((f.m_lAttributes & dbAutoIncrField) && f.m_nType != dbLong)
        Throw(daoErrTypeConversion, "Only a Long field can number itself (field '" + f.m_strName + "').");
    // A rule is checked when it is stored, so that a rule the layer could not
    // enforce never reaches the file.
    ValidationRule::Parse(f.m_strValidationRule, f.m_strName);
}

// The catalog's properties of a field, from Type to ForeignName, bound from parameter first on.
constexpr const char* kColumnProperties = "Type, Size, Attributes, Required, AllowZeroLength, CollatingOrder,"
                                          " DefaultValue, ValidationRule, ValidationText, ForeignName";
// Binds the ten properties to the parameters first to first+9 and returns the next free parameter;
// for example first = 5 returns 15. The order of the bindings must match kColumnProperties,
// because both the INSERT and the UPDATE use that list for their columns.
int BindColumnProperties(Stmt& s, int first, const CDaoFieldInfo& f)
{
    s.BindInt(first, f.m_nType);
    s.BindInt(first + 1, f.m_lSize);
    s.BindInt(first + 2, f.m_lAttributes);
    s.BindInt(first + 3, f.m_bRequired ? 1 : 0);
    s.BindInt(first + 4, f.m_bAllowZeroLength ? 1 : 0);
    s.BindInt(first + 5, f.m_lCollatingOrder);
    s.BindText(first + 6, f.m_strDefaultValue);
    s.BindText(first + 7, f.m_strValidationRule);
    s.BindText(first + 8, f.m_strValidationText);
    s.BindText(first + 9, f.m_strForeignName);
    return first + 10;
}

void InsertColumnRow(sqlite3* db, long tableId, const CDaoFieldInfo& f, long seq)
{
    // Fourteen placeholders: the four leading columns, then the ten properties bound from
    // parameter 5.
    Stmt s(db, std::string("INSERT INTO MSysColumns(TableId, Name, Seq, Ordinal, ") + kColumnProperties +
                   ") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    s.BindInt(1, tableId);
    s.BindText(2, f.m_strName);
    s.BindInt(3, seq);
    s.BindInt(4, f.m_nOrdinalPosition);
    BindColumnProperties(s, 5, f);
    s.Exec();
}

// The table id in the name lets two tables each have an index with the same name. For example,
// table 7 with index ByName gives MSysIdx7_ByName, quoted.
std::string IndexSqlName(long tableId, const std::string& name)
{
    return QuoteIdent("MSysIdx" + std::to_string(tableId) + "_" + name);
}

// Checks run before anything is written: the name, at least one field, every field present in t,
// and no index of that name already on the table. The catalog's Fields text joins the names with
// ';' and marks descending fields with '-'. For example, A ascending and B descending give "A;-B"
// and the SQL column list "A", "B" DESC.
void WriteIndex(sqlite3* db, const TableMeta& t, const CDaoIndexInfo& ix, bool rowidPrimary)
{
    CheckName(ix.m_strName, "index");
    if (ix.m_pFieldInfos.empty()) Throw(daoErrSyntax, "The index '" + ix.m_strName + "' has no fields.");
    std::string fields, cols;
    for (const auto& f : ix.m_pFieldInfos) {
        if (t.FieldIndex(f.m_strName) < 0)
            Throw(daoErrItemNotFound, "The index '" + ix.m_strName + "' names the field '" + f.m_strName +
                                          "', which the table '" + t.name + "' does not have.");
        if (!fields.empty()) {
            fields += ";";
            cols += ", ";
        }
        fields += (f.m_bDescending ? "-" : "") + f.m_strName;
        cols += QuoteIdent(f.m_strName) + (f.m_bDescending ? " DESC" : "");
    }
    for (const auto& existing : t.indexes)
        if (EqualsNoCase(existing.name, ix.m_strName))
            Throw(daoErrDuplicateKey,
                  "The table '" + t.name + "' already has an index named '" + ix.m_strName + "'.");
    // An index on the rowid field alone gets only its catalog row, because the INTEGER PRIMARY KEY
    // already orders and separates the rows. A primary index is made UNIQUE like a unique one.
    if (!rowidPrimary)
        Exec(db, std::string("CREATE ") + (ix.m_bUnique || ix.m_bPrimary ? "UNIQUE " : "") + "INDEX " +
                     IndexSqlName(t.id, ix.m_strName) + " ON " + QuoteIdent(t.name) + "(" + cols + ")");
    Stmt s(db, "INSERT INTO MSysIndexes(TableId, Name, Fields, IsPrimary, IsUnique, IgnoreNulls, Required)"
               " VALUES(?,?,?,?,?,?,?)");
    s.BindInt(1, t.id);
    s.BindText(2, ix.m_strName);
    s.BindText(3, fields);
    s.BindInt(4, ix.m_bPrimary ? 1 : 0);
    s.BindInt(5, ix.m_bUnique || ix.m_bPrimary ? 1 : 0);
    s.BindInt(6, ix.m_bIgnoreNulls ? 1 : 0);
    s.BindInt(7, ix.m_bRequired ? 1 : 0);
    s.Exec();
}

bool HasPhysicalColumn(sqlite3* db, const std::string& table, const std::string& column)
{
    Stmt s(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    s.BindText(1, table);
    s.BindText(2, column);
    return s.Step();
}

// Reports the first index that names the field, compared without case, and writes that index's
// name to indexName when one is asked for.
bool IsIndexed(const TableMeta& t, const std::string& field, std::string* indexName = nullptr)
{
    for (const auto& ix : t.indexes)
        for (const auto& f : ix.fields)
            if (EqualsNoCase(f.first, field)) {
                if (indexName) *indexName = ix.name;
                return true;
            }
    return false;
}

[[noreturn]] void ThrowTooSmall(const CDaoFieldInfo& f)
{
    Throw(daoErrFieldTooSmall, "The field '" + f.m_strName + "' cannot be made " + std::to_string(f.m_lSize) +
                                   " characters long: some of its values are longer.");
}

// Converts the values of a field being retyped inside one UPDATE statement,
// so that a value that does not fit stops the statement (and the change).
struct Retype
{
    // fromType tells ReadValue how to read the old values. failure keeps the exception thrown
    // inside Convert, because SQLite passes only its message text on to the failing UPDATE.
    short fromType = dbText;
    CDaoFieldInfo to;
    std::unique_ptr<CDaoException> failure;

    // Runs once for each row of the UPDATE. It converts the value to the target field, rejects
    // text longer than the target size, and returns the stored form. SQLITE_TRANSIENT makes SQLite
    // copy the text or blob before st goes away.
    static void Convert(sqlite3_context* ctx, int, sqlite3_value** argv)
    {
        auto& self = *static_cast<Retype*>(sqlite3_user_data(ctx));
        try {
            COleVariant v = ConvertForField(ReadValue(argv[0], self.fromType), self.to);
            if (v.vt == VT_BSTR && self.to.m_nType == dbText &&
                Utf8Length(v.strVal) > static_cast<std::size_t>(self.to.m_lSize))
                ThrowTooSmall(self.to);
            const Stored st = StoredForm(v);
            switch (st.kind) {
            case Stored::Null:
                sqlite3_result_null(ctx);
                break;
            case Stored::Integer:
                sqlite3_result_int64(ctx, st.integer);
                break;
            case Stored::Real:
                sqlite3_result_double(ctx, st.real);
                break;
            case Stored::Text:
                sqlite3_result_text(ctx, st.text->data(), static_cast<int>(st.text->size()),
                                    SQLITE_TRANSIENT);
                break;
            case Stored::Blob:
                sqlite3_result_blob(ctx, st.blob->data(), static_cast<int>(st.blob->size()),
                                    SQLITE_TRANSIENT);
                break;
            }
        } catch (const CDaoException& e) {
            // Only the first failure is kept; the error result then stops the UPDATE.
            if (!self.failure) self.failure = std::make_unique<CDaoException>(e);
            sqlite3_result_error(ctx, e.Description().c_str(), -1);
        }
    }
};

// A physical column the retyped values are written to before it takes the
// field's name.
constexpr const char* kRetypeColumn = "MSysRetype";
constexpr const char* kRetypeFunction = "MSysConvert";

// Adds a column of the new type and fills it through MSysConvert for every row that is not Null;
// rows that are Null keep the new column's Null. It then drops the old column and gives the new
// one the field's name. Callers run it inside Atomic, so a failed step leaves the table as it was.
void RetypeColumn(sqlite3* db, const TableMeta& t, const CDaoFieldInfo& from, const CDaoFieldInfo& to)
{
    const std::string table = QuoteIdent(t.name);
    Exec(db,
         "ALTER TABLE " + table + " ADD COLUMN " + QuoteIdent(kRetypeColumn) + " " + SqliteColumnType(to));
    // retype lives on this stack frame, so the function is removed on both paths before the frame
    // ends. SQLITE_DIRECTONLY keeps the function out of triggers and views.
    Retype retype;
    retype.fromType = from.m_nType;
    retype.to = to;
    int rc = sqlite3_create_function_v2(db, kRetypeFunction, 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &retype,
                                        &Retype::Convert, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(db, rc);
    try {
        Exec(db, "UPDATE " + table + " SET " + QuoteIdent(kRetypeColumn) + " = " + kRetypeFunction + "(" +
                     QuoteIdent(from.m_strName) + ") WHERE " + QuoteIdent(from.m_strName) + " IS NOT NULL");
    } catch (const CDaoException&) {
        // Null function pointers remove MSysConvert, so nothing can call it after retype is gone.
        sqlite3_create_function_v2(db, kRetypeFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
        // Throws the converter's own exception, such as daoErrFieldTooSmall, in place of the
        // SQLite error built from its message.
        if (retype.failure) throw CDaoException(*retype.failure);
        throw;
    }
    sqlite3_create_function_v2(db, kRetypeFunction, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    Exec(db, "ALTER TABLE " + table + " DROP COLUMN " + QuoteIdent(from.m_strName));
    Exec(db, "ALTER TABLE " + table + " RENAME COLUMN " + QuoteIdent(kRetypeColumn) + " TO " +
                 QuoteIdent(to.m_strName));
}

} // namespace

CDaoTableDef::CDaoTableDef(CDaoDatabase* database) : m_pDatabase(database) {}

CDaoTableDef::~CDaoTableDef() = default;

void CDaoTableDef::RequireOpen() const
{
    if (!m_bOpen || !m_pDatabase || !m_pDatabase->IsOpen())
        Throw(daoErrEngine, "The table definition is not open.");
}

void CDaoTableDef::Open(const std::string& name)
{
    // m_strName takes the name as the table metadata holds it, not as the caller spelled it.
    TableMeta t = m_pDatabase->Impl().Table(name);
    m_strName = t.name;
    m_bOpen = true;
    m_bNew = false;
    KeepMeta(std::move(t));
}

namespace {

// Moves whenever anything is written to the file: by this connection (its
// change count) or by another one (the pager's data version).
std::pair<long long, unsigned> FileState(sqlite3* db)
{
    // The change count moves with every row this connection changes in any table. The data version
    // moves when another connection commits.
    unsigned version = 0;
    // Without it another user's change to the table would go unseen.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        Throw(daoErrEngine, "The database engine cannot tell whether the table definitions have changed; "
                            "close the database and open it again.");
    return {static_cast<long long>(sqlite3_total_changes64(db)), version};
}

} // namespace

// Keeps the file state read at the moment of keeping, so ReadMeta can tell whether anything has
// been written since.
void CDaoTableDef::KeepMeta(TableMeta meta)
{
    const auto [changes, version] = FileState(m_pDatabase->Impl().Db());
    m_readMeta = std::make_shared<const TableMeta>(std::move(meta));
    m_readChanges = changes;
    m_readVersion = version;
}

// Fetches again when nothing is kept, when the name differs, or when either number in FileState
// has moved. Any write to the file counts, even a write to another table. Table may answer from
// the database's own cache.
const TableMeta& CDaoTableDef::ReadMeta()
{
    sqlite3* db = m_pDatabase->Impl().Db();
    const auto [changes, version] = FileState(db);
    if (!m_readMeta || m_readMeta->name != m_strName || changes != m_readChanges || version != m_readVersion)
        KeepMeta(m_pDatabase->Impl().Table(m_strName));
    return *m_readMeta;
}

// Nothing is written to the file here; this only checks the name and empties the pending lists for
// Append.
void CDaoTableDef::Create(const std::string& name, long attributes, const std::string& srcTable,
                          const std::string& connect)
{
    sqlite3* db = m_pDatabase->Impl().Db();
    CheckName(name, "table");
    if (LoadTable(db, name)) Throw(daoErrDatabaseExists, "Table '" + name + "' already exists.");
    m_strName = name;
    m_bOpen = true;
    m_bNew = true;
    m_pendingFields.clear();
    m_pendingIndexes.clear();
}

// Returns at once for an opened or already appended table. It checks again whether the table
// exists, because another writer may have made it since Create.
void CDaoTableDef::Append()
{
    RequireOpen();
    if (!m_bNew) return;
    if (m_pendingFields.empty())
        Throw(daoErrSyntax, "The table '" + m_strName + "' must have at least one field.");
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    if (LoadTable(db, m_strName)) Throw(daoErrDatabaseExists, "Table '" + m_strName + "' already exists.");
    impl.Atomic([&] {
        std::string cols;
        bool rowidTaken = false;
        std::string rowidField;
        for (const auto& f : m_pendingFields) {
            if (!cols.empty()) cols += ", ";
            cols += QuoteIdent(f.m_strName) + " ";
            // Only the first self-numbering field becomes SQLite's rowid. A later self-numbering
            // field gets a plain column type.
            if ((f.m_lAttributes & dbAutoIncrField) && !rowidTaken) {
                // The engine's counter becomes SQLite's own row number, and
                // like the counter never numbers a second row.
                cols += "INTEGER PRIMARY KEY AUTOINCREMENT";
                rowidTaken = true;
                rowidField = f.m_strName;
            } else {
                cols += SqliteColumnType(f);
            }
        }
        // With no self-numbering field, the key column comes first as the rowid. For example,
        // fields A and B give the key column, then A, then B.
        if (!rowidTaken) cols = QuoteIdent(kKeyColumn) + " INTEGER PRIMARY KEY AUTOINCREMENT, " + cols;
        // STRICT: values that reach a table through SQL text keep their types too.
        Exec(db, "CREATE TABLE " + QuoteIdent(m_strName) + "(" + cols + ") STRICT");
        Stmt s(db, "INSERT INTO MSysObjects(Name, Created) VALUES(?, julianday('now') - 2415018.5)");
        s.BindText(1, m_strName);
        s.Exec();
        // The new MSysObjects row's id becomes the TableId for the column and index rows, and Seq
        // numbers the fields 1, 2, 3 in the order they were pending.
        long id = static_cast<long>(sqlite3_last_insert_rowid(db));
        long seq = 0;
        for (const auto& f : m_pendingFields)
            InsertColumnRow(db, id, f, ++seq);
        for (const auto& ix : m_pendingIndexes) {
            // The table is loaded again for each index, after the rows of the earlier indexes are
            // written. The duplicate check in WriteIndex then sees those earlier indexes too.
            TableMeta t = RequireTable(db, m_strName);
            bool rowidPrimary = ix.m_pFieldInfos.size() == 1 && !rowidField.empty() &&
                                EqualsNoCase(ix.m_pFieldInfos[0].m_strName, rowidField);
            WriteIndex(db, t, ix, rowidPrimary);
        }
    });
    // The pending lists are cleared only when Atomic returns. If it throws, the definition stays
    // pending and Append can be called again.
    m_bNew = false;
    m_pendingFields.clear();
    m_pendingIndexes.clear();
}

void CDaoTableDef::Close()
{
    // Writes nothing: a new table that was never appended is simply forgotten.
    m_readMeta.reset();
    m_bOpen = false;
    m_bNew = false;
    m_pendingFields.clear();
    m_pendingIndexes.clear();
}

long CDaoTableDef::GetRecordCount()
{
    RequireOpen();
    if (m_bNew) return 0;
    // Counts the rows now in the file; ReadMeta is not used for this.
    Stmt s(m_pDatabase->Impl().Db(), "SELECT count(*) FROM " + QuoteIdent(m_strName));
    s.Step();
    return static_cast<long>(s.Int(0));
}

short CDaoTableDef::GetFieldCount()
{
    RequireOpen();
    if (m_bNew) return static_cast<short>(m_pendingFields.size());
    return static_cast<short>(ReadMeta().fields.size());
}

void CDaoTableDef::GetFieldInfo(int index, CDaoFieldInfo& info, unsigned long options)
{
    RequireOpen();
    if (m_bNew) {
        if (index < 0 || index >= static_cast<int>(m_pendingFields.size()))
            Throw(daoErrItemNotFound, "Item not found in this collection.");
        info = m_pendingFields[index];
        return;
    }
    const TableMeta& t = ReadMeta();
    if (index < 0 || index >= static_cast<int>(t.fields.size()))
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    info = t.fields[index].info;
}

void CDaoTableDef::GetFieldInfo(const std::string& name, CDaoFieldInfo& info, unsigned long options)
{
    RequireOpen();
    if (m_bNew) {
        for (const auto& f : m_pendingFields)
            if (EqualsNoCase(f.m_strName, name)) {
                info = f;
                return;
            }
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    }
    const TableMeta& t = ReadMeta();
    int i = t.FieldIndex(name);
    if (i < 0) Throw(daoErrItemNotFound, "Item not found in this collection.");
    info = t.fields[i].info;
}

// The new field's ordinal is the current field count, which puts it last. Text and Memo fields
// allow zero-length values unless the caller changes that.
void CDaoTableDef::CreateField(const std::string& name, short type, long size, long attributes)
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lSize = size;
    f.m_lAttributes = attributes;
    f.m_bAllowZeroLength = type == dbText || type == dbMemo;
    f.m_nOrdinalPosition = GetFieldCount();
    CreateField(f);
}

// Works on a copy, so the caller's info changes only where AlterField assigns it at the end.
CDaoFieldInfo CDaoTableDef::FieldOfThisTable(const CDaoFieldInfo& info) const
{
    CDaoFieldInfo f = info;
    NormaliseField(f);
    f.m_strSourceField = f.m_strName;
    f.m_strSourceTable = m_strName;
    return f;
}

void CDaoTableDef::CreateField(CDaoFieldInfo& info)
{
    RequireOpen();
    CDaoFieldInfo f = FieldOfThisTable(info);
    if (m_bNew) {
        for (const auto& p : m_pendingFields)
            if (EqualsNoCase(p.m_strName, f.m_strName))
                Throw(daoErrCantAppend, "Cannot define field '" + f.m_strName + "' more than once.");
        m_pendingFields.push_back(f);
        return;
    }
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    TableMeta t = RequireTable(db, m_strName);
    if (t.FieldIndex(f.m_strName) >= 0)
        Throw(daoErrCantAppend,
              "The field '" + f.m_strName + "' already exists in the table '" + t.name + "'.");
    // Only CREATE TABLE can make a column the rowid, so a counter cannot be added later.
    if (f.m_lAttributes & dbAutoIncrField)
        Throw(daoErrCantAppend, "A self-numbering field can only be defined when its table is made.");
    impl.Atomic([&] {
        // Rows already in the table read Null in the new field.
        Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " ADD COLUMN " + QuoteIdent(f.m_strName) + " " +
                     SqliteColumnType(f));
        // The placeholder from a deletion that emptied the table is dropped only after the new
        // column is added, so the physical table always keeps a column.
        if (HasPhysicalColumn(db, t.name, kKeepColumn))
            Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " DROP COLUMN " + QuoteIdent(kKeepColumn));
        // For example, Seq values 1, 2 and 5 give 6, and a table with no column rows gives 1.
        Stmt s(db, "SELECT ifnull(max(Seq), 0) + 1 FROM MSysColumns WHERE TableId = ?");
        s.BindInt(1, t.id);
        s.Step();
        long seq = static_cast<long>(s.Int(0));
        s.Reset();
        InsertColumnRow(db, t.id, f, seq);
    });
}

void CDaoTableDef::DeleteField(int index)
{
    CDaoFieldInfo f;
    // Turns the position into a name, so both overloads go through the same checks.
    GetFieldInfo(index, f);
    DeleteField(f.m_strName);
}

void CDaoTableDef::DeleteField(const std::string& name)
{
    RequireOpen();
    if (m_bNew) {
        for (auto it = m_pendingFields.begin(); it != m_pendingFields.end(); ++it)
            if (EqualsNoCase(it->m_strName, name)) {
                m_pendingFields.erase(it);
                return;
            }
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    }
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    TableMeta t = RequireTable(db, m_strName);
    int i = t.FieldIndex(name);
    if (i < 0) Throw(daoErrItemNotFound, "The table '" + t.name + "' has no field '" + name + "'.");
    if (std::string index; IsIndexed(t, name, &index))
        Throw(daoErrCantAppend,
              "Cannot delete the field '" + name + "': it is part of the index '" + index + "'.");
    if (t.fields[i].rowidAlias)
        Throw(daoErrCantAppend, "Cannot delete the field '" + name + "': it numbers the table's rows.");
    const std::string fieldName = t.fields[i].info.m_strName;
    impl.Atomic([&] {
        // SQLite cannot drop a table's only column, so MSysKeep is added before the last listed
        // field is removed.
        if (t.fields.size() == 1 && !HasPhysicalColumn(db, t.name, kKeepColumn))
            Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " ADD COLUMN " + QuoteIdent(kKeepColumn) + " ANY");
        Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " DROP COLUMN " + QuoteIdent(fieldName));
        Stmt s(db, "DELETE FROM MSysColumns WHERE TableId = ? AND Name = ?");
        s.BindInt(1, t.id);
        s.BindText(2, fieldName);
        s.Exec();
    });
}

void CDaoTableDef::AlterField(const std::string& name, CDaoFieldInfo& info)
{
    RequireOpen();
    CDaoFieldInfo f = FieldOfThisTable(info);
    if (m_bNew) {
        for (auto& p : m_pendingFields)
            if (EqualsNoCase(p.m_strName, name)) {
                // A pending field that is replaced keeps its place in the order.
                f.m_nOrdinalPosition = p.m_nOrdinalPosition;
                p = f;
                return;
            }
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    }
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    TableMeta t = RequireTable(db, m_strName);
    const int i = t.FieldIndex(name);
    if (i < 0) Throw(daoErrItemNotFound, "The table '" + t.name + "' has no field '" + name + "'.");
    const FieldMeta old = t.fields[i];
    f.m_nOrdinalPosition = old.info.m_nOrdinalPosition;
    // The names are compared with case, so a change of case alone, such as "name" to "Name", still
    // runs RENAME COLUMN.
    const bool renamed = f.m_strName != old.info.m_strName;
    const int other = t.FieldIndex(f.m_strName);
    // Finding the field itself is allowed, so a field may keep its own name.
    if (other >= 0 && other != i)
        Throw(daoErrCantAppend,
              "The field '" + f.m_strName + "' already exists in the table '" + t.name + "'.");
    const bool retyped = f.m_nType != old.info.m_nType;
    const bool counts = (f.m_lAttributes & dbAutoIncrField) != 0;
    // A field that numbers the rows may neither change its type nor lose its counter flag, and no
    // other field may gain that flag.
    if (old.rowidAlias ? (retyped || !counts) : counts)
        Throw(daoErrCantAppend,
              "The field '" + old.info.m_strName +
                  "' numbers the table's rows: only a table's creation can make such a field.");
    // RetypeColumn drops the old column, and SQLite refuses to drop a column that an index uses.
    if (std::string index; retyped && IsIndexed(t, old.info.m_strName, &index))
        Throw(daoErrCantAppend, "Cannot change the type of the field '" + old.info.m_strName +
                                    "': it is part of the index '" + index + "'.");
    impl.Atomic([&] {
        if (retyped) {
            RetypeColumn(db, t, old.info, f);
        } else {
            // length() counts characters in text values. For example, shrinking from 50 to 10 with
            // a 12-character value throws before anything changes. The retyping path checks
            // lengths inside Convert instead.
            if (f.m_nType == dbText && f.m_lSize < old.info.m_lSize) {
                Stmt s(db, "SELECT 1 FROM " + QuoteIdent(t.name) + " WHERE length(" +
                               QuoteIdent(old.info.m_strName) + ") > ? LIMIT 1");
                s.BindInt(1, f.m_lSize);
                if (s.Step()) ThrowTooSmall(f);
            }
            if (renamed)
                Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " RENAME COLUMN " +
                             QuoteIdent(old.info.m_strName) + " TO " + QuoteIdent(f.m_strName));
        }
        // The properties are set in the catalog's order of them: Name, then kColumnProperties.
        Stmt s(db, "UPDATE MSysColumns SET (Name, " + std::string(kColumnProperties) +
                       ") = (?,?,?,?,?,?,?,?,?,?,?) WHERE TableId = ? AND Name = ?");
        s.BindText(1, f.m_strName);
        const int next = BindColumnProperties(s, 2, f);
        s.BindInt(next, t.id);
        s.BindText(next + 1, old.info.m_strName);
        s.Exec();
        // Leaves only the lambda; Atomic still commits the changes made so far.
        if (!renamed) return;
        // The catalog names an index's fields by name: a renamed field keeps its indexes.
        for (const auto& ix : t.indexes) {
            std::string fields;
            bool named = false;
            for (const auto& [field, descending] : ix.fields) {
                const bool it = EqualsNoCase(field, old.info.m_strName);
                named = named || it;
                fields += (fields.empty() ? "" : ";") + std::string(descending ? "-" : "") +
                          (it ? f.m_strName : field);
            }
            if (!named) continue;
            Stmt u(db, "UPDATE MSysIndexes SET Fields = ? WHERE TableId = ? AND Name = ?");
            u.BindText(1, fields);
            u.BindInt(2, t.id);
            u.BindText(3, ix.name);
            u.Exec();
        }
    });
    // The caller gets the normalised field, with its ordinal and source names filled in.
    info = f;
}

void CDaoTableDef::MoveField(const std::string& name, int position)
{
    RequireOpen();
    if (m_bNew) Throw(daoErrEngine, "The table '" + m_strName + "' must be appended before its fields move.");
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    TableMeta t = RequireTable(db, m_strName);
    const int i = t.FieldIndex(name);
    if (i < 0) Throw(daoErrItemNotFound, "The table '" + t.name + "' has no field '" + name + "'.");
    std::vector<std::string> order;
    for (const auto& f : t.fields)
        order.push_back(f.info.m_strName);
    const std::string moving = order[i];
    order.erase(order.begin() + i);
    // The position is clamped to the list. For example, with fields A, B and C, moving A to 9
    // gives B, C, A, and moving it to -3 puts it first.
    const int place = std::clamp(position, 0, static_cast<int>(order.size()));
    order.insert(order.begin() + place, moving);
    impl.Atomic([&] {
        // One statement is bound again for each field, and every field gets the ordinal of its
        // place in the order, from 0 up.
        Stmt s(db, "UPDATE MSysColumns SET Ordinal = ? WHERE TableId = ? AND Name = ?");
        for (std::size_t k = 0; k < order.size(); ++k) {
            s.BindInt(1, static_cast<std::int64_t>(k));
            s.BindInt(2, t.id);
            s.BindText(3, order[k]);
            s.Exec();
        }
    });
}

short CDaoTableDef::GetIndexCount()
{
    RequireOpen();
    if (m_bNew) return static_cast<short>(m_pendingIndexes.size());
    return static_cast<short>(ReadMeta().indexes.size());
}

namespace {
void FillIndexInfo(const IndexMeta& ix, CDaoIndexInfo& info)
{
    // info is reset first, so field entries from an earlier call do not stay in the list.
    info = CDaoIndexInfo();
    info.m_strName = ix.name;
    for (const auto& f : ix.fields)
        info.m_pFieldInfos.push_back({f.first, f.second});
    info.m_nFields = static_cast<short>(ix.fields.size());
    info.m_bPrimary = ix.primary;
    info.m_bUnique = ix.unique;
    info.m_bIgnoreNulls = ix.ignoreNulls;
    info.m_bRequired = ix.required;
}
} // namespace

void CDaoTableDef::GetIndexInfo(int index, CDaoIndexInfo& info, unsigned long options)
{
    RequireOpen();
    if (m_bNew) {
        if (index < 0 || index >= static_cast<int>(m_pendingIndexes.size()))
            Throw(daoErrItemNotFound, "Item not found in this collection.");
        info = m_pendingIndexes[index];
        return;
    }
    const TableMeta& t = ReadMeta();
    if (index < 0 || index >= static_cast<int>(t.indexes.size()))
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    FillIndexInfo(t.indexes[index], info);
}

void CDaoTableDef::GetIndexInfo(const std::string& name, CDaoIndexInfo& info, unsigned long options)
{
    RequireOpen();
    // Goes through the positional overload, so pending and appended tables share one search. The
    // first match, compared without case, wins.
    int count = GetIndexCount();
    for (int i = 0; i < count; ++i) {
        CDaoIndexInfo candidate;
        GetIndexInfo(i, candidate, options);
        if (EqualsNoCase(candidate.m_strName, name)) {
            info = candidate;
            return;
        }
    }
    Throw(daoErrItemNotFound, "Item not found in this collection.");
}

void CDaoTableDef::CreateIndex(CDaoIndexInfo& info)
{
    RequireOpen();
    CDaoIndexInfo ix = info;
    // The field count is taken from the list, ignoring whatever the caller set. A pending index's
    // fields are checked only when Append writes it.
    ix.m_nFields = static_cast<short>(ix.m_pFieldInfos.size());
    if (m_bNew) {
        CheckName(ix.m_strName, "index");
        m_pendingIndexes.push_back(ix);
        return;
    }
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    TableMeta t = RequireTable(db, m_strName);
    bool rowidPrimary = false;
    // A single-field index on the rowid field gets a catalog row only; WriteIndex then creates no
    // SQLite index.
    if (ix.m_pFieldInfos.size() == 1) {
        int i = t.FieldIndex(ix.m_pFieldInfos[0].m_strName);
        rowidPrimary = i >= 0 && t.fields[i].rowidAlias;
    }
    impl.Atomic([&] { WriteIndex(db, t, ix, rowidPrimary); });
}

void CDaoTableDef::DeleteIndex(const std::string& name)
{
    RequireOpen();
    if (m_bNew) {
        for (auto it = m_pendingIndexes.begin(); it != m_pendingIndexes.end(); ++it)
            if (EqualsNoCase(it->m_strName, name)) {
                m_pendingIndexes.erase(it);
                return;
            }
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    }
    DaoDatabaseImpl& impl = m_pDatabase->Impl();
    sqlite3* db = impl.Db();
    TableMeta t = RequireTable(db, m_strName);
    const IndexMeta* found = nullptr;
    for (const auto& ix : t.indexes)
        if (EqualsNoCase(ix.name, name)) found = &ix;
    if (!found) Throw(daoErrItemNotFound, "The table '" + t.name + "' has no index '" + name + "'.");
    impl.Atomic([&] {
        // IF EXISTS covers an index on the rowid, which never had an SQLite index.
        Exec(db, "DROP INDEX IF EXISTS " + IndexSqlName(t.id, found->name));
        Stmt s(db, "DELETE FROM MSysIndexes WHERE TableId = ? AND Name = ?");
        s.BindInt(1, t.id);
        s.BindText(2, found->name);
        s.Exec();
    });
}
