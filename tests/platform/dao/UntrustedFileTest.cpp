// A database file is input: whoever can write a shared file can put any
// schema in it. What the file holds runs as the one statement it is, stays
// inside the file, and can always be stopped.
#include "DaoFixture.h"
#include "platform/dao/CheckStop.h"
#include "support/RawSql.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// What a plain SQLite tool does: "" when it went through, else its error.
std::string Raw(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string out = rc == SQLITE_OK ? "" : error ? error : "error";
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Everything a file holds, as a plain tool lists it.
std::string Everything(const std::string& path)
{
    std::string out = RawRows(path, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    for (const std::string table : {"People", "Loot", "MSysObjects"})
        out += RawRows(path, "SELECT * FROM \"" + table + "\" ORDER BY rowid");
    return out;
}

// A statement that never ends by itself, run by a trigger the file holds.
constexpr const char* EndlessTrigger =
    "CREATE VIEW Endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
    "SELECT count(*) AS c FROM n;"
    "CREATE TRIGGER Forever AFTER INSERT ON People BEGIN SELECT c FROM Endless; END;";

constexpr const char* EndlessInsert = "INSERT INTO People (Name, Town, Age) VALUES ('Never', 'x', 1)";

class UntrustedFileTest : public DaoTest
{
protected:
    // A file of ours with a table made before keys were kept for ever, as a
    // plain tool would add one: Loot(a, b), listed, without a counter key.
    std::string WithOldTable()
    {
        const std::string path = MakePeople({{"Ann", "Cork", 30}, {"Bob", "Kerry", 40}});
        EXPECT_EQ(Raw(path, "CREATE TABLE Loot(a TEXT, b INTEGER);"
                            "INSERT INTO MSysObjects(Name) VALUES('Loot');"),
                  "");
        return path;
    }
    // Another SQLite file of the user's, private to them.
    std::string PrivateFile()
    {
        const std::string path = PathOf("private.db");
        EXPECT_EQ(Raw(path, "CREATE TABLE Supplier(SupplName TEXT); CREATE TABLE Materials(Item TEXT);"
                            "INSERT INTO Supplier VALUES ('s1'), ('s2'), ('s3');"
                            "INSERT INTO Materials VALUES ('m1'), ('m2');"),
                  "");
        ::chmod(path.c_str(), 0600);
        return path;
    }
};

long long Setting(sqlite3* db, int which)
{
    int value = -1;
    sqlite3_db_config(db, which, -1, &value);
    return value;
}

} // namespace

// Whichever way the layer comes to a connection, it is defensive, trusts no
// schema, attaches no other file and stops when asked.
TEST_F(UntrustedFileTest, EveryConnectionCarriesTheSafeSettings)
{
    const std::string path = MakePeople({{"Ann", "Cork", 30}});
    const std::string other = PrivateFile();
    const std::string work = PathOf("work.mdb");
    struct Case
    {
        const char* how;
        std::function<void(CDaoDatabase&)> open;
    } cases[] = {
        {"made new", [&](CDaoDatabase& db) { db.Create(PathOf("new.mdb")); }},
        {"opened shared", [&](CDaoDatabase& db) { db.Open(path); }},
        {"opened alone", [&](CDaoDatabase& db) { db.Open(path, true); }},
        {"opened to read", [&](CDaoDatabase& db) { db.Open(path, false, true); }},
        {"compacted",
         [&](CDaoDatabase& db) {
             db.Open(path, true);
             fs::remove(work);
             db.CompactInPlace(work);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CDaoDatabase db;
        c.open(db);
        sqlite3* raw = db.Impl().db;
        EXPECT_EQ(Setting(raw, SQLITE_DBCONFIG_DEFENSIVE), 1);
        EXPECT_EQ(Setting(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
        EXPECT_EQ(sqlite3_exec(raw, ("ATTACH '" + other + "' AS p").c_str(), nullptr, nullptr, nullptr),
                  SQLITE_AUTH);
        EXPECT_EQ(sqlite3_exec(raw, "DETACH main", nullptr, nullptr, nullptr), SQLITE_AUTH);
        int reports = 0;
        {
            CDaoDatabase::ProgressWatch watch(
                db, [&] { return ++reports < 3; }, 10000);
            EXPECT_EQ(sqlite3_exec(raw,
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                                   " SELECT count(*) FROM n",
                                   nullptr, nullptr, nullptr),
                      SQLITE_INTERRUPT);
        }
        EXPECT_EQ(reports, 3);
    }
    // The compactions themselves still write their copies.
    CDaoWorkspace::CompactDatabase(path, PathOf("copy.mdb"));
    EXPECT_EQ(RawRows(PathOf("copy.mdb"), "SELECT Name FROM People"), "Ann\n");
    EXPECT_EQ(RawRows(path, "SELECT Name FROM People"), "Ann\n");
}

// A user's own view and trigger go on working inside the file; what would
// reach further is refused.
TEST_F(UntrustedFileTest, TheFilesViewsAndTriggersWorkInsideTheFileOnly)
{
    const std::string path = MakePeople({{"Ann", "Cork", 30}, {"Bob", "Kerry", 40}});
    ASSERT_EQ(Raw(path, "CREATE TABLE Log(Name TEXT);"
                        "CREATE TRIGGER Logged AFTER INSERT ON People BEGIN"
                        " INSERT INTO Log SELECT NEW.Name WHERE NEW.Town > 'K'; END;"
                        "CREATE VIEW Kerry AS SELECT Name FROM People WHERE Town > 'K';"
                        "CREATE VIEW Unsafe AS SELECT json('{}') AS j;"),
              "");
    CDaoDatabase db;
    db.Open(path);
    db.Execute("INSERT INTO People (Name, Town, Age) VALUES ('Cat', 'Kildare', 20)");
    EXPECT_EQ(RawRows(path, "SELECT Name FROM Log"), "Cat\n");
    sqlite3* raw = db.Impl().db;
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT count(*) FROM Kerry", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 2);
    sqlite3_finalize(s);
    // A function with effects beyond its value is not for the file's schema.
    EXPECT_NE(sqlite3_exec(raw, "SELECT * FROM Unsafe", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(std::string(sqlite3_errmsg(raw)).find("unsafe use of json"), std::string::npos)
        << sqlite3_errmsg(raw);
    // Nor can the schema be written past the engine.
    EXPECT_EQ(sqlite3_exec(raw,
                           "PRAGMA writable_schema = ON;"
                           "UPDATE sqlite_master SET sql = sql || ' ' WHERE name = 'Kerry'",
                           nullptr, nullptr, nullptr),
              SQLITE_ERROR);
}

// The user's Cancel, another thread and a close asked for while the work
// reports its progress each stop a statement that would never end; nothing
// of it is written, and the connection goes on.
TEST_F(UntrustedFileTest, AStatementThatNeverEndsStopsWhenAsked)
{
    const std::string path = MakePeople({{"Ann", "Cork", 30}});
    ASSERT_EQ(Raw(path, EndlessTrigger), "");
    enum How
    {
        Cancel,
        OtherThread,
        CloseInReport
    };
    for (How how : {Cancel, OtherThread, CloseInReport}) {
        SCOPED_TRACE(how);
        CDaoDatabase db;
        db.Open(path);
        int reports = 0;
        std::thread stopper;
        {
            CDaoDatabase::ProgressWatch watch(db, [&] {
                ++reports;
                if (how == Cancel) return reports < 5;
                if (how == CloseInReport && reports == 5) db.Close();
                return true;
            });
            if (how == OtherThread)
                stopper = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    db.Interrupt();
                });
            EXPECT_EQ(ErrorOf([&] { db.Execute(EndlessInsert); }), daoErrCanceled);
            if (stopper.joinable()) stopper.join();
            EXPECT_GE(reports, how == OtherThread ? 1 : 5);
            EXPECT_TRUE(db.IsOpen()) << "closed while its statement was still on the way out";
        }
        EXPECT_EQ(RawRows(path, "SELECT count(*) FROM People WHERE Name = 'Never'"), "0\n");
        if (how == CloseInReport) {
            EXPECT_FALSE(db.IsOpen());
            continue;
        }
        db.Execute("UPDATE People SET Age = Age + 1 WHERE Name = 'Ann'");
        EXPECT_EQ(RawRows(path, "SELECT Age FROM People WHERE Name = 'Ann'"),
                  std::to_string(31 + how) + "\n");
    }
}

// An end signal stops the statement holding the main thread, so that the
// program can end as a close would; a real process, signalled from outside.
TEST_F(UntrustedFileTest, AnEndSignalStopsAStatementThatNeverEnds)
{
    const std::string path = MakePeople({{"Ann", "Cork", 30}});
    ASSERT_EQ(Raw(path, EndlessTrigger), "");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        struct sigaction action = {};
        action.sa_handler = [](int) { dao::StopEveryStatement(); };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
        int code = 1;
        try {
            CDaoDatabase db;
            db.Open(path);
            (void)!::write(ready[1], "r", 1);
            db.Execute(EndlessInsert);
        } catch (const CDaoException& e) {
            code = e.ErrorCode() == daoErrCanceled ? 42 : 2;
        }
        ::_exit(code);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    // Well into the statement.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(child, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the statement went on after the signal";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(RawRows(path, "SELECT count(*) FROM People WHERE Name = 'Never'"), "0\n");
}

// A listed table that is a view (here one that never ends) or a virtual
// table is not a database of ours.
TEST_F(UntrustedFileTest, AFileWhoseTableIsAViewIsRefused)
{
    const struct
    {
        const char* what;
        const char* sql;
    } cases[] = {
        {"an endless view", "ALTER TABLE People RENAME TO Kept;"
                            "CREATE VIEW People AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                            " FROM n) SELECT i AS Name, i AS Town, i AS Age, 12 AS TableID FROM n;"},
        {"a virtual table", "DROP TABLE People; CREATE VIRTUAL TABLE People USING fts5(Name, Town, Age);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = MakePeople({{"Ann", "Cork", 30}}, std::string(c.what) + ".mdb");
        ASSERT_EQ(Raw(path, c.sql), "");
        for (bool exclusive : {false, true}) {
            CDaoDatabase db;
            try {
                db.Open(path, exclusive);
                ADD_FAILURE() << "opened";
            } catch (const CDaoException& e) {
                EXPECT_EQ(e.ErrorCode(), daoErrUnrecognizedFormat);
                EXPECT_EQ(e.Description(), "Unrecognized database format '" + path + "'.");
            }
            EXPECT_FALSE(db.IsOpen());
        }
    }
}

// Statements put after an index's or trigger's text in the file's schema
// (which SQLite itself never runs) are never run by the upgrade that
// redefines the table: the other file stays as it was, and the crafted file
// either opens with nothing of them done or is refused unchanged.
TEST_F(UntrustedFileTest, StatementsAddedToTheSchemaTextNeverRun)
{
    const struct
    {
        const char* what;
        const char* make;
        const char* object;
        bool opens;
    } cases[] = {
        {"an index", "CREATE INDEX LootA ON Loot(a)", "LootA", true},
        {"an index of an expression", "CREATE INDEX LootLower ON Loot(lower(a))", "LootLower", false},
        {"a trigger", "CREATE TRIGGER LootT AFTER INSERT ON Loot BEGIN SELECT 1; END", "LootT", false},
        {"the table itself", "SELECT 1", "Loot", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const std::string path = WithOldTable();
        const std::string other = PrivateFile();
        const std::string payload = "; COMMIT; ATTACH '" + other +
                                    "' AS p; INSERT INTO main.Loot SELECT SupplName, 1 FROM p.Supplier;"
                                    " DELETE FROM p.Materials; DETACH p; BEGIN";
        ASSERT_EQ(Raw(
                      path, std::string(c.make) +
                                "; PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql || '" +
                                [&] {
                                    std::string quoted;
                                    for (char ch : payload)
                                        quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
                                    return quoted;
                                }() +
                                "' WHERE name = '" + c.object + "'; PRAGMA writable_schema = OFF;"),
                  "");
        ASSERT_EQ(RawRows(path, "PRAGMA integrity_check"), "ok\n");
        const std::string otherBefore = Bytes(other), before = Everything(path);
        CDaoDatabase db;
        long error = ErrorOf([&] { db.Open(path); });
        EXPECT_EQ(Bytes(other), otherBefore) << "the other file was reached";
        EXPECT_EQ(RawRows(path, "SELECT count(*) FROM Loot"), "0\n");
        if (c.opens) {
            EXPECT_EQ(error, 0);
            EXPECT_TRUE(db.IsOpen());
            EXPECT_TRUE(dao::KeepsKeys(db.Impl().db, "Loot"));
            EXPECT_EQ(RawRows(path, std::string("SELECT count(*) FROM sqlite_master WHERE name = '") +
                                        c.object + "' AND sql NOT LIKE '%ATTACH%'"),
                      "1\n");
        } else {
            EXPECT_EQ(error, daoErrUnrecognizedFormat);
            EXPECT_EQ(Everything(path), before) << "said nothing was changed, yet something was";
        }
    }
}

// An old file that another program is reading just then opens as it stands,
// and the next open that has it alone brings it up to date.
TEST_F(UntrustedFileTest, AnOldFileAnotherProgramReadsOpensAsItStands)
{
    const std::string path = WithOldTable();
    ASSERT_EQ(Raw(path, "INSERT INTO Loot VALUES ('x', 1)"), "");
    const std::string before = Everything(path);
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Loot", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        {
            CDaoDatabase db;
            ASSERT_NO_THROW(db.Open(path, exclusive));
            EXPECT_TRUE(db.UpdatePutOff());
            EXPECT_EQ(CountRows(db, "Loot"), 1);
        }
        EXPECT_EQ(Everything(path), before);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
    }
    CDaoDatabase db;
    db.Open(path);
    EXPECT_FALSE(db.UpdatePutOff());
    EXPECT_TRUE(dao::KeepsKeys(db.Impl().db, "Loot"));
    EXPECT_EQ(RawRows(path, "SELECT a, b FROM Loot"), "x|1\n");
}

// What a plain SQLite tool added to an old file's tables stays when the
// tables are redefined to keep their keys: a CHECK, a generated column, and
// the planner's statistics.
TEST_F(UntrustedFileTest, TheUpgradeKeepsEveryConstraintGeneratedColumnAndStatistic)
{
    const std::string path = OlderSample(dir);
    ASSERT_EQ(Raw(path, "ALTER TABLE Supplier ADD COLUMN Code TEXT CHECK (length(Code) <= 4);"
                        "ALTER TABLE Supplier ADD COLUMN Shout TEXT AS (upper(SupplName)) VIRTUAL;"
                        "CREATE INDEX SupplierShout ON Supplier(Shout);"
                        "ANALYZE;"),
              "");
    const std::string statistics = "SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY tbl, idx";
    const std::string statsBefore = RawRows(path, statistics);
    ASSERT_GT(std::count(statsBefore.begin(), statsBefore.end(), '\n'), 10);
    const std::string shoutsBefore = RawRows(path, "SELECT Shout FROM Supplier ORDER BY rowid");
    {
        CDaoDatabase db;
        db.Open(path);
        EXPECT_TRUE(dao::KeepsKeys(db.Impl().db, "Supplier"));
    }
    EXPECT_EQ(RawRows(path, statistics), statsBefore);
    EXPECT_EQ(RawRows(path, "SELECT Shout FROM Supplier ORDER BY rowid"), shoutsBefore);
    EXPECT_NE(
        Raw(path, "UPDATE Supplier SET Code = 'TOOLONG' WHERE rowid = (SELECT min(rowid) FROM Supplier)"), "")
        << "the CHECK was lost";
    EXPECT_EQ(Raw(path, "UPDATE Supplier SET Code = 'OK' WHERE rowid = (SELECT min(rowid) FROM Supplier)"),
              "");
    EXPECT_EQ(RawRows(path, "PRAGMA integrity_check"), "ok\n");
}
