#include "platform/dao/TextCollation.h"
#include "DaoFixture.h"
#include "platform/dao/JetSql.h"

#include <algorithm>
#include <cstring>

namespace {

// Names in Polish, Czech, German, French, Russian, Greek and Turkish, in the
// order a sort by name shows them: the language-neutral order, where a
// letter's marks count only between words of the same letters.
const std::vector<std::string> kSorted = {
    "Alpha",         "École Centrale", "Ecole Nord",   "ilik",         "Işık Yapı",    "İstanbul Yapı",
    "Łódź Builders", "Lodz Timber",    "Ölmühle",      "Straße 5 Bau", "Strasse Nord", "Zabrze Stal",
    "Zenith",        "Žilina Stavby",  "Αθήνα Δομική", "ΟΔΟΣ",         "Бетон",        "бетон плюс",
};

class TextCollationTest : public DaoTest
{
protected:
    // Names(Name T40 unique, Town T40), the rows in an order of their own.
    std::string MakeNames()
    {
        std::string path = PathOf("names.mdb");
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Names", {Field("Name", dbText, 40, true), Field("Town", dbText, 40)}, {"Name"});
        std::vector<std::string> rows = kSorted;
        std::reverse(rows.begin(), rows.end());
        std::rotate(rows.begin(), rows.begin() + 7, rows.end());
        for (const std::string& name : rows)
            AppendRow(db, "Names", {name, "Town of " + name});
        db.Close();
        return path;
    }

    static std::string Names(CDaoDatabase& db, const std::string& sql)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, sql);
        std::string got;
        for (; !rs.IsEOF(); rs.MoveNext())
            got += (got.empty() ? "" : "|") + Text(rs.GetFieldValue(0));
        return got;
    }
};

TEST_F(TextCollationTest, SearchesInMixedCaseFindTheRowsInEveryScript)
{
    const std::string path = MakeNames();
    CDaoDatabase db;
    db.Open(path);
    struct Case
    {
        const char* where;
        const char* names; // in the order of a sort by name
    } cases[] = {
        {"Name Like 'łódź*'", "Łódź Builders"},
        {"Name Like 'ŁÓDŹ b*'", "Łódź Builders"},
        {"Name Like 'ž*'", "Žilina Stavby"},
        {"Name Like 'б*'", "Бетон|бетон плюс"},
        {"Name Like 'БЕТОН П*'", "бетон плюс"},
        {"Name Like 'école*'", "École Centrale"},
        {"Name Like 'STRAẞE*'", "Straße 5 Bau"},
        {"Name Like 'stra*'", "Straße 5 Bau|Strasse Nord"},
        {"Name Like 'οδος'", "ΟΔΟΣ"},
        {"Name Like 'αθήνα*'", "Αθήνα Δομική"},
        {"Name Like 'istanbul*'", "İstanbul Yapı"},
        {"Name Like 'IŞIK*'", "Işık Yapı"},
        {"Name Like 'I*'", "ilik|Işık Yapı|İstanbul Yapı"},
        {"Name Like 'zen*' Or Town Like '*ölmühle'", "Ölmühle|Zenith"},
        {"Name Like 'Ecole*'", "Ecole Nord"},
        {"Name = 'ŁÓDŹ BUILDERS'", "Łódź Builders"},
        {"'işık yapı' = Name", "Işık Yapı"},
        {"Name = 'ZENITH'", "Zenith"},
        {"Name <> 'бЕТОН' And Name Like 'б*'", "бетон плюс"},
        {"Name In ('łódź builders', 'ZENITH')", "Łódź Builders|Zenith"},
        {"Name Not In ('łÓDŹ builders', 'x') And Name Like '*d*'", "Ecole Nord|Lodz Timber|Strasse Nord"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(db, std::string("SELECT Name FROM Names WHERE ") + c.where + " ORDER BY Name"),
                  c.names)
            << c.where;
        // A filter and an action statement read the criterion alike.
        CDaoRecordset rs(&db);
        rs.m_strFilter = c.where;
        rs.m_strSort = "Name";
        rs.Open(dbOpenDynaset, "Names");
        std::string filtered;
        for (; !rs.IsEOF(); rs.MoveNext())
            filtered += (filtered.empty() ? "" : "|") + Text(rs.GetFieldValue(0));
        EXPECT_EQ(filtered, c.names) << c.where;
        CDaoTransaction tx(db);
        db.Execute(std::string("DELETE FROM Names WHERE ") + c.where);
        EXPECT_EQ(db.GetRecordsAffected(), std::count(c.names, c.names + std::strlen(c.names), '|') + 1)
            << c.where;
        tx.Rollback();
    }
}

TEST_F(TextCollationTest, ASortOrdersTextAsADictionaryDoesAndTheFileKeepsSqlitesOwnCollation)
{
    const std::string path = MakeNames();
    std::string ascending, descending;
    for (const std::string& name : kSorted) {
        ascending += (ascending.empty() ? "" : "|") + name;
        descending = name + (descending.empty() ? "" : "|") + descending;
    }
    {
        CDaoDatabase db;
        db.Open(path);
        EXPECT_EQ(Names(db, "SELECT Name FROM Names ORDER BY [Name]"), ascending);
        EXPECT_EQ(Names(db, "SELECT Name FROM Names ORDER BY Town DESC, Name"), descending);
        // A row added later takes its place in the order.
        AppendRow(db, "Names", {"łąka", ""});
        EXPECT_NE(Names(db, "SELECT Name FROM Names ORDER BY Name")
                      .find("İstanbul Yapı|łąka|Łódź Builders|Lodz Timber"),
                  std::string::npos);
    }
    // Any SQLite tool reads and writes the file: its schema names only
    // SQLite's collations, and its index is whole.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto one = [raw](const char* sql, int column = 0) {
        sqlite3_stmt* st = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(raw, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
            sqlite3_column_text(st, column))
            text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        sqlite3_finalize(st);
        return text;
    };
    const std::string schema = one("SELECT group_concat(sql, ' ') FROM sqlite_master");
    EXPECT_EQ(schema.find(dao::kCaseFoldCollation), std::string::npos) << schema;
    EXPECT_EQ(schema.find(dao::kSortCollation), std::string::npos) << schema;
    EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO Names(Name) VALUES('Żabka')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(one("PRAGMA integrity_check"), "ok");
    // A search that begins with letters only ASCII letters fold to still
    // reads the index of the column, and so does a look-up by a key of
    // ASCII text, whatever its letters.
    dao::RegisterTextCollations(raw);
    for (const char* where : {"Name Like 'Zen*'", "Name Like 'Zen*ł'", "Name = 'Alpha'", "Name = 'ilik'",
                              "'ZABRZE STAL' = Name", "Name In ('Strasse Nord', 'BRK-CLY')"}) {
        const std::string plan = one(
            ("EXPLAIN QUERY PLAN SELECT rowid FROM Names WHERE " + dao::TranslateExpression(where)).c_str(),
            3);
        EXPECT_EQ(plan.rfind("SEARCH ", 0), 0u) << where << ": " << plan;
    }
    sqlite3_close(raw);
}

} // namespace
