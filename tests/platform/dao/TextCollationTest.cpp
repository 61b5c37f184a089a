#include "platform/dao/TextCollation.h"
#include "DaoFixture.h"
#include "platform/dao/JetSql.h"

#include <algorithm>
#include <cstring>
#include <set>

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

// A key or a Like pattern is narrowed by the index ranges of the spellings of
// its beginning: the forms of a letter may differ in their length in bytes
// (the dotless ı and I, the long s and s, the Kelvin sign and k, ẞ and ß) or
// in their first byte (Σ, σ and final ς), and every one of them is found.
TEST_F(TextCollationTest, AKeyOrPatternFindsTheRowsOfEachFormOfItsFirstLetter)
{
    const std::string path = PathOf("forms.mdb");
    CDaoDatabase db;
    db.Create(path);
    MakeTable(db, "Names", {Field("Name", dbText, 40, true)}, {"Name"});
    for (const char* name :
         {"\u212Aelvin Co", "kelvin co", "ſtone Works", "STONE works", "Stone Age", "Ispanak", "ıspanak", "İSPANAK",
          "ßtraße", "ẞTRAẞE", "σοφος", "ςΟΦΟΣ", "Σοφία", "Łódź", "Lodz", "Świdnica", "świeca", "Zenith", "Σκυρόδεμα", "SISI SISI", "ſiſi ſiſi"})
        AppendRow(db, "Names", {name});
    struct Case
    {
        const char* where;
        std::set<std::string> names;
    } cases[] = {
        {"Name = 'ſTONE WORKS'", {"ſtone Works", "STONE works"}},
        {"Name = '\u212Aelvin co'", {"\u212Aelvin Co", "kelvin co"}},
        {"Name = 'ıspanak'", {"Ispanak", "ıspanak", "İSPANAK"}},
        {"Name = 'ẞtraße'", {"ßtraße", "ẞTRAẞE"}},
        {"Name = 'ΣΟΦΟΣ'", {"σοφος", "ςΟΦΟΣ"}},
        {"Name = 'łÓDŹ'", {"Łódź"}},
        {"Name = 'świdnica' Or Name = 'Zenith'", {"Świdnica", "Zenith"}},
        {"Name Like 'ſtone*'", {"ſtone Works", "STONE works", "Stone Age"}},
        {"Name Like '\u212A*'", {"\u212Aelvin Co", "kelvin co"}},
        {"Name Like 'Kelvin*'", {"\u212Aelvin Co", "kelvin co"}},
        {"Name Like 'ı*'", {"Ispanak", "ıspanak", "İSPANAK"}},
        {"Name Like 'I*'", {"Ispanak", "ıspanak", "İSPANAK"}},
        {"Name Like 'ẞ*'", {"ßtraße", "ẞTRAẞE"}},
        {"Name Like 'ς*'", {"σοφος", "ςΟΦΟΣ", "Σοφία", "Σκυρόδεμα"}},
        {"Name Like 'Ś*' Or Name = 'ΣΟΦΟΣ'", {"Świdnica", "świeca", "σοφος", "ςΟΦΟΣ"}},
        {"Name Like 'σκυ*'", {"Σκυρόδεμα"}},
        // Too many spellings of the whole: the rows of its first letters.
        {"Name = 'ſİſİ ſİſİ'", {"SISI SISI", "ſiſi ſiſi"}},
        {"Name Like 'ſİſİ*'", {"SISI SISI", "ſiſi ſiſi"}},
        {"Not Name Like 'ł*' And Name Like 'l*'", {"Lodz"}},
        {"Not (Name = 'łódź') And Name Like 'l*'", {"Lodz"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> found;
        for (const std::string& name : [&] {
                 std::vector<std::string> v;
                 const std::string all = Names(db, std::string("SELECT Name FROM Names WHERE ") + c.where);
                 for (std::size_t at = 0; !all.empty() && at <= all.size();) {
                     const std::size_t bar = std::min(all.find('|', at), all.size());
                     v.push_back(all.substr(at, bar - at));
                     at = bar + 1;
                 }
                 return v;
             }())
            found.insert(name);
        EXPECT_EQ(found, c.names) << c.where;
        CDaoTransaction tx(db);
        db.Execute(std::string("DELETE FROM Names WHERE ") + c.where);
        EXPECT_EQ(db.GetRecordsAffected(), static_cast<long>(c.names.size())) << c.where;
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
    ASSERT_TRUE(dao::RegisterTextCollations(raw));
    for (const char* where : {"Name Like 'Zen*'", "Name Like 'Zen*ł'", "Name = 'Alpha'", "Name = 'ilik'",
                              "'ZABRZE STAL' = Name", "Name In ('Strasse Nord', 'BRK-CLY')"}) {
        const std::string plan = one(
            ("EXPLAIN QUERY PLAN SELECT rowid FROM Names WHERE " + dao::TranslateExpression(where)).c_str(),
            3);
        EXPECT_EQ(plan.rfind("SEARCH ", 0), 0u) << where << ": " << plan;
    }
    sqlite3_close(raw);
}

namespace {

// Owners(Name T40 unique, Code L) and Items(Ref T10, Owner T40, OwnerCode L)
// naming them in other cases and scripts, in a file made with an index on
// Items' Owner or, as files made before, without one.
std::vector<std::pair<std::string, long>> kOwners = {
    {"Acme Supplies", 1}, {"Łódź Works", 2}, {"Σοφία", 3}, {"Lodz Timber", 4}, {"Zenith", 5}, {"Nobody", 6},
};

void MakeOwnersAndItems(const std::string& path, bool ownerIndexed, long moreItems = 0)
{
    CDaoDatabase db;
    db.Create(path);
    const auto field = [](const char* name, short type, long size) {
        return FieldInfo({name, type, size, AttributesOf(type)});
    };
    MakeTable(db, "Owners", {field("Name", dbText, 40), field("Code", dbLong, 4)}, {});
    MakeTable(db, "Items",
              {field("Ref", dbText, 10), field("Owner", dbText, 40), field("OwnerCode", dbLong, 4)}, {});
    if (ownerIndexed) {
        CDaoTableDef td(&db);
        td.Open("Items");
        CDaoIndexInfo ix;
        ix.m_strName = "Owner";
        ix.m_pFieldInfos.push_back({"Owner", false});
        td.CreateIndex(ix);
    }
    for (const auto& [name, code] : kOwners)
        AppendRow(db, "Owners", {name, std::to_string(code)});
    // Zenith's item names it by its code alone; one item names nobody.
    for (const std::vector<std::string>& item :
         std::vector<std::vector<std::string>>{{"I-1", "aCME SUPPLIES", "1"},
                                               {"I-2", "łÓDŹ WORKS", "9"},
                                               {"I-3", "ΣΟΦΊΑ", "3"},
                                               {"I-4", "Zenith Two", "5"},
                                               {"I-5", "NULL", "6"}})
        AppendRow(db, "Items", item);
    CDaoTransaction tx(db);
    CDaoRecordset items(&db);
    items.Open(dbOpenDynaset, "SELECT * FROM Items WHERE Ref = ''");
    for (long i = 0; i < moreItems; ++i) {
        items.AddNew();
        items.SetFieldValue(0, COleVariant("M-" + std::to_string(i)));
        items.SetFieldValue(1, COleVariant("Maker " + std::to_string(i)));
        items.SetFieldValue(2, COleVariant(std::to_string(100 + i)));
        items.Update();
    }
    items.Close();
    tx.Commit();
    db.Close();
}

std::vector<COleVariant> OwnerKeys(CDaoDatabase& db, const std::set<std::string>& names)
{
    std::vector<COleVariant> keys;
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT Name FROM Owners");
    for (; !rs.IsEOF(); rs.MoveNext())
        if (names.count(VariantText(rs.GetFieldValue(0)))) keys.push_back(rs.GetBookmark());
    return keys;
}

} // namespace

TEST_F(TextCollationTest, ALinkCheckOfManyRowsFindsTheRowsNamingThemInAnyCaseWithOrWithoutAnIndex)
{
    const std::vector<std::pair<std::string, std::string>> byName = {{"Owner", "Name"}};
    const std::vector<std::pair<std::string, std::string>> byNameAndCode = {{"Owner", "Name"},
                                                                            {"OwnerCode", "Code"}};
    struct Case
    {
        std::set<std::string> owners;
        bool byCodeToo;
        bool refers;
    } cases[] = {
        {{"Acme Supplies"}, false, true},
        {{"Łódź Works"}, false, true},
        {{"Σοφία"}, false, true},
        // The ASCII spelling of a name beyond ASCII is another name.
        {{"Lodz Timber"}, false, false},
        {{"Zenith", "Nobody"}, false, false},
        {{"Nobody", "Lodz Timber", "Acme Supplies"}, false, true},
        {{}, false, false},
        {{"Acme Supplies"}, true, true},
        {{"Σοφία", "Nobody"}, true, true},
        // Named, but under another code.
        {{"Łódź Works"}, true, false},
    };
    for (const bool indexed : {true, false}) {
        const std::string path = PathOf(indexed ? "indexed.mdb" : "before.mdb");
        MakeOwnersAndItems(path, indexed);
        CDaoDatabase db;
        db.Open(path);
        for (const auto& c : cases) {
            std::string what = indexed ? "indexed:" : "no index:";
            for (const auto& o : c.owners)
                what += " " + o;
            EXPECT_EQ(db.AnyRowRefers("Owners", OwnerKeys(db, c.owners), "Items",
                                      c.byCodeToo ? byNameAndCode : byName),
                      c.refers)
                << what << (c.byCodeToo ? " (and code)" : "");
        }
    }
}

TEST_F(TextCollationTest, ALinkCheckOfRowsWithPlainNamesReadsTheLinkedIndexNotTheWholeTable)
{
    // The engine's steps the check takes, counted a hundred at a time: with
    // the index they follow the rows named; without it the linked table is
    // read whole. The answer is the same.
    const std::string indexedPath = PathOf("steps-indexed.mdb"), beforePath = PathOf("steps-before.mdb");
    MakeOwnersAndItems(indexedPath, true, 20000);
    MakeOwnersAndItems(beforePath, false, 20000);
    const auto stepsOf = [](const std::string& path, const std::set<std::string>& owners, bool& refers) {
        CDaoDatabase db;
        db.Open(path);
        const std::vector<COleVariant> keys = OwnerKeys(db, owners);
        long reports = 0;
        {
            CDaoDatabase::ProgressWatch watch(
                db, [&] { return ++reports > 0; }, 100);
            refers = db.AnyRowRefers("Owners", keys, "Items", {{"Owner", "Name"}});
        }
        return reports;
    };
    for (const auto& owners :
         {std::set<std::string>{"Acme Supplies", "Zenith"}, std::set<std::string>{"Nobody"}}) {
        bool withIndex = false, without = false;
        const long indexedSteps = stepsOf(indexedPath, owners, withIndex);
        const long wholeSteps = stepsOf(beforePath, owners, without);
        EXPECT_EQ(withIndex, without) << *owners.begin();
        EXPECT_EQ(withIndex, owners.count("Acme Supplies") > 0) << *owners.begin();
        EXPECT_LT(indexedSteps * 50, wholeSteps)
            << *owners.begin() << ": " << indexedSteps << " against " << wholeSteps;
    }
}

// A byte that begins no character is the replacement character, never one
// of the ASCII signs its low bits name, and a sequence cut short does not
// take the character after it.
TEST(TextComparison, BytesThatBeginNoCharacterCompareAsTheReplacementCharacter)
{
    struct Case
    {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"\xBF", "?", 1},            // a stray continuation byte is not '?'
        {"\x80", "", 1},             // nor the end of the text
        {"x\x81", "x\x01", 1},       // nor a control character
        {"\x80", "\xBF", 0},         // every such byte is the same character
        {"\xF8", "\xEF\xBF\xBD", 0}, // a lead byte UTF-8 never uses, and U+FFFD itself
        {"\xC3(", "\xC3\xA8", 1},    // a cut-short é is no è, and keeps its '('
        {"\xC3(", "\xEF\xBF\xBD(", 0},
        {"\xE2\x82", "\xE2\x82\xAC", 1}, // the euro sign cut short at the end
    };
    for (const auto& c : cases) {
        const int got = dao::CompareFolded(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << testing::PrintToString(c.a) << " / " << c.b;
        const int back = dao::CompareFolded(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << testing::PrintToString(c.b) << " / " << c.a;
    }
    EXPECT_FALSE(dao::JetLikeMatch("?", "\xC3("));
    EXPECT_TRUE(dao::JetLikeMatch("??", "\xC3("));
}

// The engine refuses to replace a collation while a statement of the
// connection runs; the registration says so (and frees its collator)
// instead of leaving the connection comparing text by other rules.
TEST(TextComparison, ARefusedRegistrationIsReported)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    // Only the sort collation is there to be replaced: the first one goes in.
    ASSERT_EQ(sqlite3_create_collation(raw, dao::kSortCollation, SQLITE_UTF8, nullptr,
                                       [](void*, int, const void*, int, const void*) { return 0; }),
              SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(raw, "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_stmt* running = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT x FROM t", -1, &running, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(running), SQLITE_ROW);
    EXPECT_FALSE(dao::RegisterTextCollations(raw));
    sqlite3_finalize(running);
    EXPECT_TRUE(dao::RegisterTextCollations(raw));
    sqlite3_stmt* order = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT 'b' > 'A' COLLATE UNICODE", -1, &order, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(order), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(order, 0), 1);
    sqlite3_finalize(order);
    sqlite3_close(raw);
}

} // namespace
