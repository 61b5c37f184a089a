/*
 * Builds and inspects test database files through the database layer. FieldInfo turns TestField
 * values into CDaoFieldInfo. CreateTable adds each field and an optional unique index before
 * appending the definition. AppendRow and CountRows each open their own dynaset recordset for one
 * write or one scan. TestDatabase owns a TestFolder and the open CDaoDatabase, so each file is
 * created inside a fresh temporary folder. The path initializer relies on folder being declared,
 * and so built, before path. The sample helpers copy a file the build produced and can prepare it.
 */
#include "TestDatabase.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

CDaoFieldInfo FieldInfo(const TestField& field)
{
    CDaoFieldInfo info;
    info.m_strName = field.name;
    info.m_nType = field.type;
    info.m_lSize = field.size;
    info.m_lAttributes = field.attributes;
    info.m_strDefaultValue = field.defaultValue;
    info.m_bRequired = field.required;
    info.m_bAllowZeroLength = field.allowZeroLength;
    info.m_strValidationRule = field.rule;
    info.m_strValidationText = field.ruleText;
    return info;
}

long AttributesOf(short type, bool updatable)
{
    // Text fields are variable length and every other type is fixed; for example dbLong with
    // updatable gives dbFixedField | dbUpdatableField.
    return (type == dbText ? dbVariableField : dbFixedField) | (updatable ? long(dbUpdatableField) : 0L);
}

TestField RoleField(int role, long attributes)
{
    // The role number becomes the default text, so role 3 gives a long field defaulting to "3";
    // the remaining members keep the TestField defaults.
    return {"TableID", dbLong, 4, attributes, std::to_string(role)};
}

void CreateTable(CDaoDatabase& db, const std::string& name, const std::vector<CDaoFieldInfo>& fields,
                 const std::vector<std::string>& uniqueOn, const std::string& indexName)
{
    CDaoTableDef def(&db);
    def.Create(name);
    for (auto info : fields)
        def.CreateField(info);
    // The index is set on the definition before Append, so the table is appended with its fields
    // and key together.
    if (!uniqueOn.empty()) {
        CDaoIndexInfo index;
        index.m_strName = indexName;
        for (const auto& n : uniqueOn)
            index.m_pFieldInfos.push_back({n, false});
        index.m_bUnique = true;
        def.CreateIndex(index);
    }
    def.Append();
}

void CreateTable(CDaoDatabase& db, const std::string& name, const std::vector<TestField>& fields,
                 const std::vector<std::string>& uniqueOn, const std::string& indexName)
{
    std::vector<CDaoFieldInfo> infos;
    for (const auto& f : fields)
        infos.push_back(FieldInfo(f));
    CreateTable(db, name, infos, uniqueOn, indexName);
}

void AppendRow(CDaoDatabase& db, const std::string& table, const std::vector<std::string>& values,
               NullText nulls)
{
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
    rs.AddNew();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Only the exact text "NULL" is treated as null. Under KeepsDefault that column is not
        // touched, so its default applies, as it does for any column past the end of values.
        if (values[i] != "NULL")
            rs.SetFieldValue(static_cast<int>(i), COleVariant(values[i]));
        else if (nulls == NullText::StoresNull)
            rs.SetFieldNull(static_cast<int>(i));
    }
    rs.Update();
    rs.Close();
}

void MakeTable(CDaoDatabase& db, const std::string& name, std::vector<CDaoFieldInfo> fields,
               const std::vector<std::vector<std::string>>& rows)
{
    // Positions are renumbered 0, 1, 2 and so on in vector order, replacing any given. The
    // caller's vector is unaffected because it is taken by value.
    short pos = 0;
    for (auto& f : fields)
        f.m_nOrdinalPosition = pos++;
    CreateTable(db, name, fields);
    for (const auto& row : rows)
        AppendRow(db, name, row);
}

long CountRows(CDaoDatabase& db, const std::string& table, const std::string& where)
{
    CDaoRecordset rs(&db);
    // where is inserted as raw SQL; an empty string counts every row.
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]" + (where.empty() ? "" : " WHERE " + where));
    long n = 0;
    // Rows are counted by stepping through the recordset, so three matches give 3 and none give 0.
    while (!rs.IsEOF()) {
        ++n;
        rs.MoveNext();
    }
    rs.Close();
    return n;
}

TestFolder::TestFolder()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be writable. On failure
    // the constructor throws, which leaves no folder to remove.
    std::string pattern = (std::filesystem::temp_directory_path() / "parlowen-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for a test database");
    dir = pattern;
}

TestFolder::~TestFolder()
{
    // The error_code overload keeps remove_all from throwing in a destructor; a folder that cannot
    // be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TestDatabase::TestDatabase(const std::string& file)
    : path(folder.PathOf(file)), db(std::make_unique<CDaoDatabase>())
{
    db->Create(path);
}

TestDatabase::~TestDatabase()
{
    // Close errors are swallowed so that the destructor never throws. db is destroyed before
    // folder, so the file is closed before its folder is removed.
    try {
        Close();
    } catch (...) {
    }
}

void TestDatabase::AddTable(const std::string& name, const std::vector<TestField>& fields,
                            const std::vector<std::string>& uniqueOn, const std::string& indexName)
{
    CreateTable(*db, name, fields, uniqueOn, indexName);
}

void TestDatabase::AddRow(const std::string& table, const std::vector<std::string>& values, NullText nulls)
{
    AppendRow(*db, table, values, nulls);
}

long TestDatabase::Count(const std::string& table, const std::string& where)
{
    return CountRows(*db, table, where);
}

void TestDatabase::Share()
{
    // An already shared open handle is kept. Otherwise the handle is closed and the file reopened
    // with Open given only the path.
    if (db->IsOpen() && !db->IsExclusive()) return;
    db->Close();
    db->Open(path);
}

void TestDatabase::Close()
{
    // The check makes a second call, such as the destructor's after an explicit Close, do nothing.
    if (db && db->IsOpen()) db->Close();
}

std::string BuildFolder()
{
    const char* binary = std::getenv("PARLOWEN_BINARY_DIR");
    return binary ? binary : ".";
}

std::string BuiltDatabasePath(const std::string& name)
{
    return (std::filesystem::path(BuildFolder()) / "Tenderdb" / name).string();
}

std::string VariantText(const COleVariant& value)
{
    switch (value.vt) {
    case VT_BSTR:
        return value.strVal;
    case VT_NULL:
        return "NULL";
    case VT_I4:
        return std::to_string(value.lVal);
    case VT_I2:
        return std::to_string(value.iVal);
    case VT_BOOL:
        return value.boolVal ? "True" : "False";
    case VT_CY:
        // Currency shows its raw scaled integer, so 12.5 gives cy:125000.
        return "cy:" + std::to_string(value.cyVal.int64);
    default:
        return "?";
    }
}

std::string CopySampleDatabase(const std::string& folder)
{
    const std::filesystem::path sample = BuiltDatabasePath();
    const std::filesystem::path copy = std::filesystem::path(folder) / "Sampledb.mdb";
    std::error_code error;
    // An existing Sampledb.mdb in the folder is overwritten. A missing sample or a failed copy
    // returns an empty string instead of throwing.
    if (!std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing, error))
        return {};
    return copy.string();
}

std::string CopySampleDatabase(const std::string& folder, const std::function<void(CDaoDatabase&)>& prepare)
{
    std::string copy = CopySampleDatabase(folder);
    // prepare runs only after a successful copy, and the database is closed afterwards so the
    // program can open the file.
    if (!copy.empty() && prepare) {
        CDaoDatabase db;
        db.Open(copy, true);
        prepare(db);
        db.Close();
    }
    return copy;
}
