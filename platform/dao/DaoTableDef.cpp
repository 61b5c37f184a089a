#include "platform/dao/DaoTableDef.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoInternal.h"
#include "platform/dao/ValidationRule.h"

#include <cctype>

using namespace dao;

namespace {

// A physical column that keeps a table alive while it has no fields: SQLite
// cannot hold a table without columns, the engine could.
constexpr const char* kKeepColumn = "MSysKeep";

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

void NormaliseField(CDaoFieldInfo& f)
{
    CheckName(f.m_strName, "field");
    if (f.m_nType < dbBoolean || f.m_nType > dbMemo)
        Throw(daoErrTypeConversion, "The field '" + f.m_strName + "' has an invalid data type.");
    if (f.m_nType == dbText) {
        if (f.m_lSize == 0) f.m_lSize = 50;
        if (f.m_lSize < 1 || f.m_lSize > 255)
            Throw(daoErrFieldTooSmall, "The size of the text field '" + f.m_strName + "' must be 1 to 255.");
    } else {
        static const long sizes[] = {0, 1, 1, 2, 4, 8, 4, 8, 8, 0, 0, 0, 0};
        f.m_lSize = sizes[f.m_nType];
    }
    if ((f.m_lAttributes & dbAutoIncrField) && f.m_nType != dbLong)
        Throw(daoErrTypeConversion, "Only a Long field can number itself (field '" + f.m_strName + "').");
    // A rule is checked when it is stored, so that a rule the layer could not
    // enforce never reaches the file.
    ValidationRule::Parse(f.m_strValidationRule, f.m_strName);
}

void InsertColumnRow(sqlite3* db, long tableId, const CDaoFieldInfo& f, long seq)
{
    Stmt s(db, "INSERT INTO MSysColumns(TableId, Name, Seq, Ordinal, Type, Size, Attributes, Required,"
               " AllowZeroLength, CollatingOrder, DefaultValue, ValidationRule, ValidationText, ForeignName)"
               " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    s.BindInt(1, tableId);
    s.BindText(2, f.m_strName);
    s.BindInt(3, seq);
    s.BindInt(4, f.m_nOrdinalPosition);
    s.BindInt(5, f.m_nType);
    s.BindInt(6, f.m_lSize);
    s.BindInt(7, f.m_lAttributes);
    s.BindInt(8, f.m_bRequired ? 1 : 0);
    s.BindInt(9, f.m_bAllowZeroLength ? 1 : 0);
    s.BindInt(10, f.m_lCollatingOrder);
    s.BindText(11, f.m_strDefaultValue);
    s.BindText(12, f.m_strValidationRule);
    s.BindText(13, f.m_strValidationText);
    s.BindText(14, f.m_strForeignName);
    s.Exec();
}

std::string IndexSqlName(long tableId, const std::string& name)
{
    return QuoteIdent("MSysIdx" + std::to_string(tableId) + "_" + name);
}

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
    TableMeta t = RequireTable(m_pDatabase->Impl().Db(), name);
    m_strName = t.name;
    m_bOpen = true;
    m_bNew = false;
}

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
            if ((f.m_lAttributes & dbAutoIncrField) && !rowidTaken) {
                // The engine's counter becomes SQLite's own row number.
                cols += "INTEGER PRIMARY KEY";
                rowidTaken = true;
                rowidField = f.m_strName;
            } else {
                cols += SqliteColumnType(f);
            }
        }
        // STRICT: values that reach a table through SQL text keep their types too.
        Exec(db, "CREATE TABLE " + QuoteIdent(m_strName) + "(" + cols + ") STRICT");
        Stmt s(db, "INSERT INTO MSysObjects(Name, Created) VALUES(?, julianday('now') - 2415018.5)");
        s.BindText(1, m_strName);
        s.Exec();
        long id = static_cast<long>(sqlite3_last_insert_rowid(db));
        long seq = 0;
        for (const auto& f : m_pendingFields)
            InsertColumnRow(db, id, f, ++seq);
        for (const auto& ix : m_pendingIndexes) {
            TableMeta t = RequireTable(db, m_strName);
            bool rowidPrimary = ix.m_pFieldInfos.size() == 1 && !rowidField.empty() &&
                                EqualsNoCase(ix.m_pFieldInfos[0].m_strName, rowidField);
            WriteIndex(db, t, ix, rowidPrimary);
        }
    });
    m_bNew = false;
    m_pendingFields.clear();
    m_pendingIndexes.clear();
}

void CDaoTableDef::Close()
{
    m_bOpen = false;
    m_bNew = false;
    m_pendingFields.clear();
    m_pendingIndexes.clear();
}

long CDaoTableDef::GetRecordCount()
{
    RequireOpen();
    if (m_bNew) return 0;
    Stmt s(m_pDatabase->Impl().Db(), "SELECT count(*) FROM " + QuoteIdent(m_strName));
    s.Step();
    return static_cast<long>(s.Int(0));
}

short CDaoTableDef::GetFieldCount()
{
    RequireOpen();
    if (m_bNew) return static_cast<short>(m_pendingFields.size());
    return static_cast<short>(RequireTable(m_pDatabase->Impl().Db(), m_strName).fields.size());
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
    TableMeta t = RequireTable(m_pDatabase->Impl().Db(), m_strName);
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
    TableMeta t = RequireTable(m_pDatabase->Impl().Db(), m_strName);
    int i = t.FieldIndex(name);
    if (i < 0) Throw(daoErrItemNotFound, "Item not found in this collection.");
    info = t.fields[i].info;
}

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

void CDaoTableDef::CreateField(CDaoFieldInfo& info)
{
    RequireOpen();
    CDaoFieldInfo f = info;
    NormaliseField(f);
    f.m_strSourceField = f.m_strName;
    f.m_strSourceTable = m_strName;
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
    if (f.m_lAttributes & dbAutoIncrField)
        Throw(daoErrCantAppend, "A self-numbering field can only be defined when its table is made.");
    impl.Atomic([&] {
        // Rows already in the table read Null in the new field.
        Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " ADD COLUMN " + QuoteIdent(f.m_strName) + " " +
                     SqliteColumnType(f));
        if (HasPhysicalColumn(db, t.name, kKeepColumn))
            Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " DROP COLUMN " + QuoteIdent(kKeepColumn));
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
    for (const auto& ix : t.indexes)
        for (const auto& f : ix.fields)
            if (EqualsNoCase(f.first, name))
                Throw(daoErrCantAppend,
                      "Cannot delete the field '" + name + "': it is part of the index '" + ix.name + "'.");
    if (t.fields[i].rowidAlias)
        Throw(daoErrCantAppend, "Cannot delete the field '" + name + "': it numbers the table's rows.");
    const std::string fieldName = t.fields[i].info.m_strName;
    impl.Atomic([&] {
        if (t.fields.size() == 1 && !HasPhysicalColumn(db, t.name, kKeepColumn))
            Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " ADD COLUMN " + QuoteIdent(kKeepColumn) + " ANY");
        Exec(db, "ALTER TABLE " + QuoteIdent(t.name) + " DROP COLUMN " + QuoteIdent(fieldName));
        Stmt s(db, "DELETE FROM MSysColumns WHERE TableId = ? AND Name = ?");
        s.BindInt(1, t.id);
        s.BindText(2, fieldName);
        s.Exec();
    });
}

short CDaoTableDef::GetIndexCount()
{
    RequireOpen();
    if (m_bNew) return static_cast<short>(m_pendingIndexes.size());
    return static_cast<short>(RequireTable(m_pDatabase->Impl().Db(), m_strName).indexes.size());
}

namespace {
void FillIndexInfo(const IndexMeta& ix, CDaoIndexInfo& info)
{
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
    TableMeta t = RequireTable(m_pDatabase->Impl().Db(), m_strName);
    if (index < 0 || index >= static_cast<int>(t.indexes.size()))
        Throw(daoErrItemNotFound, "Item not found in this collection.");
    FillIndexInfo(t.indexes[index], info);
}

void CDaoTableDef::GetIndexInfo(const std::string& name, CDaoIndexInfo& info, unsigned long options)
{
    RequireOpen();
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
        Exec(db, "DROP INDEX IF EXISTS " + IndexSqlName(t.id, found->name));
        Stmt s(db, "DELETE FROM MSysIndexes WHERE TableId = ? AND Name = ?");
        s.BindInt(1, t.id);
        s.BindText(2, found->name);
        s.Exec();
    });
}
