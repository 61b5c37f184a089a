/*
 * Checks the two databases built with the project against the schema and rows the application
 * expects. Each test opens a built file through the fixture, reads table, field and index
 * definitions and rows through the data-access classes, and compares them with fixed expectations.
 * A test skips when the file has not been built. The last test also reads the raw SQLite handle
 * under the layer to check how keys are handed out.
 */
#include "platform/dao/Dao.h"
#include "platform/dao/DaoInternal.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Holds one database object for each test; every test opens a file through OpenBuilt before
// reading anything.
class SampleDbTest : public testing::Test
{
protected:
    // Returns false without opening anything when the named file is missing, so the caller can
    // skip instead of failing.
    bool OpenBuilt(const char* name)
    {
        std::string path = BuiltDatabasePath(name);
        if (!std::filesystem::exists(path)) return false;
        db.Open(path, false, true);
        return true;
    }
    CDaoDatabase db;
};

TEST_F(SampleDbTest, TablesAreListedInCreationOrderWithTheirRoles)
{
    if (!OpenBuilt("Sampledb.mdb")) GTEST_SKIP() << "the databases are built with the project";
    const char* names[] = {"Supplier",  "Client",   "Materials",        "Components",     "LabourSkill",
                           "PlantList", "Projects", "MaterialBillList", "LabourBillList", "PlantBillList",
                           "Sundries",  "PASSWORD", "ACCESSCONTROL"};
    ASSERT_EQ(db.GetTableDefCount(), 13);
    for (int i = 0; i < 13; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        EXPECT_EQ(info.m_strName, names[i]);
        CDaoTableDef td(&db);
        td.Open(info.m_strName);
        // Only the first 11 tables carry a TableID, defaulting to 10 plus their position: Supplier
        // gets "10" and Sundries, at 10, gets "20". PASSWORD and ACCESSCONTROL have no such field,
        // so looking it up throws.
        if (i < 11) {
            CDaoFieldInfo f;
            td.GetFieldInfo("TableID", f, AFX_DAO_ALL_INFO);
            EXPECT_EQ(f.m_strDefaultValue, std::to_string(10 + i)) << names[i];
            // TableID must be the last field, so its ordinal is one less than the field count.
            EXPECT_EQ(f.m_nOrdinalPosition, td.GetFieldCount() - 1) << "TableID is last in " << names[i];
        } else {
            CDaoFieldInfo f;
            EXPECT_THROW(td.GetFieldInfo("TableID", f), CDaoException);
        }
    }
}

TEST_F(SampleDbTest, FieldPropertiesFollowTheSchema)
{
    if (!OpenBuilt("Sampledb.mdb")) GTEST_SKIP() << "the databases are built with the project";
    // Each case gives the expected type, size, attributes, required flag, default and validation
    // rule of one field. The trace names the field when a check fails.
    struct Case
    {
        const char* table;
        const char* field;
        short type;
        long size, attributes;
        bool required;
        const char* defaultValue;
        const char* rule;
    } cases[] = {
        {"Supplier", "SupplName", dbText, 50, 34, true, "", ""},
        {"Supplier", "WebSite", dbMemo, 0, 32800, false, "", ""},
        {"Supplier", "Rating", dbLong, 4, 33, false, "5", "Between 1 And 10"},
        {"Supplier", "Preferred", dbBoolean, 1, 33, false, "No", "In (Yes, No)"},
        {"Materials", "ListPrice", dbCurrency, 8, 32, false, "0", ""},
        {"Materials", "Picture", dbLongBinary, 0, 32, false, "", ""},
        {"Projects", "Status", dbText, 10, 34, false, "\"Open\"", "In (\"Open\", \"Awarded\", \"Lost\")"},
        {"MaterialBillList", "MatBillID", dbLong, 4, 17, false, "", ""},
        {"LabourBillList", "NumHours", dbSingle, 4, 33, false, "0", ""},
        {"PlantList", "StockOnHand", dbInteger, 2, 33, false, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        CDaoTableDef td(&db);
        td.Open(c.table);
        CDaoFieldInfo f;
        td.GetFieldInfo(c.field, f, AFX_DAO_ALL_INFO);
        EXPECT_EQ(f.m_nType, c.type);
        EXPECT_EQ(f.m_lSize, c.size);
        EXPECT_EQ(f.m_lAttributes, c.attributes);
        EXPECT_EQ(f.m_bRequired, c.required);
        EXPECT_EQ(f.m_lCollatingOrder, 1033);
        EXPECT_EQ(f.m_strDefaultValue, c.defaultValue);
        EXPECT_EQ(f.m_strValidationRule, c.rule);
    }
    CDaoTableDef td(&db);
    td.Open("Materials");
    CDaoIndexInfo ix;
    // The first index of Materials must be unique over two fields, and Supplier must be the
    // second.
    td.GetIndexInfo(0, ix);
    EXPECT_TRUE(ix.m_bUnique);
    ASSERT_EQ(ix.m_nFields, 2);
    EXPECT_EQ(ix.m_pFieldInfos[1].m_strName, "Supplier");
}

TEST_F(SampleDbTest, RowsHoldDateCodesExactPricesAndRoles)
{
    if (!OpenBuilt("Sampledb.mdb")) GTEST_SKIP() << "the databases are built with the project";
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Supplier");
    // Right after Open the current row is the first Supplier row. MoveLast then reaches the last
    // row, whose WebSite is null.
    ASSERT_EQ(rs.GetRecordCount(), 7);
    EXPECT_EQ(rs.GetFieldValue("SupplName").strVal, "Acme Building Supplies");
    EXPECT_EQ(rs.GetFieldValue("Phone").strVal, "041 555 0110");
    EXPECT_EQ(rs.GetFieldValue("E_Mail").strVal, "info@acme.example");
    EXPECT_EQ(rs.GetFieldValue("WebSite").strVal, "Acme#https://www.acmebuild.example#");
    // The expected code is a date part times 1440, plus the minutes of the time of day, 14 * 60 +
    // 35 = 875.
    EXPECT_EQ(rs.GetFieldValue("LastOrderDateTime").lVal, (2024 * 416 + 3 * 32 + 28) * 1440 + 14 * 60 + 35);
    EXPECT_TRUE(rs.GetFieldValue("Preferred").boolVal);
    EXPECT_EQ(rs.GetFieldValue("TableID").lVal, 10);
    rs.MoveLast();
    EXPECT_EQ(rs.GetFieldValue("SupplName").strVal, "Sunset Paint Centre");
    EXPECT_TRUE(rs.GetFieldValue("WebSite").IsNull());

    CDaoRecordset mat(&db);
    mat.Open(dbOpenDynaset, "SELECT * FROM Materials");
    EXPECT_EQ(mat.GetRecordCount(), 30);
    struct Price
    {
        const char* ref;
        // Currency is compared as its scaled 64-bit integer, so the check is exact. For CEM-425
        // the cost 1065600 is 1.2 times the net 888000, while DRS-813 has a cost but a zero net
        // price.
        std::int64_t net, cost;
    } prices[] = {{"CEM-425", 888000, 1065600}, {"TAP-BSN", 6120000, 7344000}, {"DRS-813", 0, 13380000}};
    for (const auto& p : prices) {
        // A missing reference stops the test, because reading fields would otherwise come from
        // whatever row the cursor is on.
        ASSERT_TRUE(mat.FindFirst(std::string("MaterialRef = '") + p.ref + "'")) << p.ref;
        EXPECT_EQ(mat.GetFieldValue("NetPrice").cyVal.int64, p.net) << p.ref;
        EXPECT_EQ(mat.GetFieldValue("UnitCost").cyVal.int64, p.cost) << p.ref;
        EXPECT_EQ(mat.GetFieldValue("PriceDate").lVal, 2024 * 416 + 3 * 32 + 1);
    }
    // Finds CEM-425 again, because the loop left the cursor on DRS-813.
    ASSERT_TRUE(mat.FindFirst("MaterialRef = 'CEM-425'"));
    EXPECT_EQ(mat.GetFieldValue("Supplier").strVal, "Acme Building Supplies");

    CDaoRecordset bill(&db);
    // Ordering by MatBillID makes the first row the first bill and MoveLast the one with ID 20.
    bill.Open(dbOpenDynaset, "SELECT * FROM MaterialBillList ORDER BY MatBillID");
    EXPECT_EQ(bill.GetRecordCount(), 20);
    EXPECT_EQ(bill.GetFieldValue("Materials").strVal, "CEM-425");
    EXPECT_EQ(bill.GetFieldValue("UnitCost").cyVal.int64, 1065600);
    bill.MoveLast();
    EXPECT_EQ(bill.GetFieldValue("MatBillID").lVal, 20);
    EXPECT_EQ(bill.GetFieldValue("ProjNo").strVal, "P1004");

    CDaoRecordset acl(&db);
    acl.Open(dbOpenDynaset, "SELECT * FROM ACCESSCONTROL WHERE UserName = 'CLERK'");
    ASSERT_EQ(acl.GetRecordCount(), 1);
    EXPECT_EQ(acl.GetFieldValue("Parts").strVal, "REC");
    // The CLERK row gives no value for Sundries.
    EXPECT_TRUE(acl.GetFieldValue("Sundries").IsNull());
}

TEST_F(SampleDbTest, BillListsOfBothDatabasesAreIndexedByTheirProject)
{
    for (const char* file : {"Sampledb.mdb", "Template.mdb"}) {
        // Closes the file left open by the previous pass before OpenBuilt opens the next one.
        if (db.IsOpen()) db.Close();
        if (!OpenBuilt(file)) GTEST_SKIP() << "the databases are built with the project";
        // The materials bill list is also read a material at a time.
        struct Table
        {
            const char* name;
            std::vector<std::string> indexed;
        } tables[] = {{"MaterialBillList", {"ProjNo", "Materials"}},
                      {"LabourBillList", {"ProjNo"}},
                      {"PlantBillList", {"ProjNo"}}};
        for (const auto& table : tables) {
            SCOPED_TRACE(std::string(file) + " " + table.name);
            CDaoTableDef td(&db);
            td.Open(table.name);
            // Index 0 is not checked. The indexes after it must be one per listed field, in the
            // listed order, each non-unique and over one field.
            ASSERT_EQ(td.GetIndexCount(), 1 + static_cast<int>(table.indexed.size()));
            for (std::size_t i = 0; i < table.indexed.size(); ++i) {
                CDaoIndexInfo ix;
                td.GetIndexInfo(static_cast<int>(i) + 1, ix, AFX_DAO_ALL_INFO);
                EXPECT_FALSE(ix.m_bUnique);
                ASSERT_EQ(ix.m_nFields, 1);
                EXPECT_EQ(ix.m_pFieldInfos[0].m_strName, table.indexed[i]);
            }
        }
    }
}

TEST_F(SampleDbTest, TheTemplateHasTheDefinitionsAndOnlyThePasswordRow)
{
    if (!OpenBuilt("Template.mdb")) GTEST_SKIP() << "the databases are built with the project";
    ASSERT_EQ(db.GetTableDefCount(), 13);
    for (int i = 0; i < 13; ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info, AFX_DAO_ALL_INFO);
        // The template's tables are all empty except PASSWORD, which holds exactly one row.
        EXPECT_EQ(info.m_lRecordCount, info.m_strName == "PASSWORD" ? 1 : 0) << info.m_strName;
    }
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM PASSWORD");
    // The template's one password row has no password, a zero change date and the access-control
    // switch off.
    EXPECT_TRUE(rs.GetFieldValue("ApplPassword").IsNull());
    EXPECT_EQ(rs.GetFieldValue("PwdChangeDate").lVal, 0);
    EXPECT_FALSE(rs.GetFieldValue("ACL_Switch").boolVal);
}

// A new database is a copy of the template: both come with keys that are
// never given to a second row, past every key their rows hold.
TEST_F(SampleDbTest, BothDatabasesKeepEveryTablesKeysForEver)
{
    for (const char* name : {"Sampledb.mdb", "Template.mdb"}) {
        if (!OpenBuilt(name)) GTEST_SKIP() << "the databases are built with the project";
        // Works on the SQLite connection under the layer, because sqlite_sequence cannot be seen
        // through it.
        sqlite3* raw = db.Impl().Db();
        EXPECT_TRUE(dao::TablesReusingKeys(raw).empty()) << name;
        for (int i = 0; i < db.GetTableDefCount(); ++i) {
            CDaoTableDefInfo info;
            db.GetTableDefInfo(i, info);
            // A table passes when its largest rowid is at most the sequence recorded for it. Both
            // sides default to 0, so an empty table with no sequence row compares 0 <= 0 and
            // passes.
            dao::Stmt s(raw, "SELECT (SELECT ifnull(max(rowid), 0) FROM " + dao::QuoteIdent(info.m_strName) +
                                 ") <= ifnull((SELECT seq FROM sqlite_sequence WHERE name = ?), 0)");
            s.BindText(1, info.m_strName);
            ASSERT_TRUE(s.Step());
            EXPECT_EQ(s.Int(0), 1) << name << " " << info.m_strName;
        }
        // Closes so the next pass's OpenBuilt starts from a closed database.
        db.Close();
    }
}

} // namespace
