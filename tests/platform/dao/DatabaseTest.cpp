/*
 * Tests CDaoDatabase and its neighbours on real files in the fixture's folder. It covers what an
 * open refuses, compaction into a copy and in place, passwords, and table definitions seen across
 * connections. It also covers transactions the engine ends or refuses, writes to a replaced file,
 * the Jet LIKE matcher and the file mark. Failures are produced directly with raw SQLite calls,
 * file flags, fork, a progress-handler interrupt and a lowered length limit. Each test then checks
 * what stayed in the file.
 */
#include "DaoFixture.h"
#include "support/RawSql.h"

#include "platform/dao/JetSql.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Sets the file system's immutable flag for its lifetime (root only).
class ImmutableFile
{
public:
    explicit ImmutableFile(std::string path) : m_path(std::move(path)) {}
    ~ImmutableFile() { Change(false); }
    // Records whether setting the flag worked, so the destructor clears only a flag this object
    // set.
    bool Set() { return m_set = Change(true); }

private:
    // Reads the file's flags, turns the immutable bit on or off and writes them back. It returns
    // false when the file cannot be opened or either ioctl fails. Clearing a flag that was never
    // set succeeds without touching the file.
    bool Change(bool on)
    {
        if (!on && !m_set) return true;
        int fd = ::open(m_path.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    std::string m_path;
    bool m_set = false;
};

class DatabaseTest : public DaoTest
{
protected:
    // Whole file as bytes, used to show that a source file is unchanged and that the password text
    // is absent.
    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(DatabaseTest, OpeningNeverCreatesAFileAndRefusesWhatIsNotOurs)
{
    CDaoDatabase db;
    // A missing file gives daoErrFileNotFound, and the failed open must not leave an empty file
    // behind.
    EXPECT_EQ(ErrorOf([&] { db.Open(PathOf("missing.mdb")); }), daoErrFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.mdb")));

    {
        std::ofstream(PathOf("text.mdb")) << "this is not a database at all, just some words\n";
    }
    EXPECT_EQ(ErrorOf([&] { db.Open(PathOf("text.mdb")); }), daoErrUnrecognizedFormat);
    EXPECT_FALSE(db.IsOpen());

    // A SQLite file of someone else's.
    {
        // A valid SQLite file without this layer's tables is still refused as an unrecognized
        // format.
        sqlite3* raw = nullptr;
        sqlite3_open(PathOf("foreign.mdb").c_str(), &raw);
        sqlite3_exec(raw, "CREATE TABLE t(a); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    EXPECT_EQ(ErrorOf([&] { db.Open(PathOf("foreign.mdb")); }), daoErrUnrecognizedFormat);

    // Our file with its pages scribbled over.
    std::vector<std::tuple<std::string, std::string, int>> rows;
    // Four hundred rows spread the file over many pages, so the garbage below reaches table data.
    for (int i = 0; i < 400; ++i)
        rows.emplace_back("N" + std::to_string(i), std::string(20, 'x'), i);
    std::string path = MakePeople(rows);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0, std::ios::end);
        auto size = static_cast<long>(f.tellp());
        // Writes garbage at offset 100 of every 4096-byte block after the first, leaving the first
        // block whole.
        for (long at = 4096 + 100; at < size; at += 4096) {
            f.seekp(at);
            f << "garbage garbage garbage garbage garbage garbage";
        }
    }
    // An open reads only what it needs; the whole-file check finds the damage.
    try {
        CDaoDatabase::CheckIntegrity(path);
        FAIL() << "a damaged file passed the check";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), daoErrUnrecognizedFormat);
        EXPECT_NE(e.Description().find("damaged"), std::string::npos) << e.Description();
    }
    // The same check passes on an undamaged file.
    EXPECT_NO_THROW(CDaoDatabase::CheckIntegrity(MakePeople({{"A", "x", 1}}, "sound.mdb")));
}

// The compacted file takes the old one's place while the connection holds it
// alone; the connection then goes on with it, shared, and keeps its password.
TEST_F(DatabaseTest, CompactionInPlaceSwapsTheFileUnderTheConnectionAndSharesIt)
{
    std::vector<std::tuple<std::string, std::string, int>> rows;
    for (int i = 0; i < 300; ++i)
        rows.emplace_back("N" + std::to_string(i), std::string(20, 'y'), i);
    // After the delete, 10 of the 300 rows remain, leaving free space for compaction to reclaim.
    std::string path = MakePeople(rows);
    {
        CDaoDatabase db;
        db.Open(path, true);
        db.NewPassword("", "pw");
        db.Execute("DELETE FROM People WHERE Age >= 10");
    }
    // The inode shows whether the file at path is still the same file or a new one put in its
    // place.
    const auto inode = [](const std::string& p) {
        struct stat st
        {
        };
        ::stat(p.c_str(), &st);
        return st.st_ino;
    };
    const std::string work = PathOf("TEMPXXX.MDB");
    const auto sizeBefore = std::filesystem::file_size(path);
    const auto before = inode(path);

    CDaoDatabase db;
    db.Open(path, false, false, ";pwd=pw");
    // With a shared open, compaction must fail.
    EXPECT_NE(ErrorOf([&] { db.CompactInPlace(work); }), 0) << "a shared open cannot compact";
    // Open is called again on the same object, this time exclusively.
    db.Open(path, true, false, ";pwd=pw");
    // What a stopped compaction leaves: its private folder with the copy.
    const std::string leftover = work + ".Ab12Cd";
    // The work path with a suffix, holding a copy, stands for the folder a stopped compaction
    // leaves; RemoveLeftoverWork must delete it.
    std::filesystem::create_directory(leftover);
    std::ofstream(leftover + "/TEMPXXX.MDB") << "left over";
    db.RemoveLeftoverWork(work);
    EXPECT_FALSE(std::filesystem::exists(leftover));

    db.CompactInPlace(work);
    // A new inode and a smaller size show that the compacted copy replaced the file. The work file
    // is gone, and only the database and its lock file remain in the folder.
    EXPECT_NE(inode(path), before);
    EXPECT_LT(std::filesystem::file_size(path), sizeBefore);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "the file and its lock file";
    // After compaction, the connection holds the file shared, so a second connection can open it.
    EXPECT_FALSE(db.IsExclusive());
    db.Execute("INSERT INTO People (Name, Town, Age) VALUES ('New', 'x', 1)");
    CDaoDatabase other;
    other.Open(path, false, false, ";pwd=pw"); // shared now
    CDaoRecordset rs(&other);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    rs.MoveLast();
    // 10 rows survive the delete, plus the one inserted after compaction.
    EXPECT_EQ(rs.GetRecordCount(), 11);
    rs.Close();
    other.Close();
    db.Close();
    // Opened again with an empty password after everything closed, the file is still refused.
    EXPECT_NE(ErrorOf([&] { other.Open(path, false, false, ";pwd="); }), 0) << "the password stays";
}

TEST_F(DatabaseTest, AReadWriteOpenOfAReadOnlyFileFails)
{
    std::string path = MakePeople({{"A", "x", 1}});
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // With rights that ignore permissions, the immutable flag makes the file read-only.
    ImmutableFile immutable(path);
    // Permissions alone may not stop a writer with extra rights. When the file is still writable,
    // the immutable flag is tried, and the test is skipped only when that fails too.
    if (access(path.c_str(), W_OK) == 0 && !immutable.Set())
        GTEST_SKIP() << "cannot make a file read-only for this user";
    CDaoDatabase db;
    // A default open asks to write and gets daoErrReadOnly; the third argument true opens for
    // reading instead.
    EXPECT_EQ(ErrorOf([&] { db.Open(path); }), daoErrReadOnly);
    db.Open(path, false, true);
    EXPECT_TRUE(db.IsOpen());
    EXPECT_FALSE(db.CanUpdate());
    db.Close();
}

TEST_F(DatabaseTest, AnExclusiveOpenFailsWhileAnotherCopyHasTheFileOpen)
{
    std::string path = MakePeople({{"A", "x", 1}});
    CDaoDatabase first, second;
    first.Open(path);
    try {
        second.Open(path, true);
        FAIL() << "exclusive open succeeded beside a shared one";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), daoErrFileInUse);
        EXPECT_NE(e.Description().find("in use by another person or process"), std::string::npos);
    }
    // Another process is refused the same way.
    pid_t child = fork();
    // The child reports with its exit code: 0 for the expected refusal, 2 for any other error and
    // 1 if the open succeeded. _exit leaves without running the test framework's exit work in the
    // child.
    if (child == 0) {
        CDaoDatabase other;
        try {
            other.Open(path, true);
        } catch (const CDaoException& e) {
            _exit(e.ErrorCode() == daoErrFileInUse ? 0 : 2);
        }
        _exit(1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    CDaoDatabase shared;
    shared.Open(path); // shared beside shared is fine
    shared.Close();
    first.Close();
    // Once the shared opens close, an exclusive open succeeds and then blocks both a shared open
    // and a compaction.
    second.Open(path, true);
    EXPECT_EQ(ErrorOf([&] { first.Open(path); }), daoErrFileInUse);
    EXPECT_EQ(ErrorOf([&] { CDaoWorkspace::CompactDatabase(path, PathOf("copy.mdb")); }), daoErrFileInUse);
    second.Close();
    // The last one out removes the lock file.
    EXPECT_FALSE(std::filesystem::exists(PathOf("people.ldb")));
}

TEST_F(DatabaseTest, ThePasswordIsCheckedAndStoredOnlyAsAHash)
{
    std::string path = MakePeople({{"A", "x", 1}});
    CDaoDatabase db;
    // With no password set, any password is accepted.
    db.Open(path, false, false, ";pwd=anything"); // no password yet: any opens
    // A password can be set only while the file is held exclusively.
    EXPECT_EQ(ErrorOf([&] { db.NewPassword("", "S3cret-pw"); }), daoErrPasswordShared);
    db.Close();
    db.Open(path, true, false, ";pwd=");
    db.NewPassword("", "S3cret-pw");
    db.Close();
    EXPECT_EQ(ReadFile(path).find("S3cret-pw"), std::string::npos);

    EXPECT_EQ(ErrorOf([&] { db.Open(path, false, false, ";pwd=wrong"); }), daoErrNotValidPassword);
    // Once a password is set, an open without any connect string is refused as well.
    EXPECT_EQ(ErrorOf([&] { db.Open(path); }), daoErrNotValidPassword);
    EXPECT_FALSE(db.IsOpen());
    // The PWD key is read whatever its case.
    db.Open(path, true, false, ";PWD=S3cret-pw");
    EXPECT_EQ(ErrorOf([&] { db.NewPassword("wrong", "x"); }), daoErrNotValidPassword);
    // Setting an empty new password removes it, so any password opens again.
    db.NewPassword("S3cret-pw", "");
    db.Close();
    db.Open(path, false, false, ";pwd=whatever");
    EXPECT_TRUE(db.IsOpen());
}

TEST_F(DatabaseTest, CompactionWritesASmallerCopyAndLeavesTheSourceAlone)
{
    std::vector<std::tuple<std::string, std::string, int>> rows;
    for (int i = 0; i < 3000; ++i)
        rows.emplace_back("N" + std::to_string(i), std::string(20, 't'), i);
    std::string path = MakePeople(rows);
    {
        CDaoDatabase db;
        db.Open(path);
        db.Execute("DELETE FROM People WHERE Age >= 10");
    }
    std::string before = ReadFile(path);
    std::string copy = PathOf("TEMPXXX.MDB");
    // Ten of 3000 rows remain, so the copy must be under a quarter of the source's size while the
    // source stays byte for byte the same.
    CDaoWorkspace::CompactDatabase(path, copy, dbLangGeneral);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_LT(std::filesystem::file_size(copy), std::filesystem::file_size(path) / 4);
    // Compacting onto an existing file is refused with daoErrDatabaseExists.
    EXPECT_EQ(ErrorOf([&] { CDaoWorkspace::CompactDatabase(path, copy); }), daoErrDatabaseExists);

    // The program's swap: delete the source, rename the copy.
    std::filesystem::remove(path);
    std::filesystem::rename(copy, path);
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Age");
    EXPECT_EQ(rs.GetRecordCount(), 10);
    rs.MoveLast();
    // Ordered by Age, the last of the ten rows is Age 9, named N9.
    EXPECT_EQ(Text(rs.GetFieldValue("Name")), "N9");
    CDaoFieldInfo info;
    rs.GetFieldInfo("TableID", info);
    // The compacted copy keeps the field default "12".
    EXPECT_EQ(info.m_strDefaultValue, "12");
}

TEST_F(DatabaseTest, TableDefinitionsKeepTheirOrderAndTheCatalogStaysHidden)
{
    std::string path = PathOf("order.mdb");
    CDaoDatabase db;
    db.Create(path);
    for (const char* name : {"Zeta", "Alpha", "Mid"})
        MakeTable(db, name, {Field("A", dbText, 10), Field("TableID", dbLong, 0, false, "12")});
    CDaoTableDef td(&db);
    td.Open("Zeta");
    // TableID is dropped and added again on Zeta; Zeta must still come first in the list.
    td.DeleteField("TableID");
    td.CreateField("TableID", dbLong, 0);
    td.Close();
    std::vector<std::string> names;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        db.GetTableDefInfo(i, info);
        names.push_back(info.m_strName);
    }
    // The tables keep their creation order, not the alphabetical order of their names.
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    db.DeleteTableDef("Alpha");
    EXPECT_EQ(db.GetTableDefCount(), 2);
    // A table dropped by SQL leaves the count just as DeleteTableDef does.
    db.Execute("DROP TABLE Mid");
    EXPECT_EQ(db.GetTableDefCount(), 1);
    db.Execute("CREATE TABLE Config (ColPos TEXT(10), ColName TEXT(64) NOT NULL, Width LONG)");
    CDaoTableDefInfo info;
    // A table made by SQL CREATE comes after Zeta, and the catalog itself is never counted.
    db.GetTableDefInfo(1, info);
    EXPECT_EQ(info.m_strName, "Config");
}

TEST_F(DatabaseTest, FieldsAddedToAndDeletedFromATableWithRowsKeepEveryRow)
{
    std::string path = MakePeople({{"A", "x", 1}, {"B", "y", 2}});
    CDaoDatabase db;
    db.Open(path);
    CDaoTableDef td(&db);
    td.Open("People");
    CDaoFieldInfo f = Field("Rating", dbLong, 0, true, "5", "Between 1 And 10", "Rating must be 1 to 10");
    // Two fields now claim position 2, and the order between them follows creation.
    f.m_nOrdinalPosition = 2; // as Age: after it, in creation order
    td.CreateField(f);
    // The indexed Name field cannot be deleted.
    EXPECT_EQ(ErrorOf([&] { td.DeleteField("Name"); }), daoErrCantAppend); // it is indexed
    td.DeleteField("Town");
    CDaoFieldInfo bad = Field("Odd", dbLong, 0, false, "", "Len([Odd]) > 2");
    // This rule on a Long field is refused, and the field is not created.
    EXPECT_EQ(ErrorOf([&] { td.CreateField(bad); }), daoErrBadValidationRule);

    std::vector<std::string> names;
    for (int i = 0; i < td.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        td.GetFieldInfo(i, info);
        names.push_back(info.m_strName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Age", "Rating", "TableID"}));
    CDaoFieldInfo rating;
    td.GetFieldInfo("Rating", rating, AFX_DAO_ALL_INFO);
    EXPECT_EQ(rating.m_strValidationRule, "Between 1 And 10");
    EXPECT_TRUE(rating.m_bRequired);

    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    ASSERT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "A");
    EXPECT_EQ(Text(rs.GetFieldValue(1)), "1");
    // The rows that existed before Rating read it as NULL, even though the field is required and
    // has a default.
    EXPECT_EQ(Text(rs.GetFieldValue(2)), "NULL");
    rs.MoveNext();
    EXPECT_EQ(Text(rs.GetFieldValue("Age")), "2");
    // An old row can still be edited without touching the new field.
    rs.Edit();
    rs.SetFieldValue("Age", "3");
    rs.Update();
    CDaoIndexInfo ix;
    // The unique index on Name survives the added and deleted fields.
    td.GetIndexInfo(0, ix);
    EXPECT_TRUE(ix.m_bUnique);
    EXPECT_EQ(ix.m_pFieldInfos.at(0).m_strName, "Name");
}

TEST_F(DatabaseTest, AnOpenTableDefinitionSeesFieldsAddedSinceByAnyConnection)
{
    std::string path = MakePeople({{"A", "x", 1}});
    CDaoDatabase db, other;
    db.Open(path);
    other.Open(path);
    CDaoTableDef reader(&db);
    reader.Open("People");
    const auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < reader.GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            reader.GetFieldInfo(i, info);
            out.push_back(info.m_strName);
        }
        return out;
    };
    const std::vector<std::string> before{"Name", "Town", "Age", "TableID"};
    EXPECT_EQ(names(), before);
    {
        // Another object on the same connection.
        CDaoTableDef writer(&db);
        writer.Open("People");
        CDaoFieldInfo rating = Field("Rating", dbLong);
        writer.CreateField(rating);
    }
    std::vector<std::string> after{"Name", "Rating", "Town", "Age", "TableID"};
    // A field added by another object on the same connection shows up in the open reader at once.
    EXPECT_EQ(names(), after);
    {
        // Another user; this connection reads the file before it asks again.
        CDaoTableDef writer(&other);
        writer.Open("People");
        writer.DeleteField("Town");
    }
    CDaoRecordset rs(&db);
    // Opening a recordset makes db read the file again, so the reader then sees Town deleted
    // through the other connection.
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    rs.Close();
    // Index 2 is Town in the list above.
    after.erase(after.begin() + 2);
    EXPECT_EQ(names(), after);
    CDaoFieldInfo gone;
    EXPECT_EQ(ErrorOf([&] { reader.GetFieldInfo("Town", gone); }), daoErrItemNotFound);
}

TEST_F(DatabaseTest, ATextFieldIsResizedKeepingItsRowsButNeverCutsAValue)
{
    std::string path = MakePeople({{"Anna", "Springfontein", 1}, {"B", "y", 2}});
    CDaoDatabase db;
    db.Open(path);
    // The SQL ALTER COLUMN path resizes a Text field in place; the resize is then used to store a
    // 100-character town.
    db.Execute("ALTER TABLE People ALTER COLUMN [Town] TEXT(128)");
    CDaoTableDef td(&db);
    td.Open("People");
    CDaoFieldInfo town;
    td.GetFieldInfo("Town", town);
    EXPECT_EQ(town.m_lSize, 128);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
    rs.Edit();
    rs.SetFieldValue("Town", std::string(100, 'x').c_str());
    rs.Update();
    ASSERT_EQ(rs.GetRecordCount(), 2);
    rs.Close();

    struct Case
    {
        const char* sql;
        long error;
    } refused[] = {
        {"ALTER TABLE People ALTER COLUMN Town TEXT(50)", daoErrCantAppend}, // holds 100 characters
        {"ALTER TABLE People ALTER COLUMN Age TEXT(50)", daoErrSyntax},      // not a Text field
        {"ALTER TABLE People ALTER COLUMN Town TEXT(256)", daoErrSyntax},
        {"ALTER TABLE People ALTER COLUMN Town MEMO", daoErrSyntax},
        {"ALTER TABLE People ALTER COLUMN Nowhere TEXT(50)", daoErrItemNotFound},
    };
    for (const auto& c : refused)
        EXPECT_EQ(ErrorOf([&] { db.Execute(c.sql); }), c.error) << c.sql;
    td.GetFieldInfo("Town", town);
    EXPECT_EQ(town.m_lSize, 128);
}

TEST_F(DatabaseTest, ATableMayLoseEveryFieldAndGetNewOnes)
{
    std::string path = PathOf("bare.mdb");
    CDaoDatabase db;
    db.Create(path);
    MakeTable(db, "Config", {Field("ColName", dbText, 64), Field("TableID", dbLong, 0, false, "12")});
    CDaoTableDef td(&db);
    td.Open("Config");
    td.DeleteField("ColName");
    td.DeleteField("TableID");
    // A table may stand with no fields at all and then take new ones.
    EXPECT_EQ(td.GetFieldCount(), 0);
    td.CreateField("Width", dbLong, 0);
    td.CreateField("TableID", dbLong, 0);
    EXPECT_EQ(td.GetFieldCount(), 2);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Config");
    EXPECT_EQ(rs.GetFieldCount(), 2);
    rs.AddNew();
    rs.SetFieldValue("Width", "45");
    rs.Update();
    // Requery reads back the row just added.
    rs.Requery();
    EXPECT_EQ(Text(rs.GetFieldValue(0)), "45");
}

TEST_F(DatabaseTest, WorkAfterTheEngineEndedATransactionIsRefusedAndNothingOfItStays)
{
    std::vector<std::tuple<std::string, std::string, int>> rows;
    for (int i = 0; i < 300; ++i)
        rows.emplace_back("N" + std::to_string(i), "town", i);
    std::string path = MakePeople(rows);
    {
        CDaoDatabase db;
        db.Open(path);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM People");
        // Created before the transaction, the interrupter is destroyed after it.
        Interrupter interrupt(db);
        CDaoTransaction tx(db);
        rs.AddNew();
        rs.SetFieldValue("Name", "first");
        rs.Update();
        // An interrupted write inside a transaction ends the whole transaction.
        interrupt.Arm(true);
        // An interrupted write inside a transaction rolls the whole transaction back in SQLite, so
        // the connection is back in autocommit, as the next line asserts.
        EXPECT_NE(ErrorOf([&] { db.Execute("DELETE FROM People WHERE Age >= 0"); }), 0);
        interrupt.Disarm();
        ASSERT_TRUE(sqlite3_get_autocommit(interrupt.raw)) << "the engine kept the transaction";
        // The program goes on as if its transaction still stood.
        EXPECT_NE(ErrorOf([&] {
                      rs.AddNew();
                      rs.SetFieldValue("Name", "second");
                      rs.Update();
                  }),
                  0);
        EXPECT_NE(ErrorOf([&] { db.Execute("DELETE FROM People WHERE Age < 100"); }), 0);
        EXPECT_NE(ErrorOf([&] { tx.Commit(); }), 0);
    }
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    // The reopened file still has its 300 rows and neither added name.
    EXPECT_EQ(rs.GetRecordCount(), 300);
    EXPECT_FALSE(rs.FindFirst("Name In ('first', 'second')"));
}

// A delete of rows by their keys goes whole or not at all inside a
// transaction too, also when a trigger of the file stops it part way (a
// trigger's FAIL keeps what its statement did before it), and the statement
// kept for it runs again after such a failure.
TEST_F(DatabaseTest, ADeleteByKeysStoppedPartWayInATransactionKeepsNothingOfItselfAndRunsAgain)
{
    // Ordered by Age, the rows are Ann, Bob, Kept and Cy, so all[3] is Cy.
    const std::string path =
        MakePeople({{"Ann", "Perth", 30}, {"Bob", "Perth", 40}, {"Kept", "Perth", 50}, {"Cy", "Perth", 60}});
    RunRawSql(path, "CREATE TRIGGER KeepOne BEFORE DELETE ON People WHEN OLD.Name = 'Kept' "
                    "BEGIN SELECT RAISE(FAIL, 'this one is kept'); END");
    // If the trigger could not be made, the rest would prove nothing.
    if (HasFailure()) return;
    {
        CDaoDatabase db;
        db.Open(path);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Age");
        const std::vector<COleVariant> all = rs.GetBookmarks();
        ASSERT_EQ(all.size(), 4u);
        rs.Close();
        // Prepared before the transaction; the same prepared statement must work again after the
        // failed delete.
        db.PrepareDeleteRows("People");
        CDaoTransaction tx(db);
        db.Execute("UPDATE People SET Town = 'Derby' WHERE Name = 'Ann'");
        // The trigger stops the delete at Kept. Ann and Bob, deleted before it, must come back
        // while Ann's update in the same transaction stays.
        EXPECT_NE(ErrorOf([&] { db.DeleteRows("People", all); }), 0);
        // Run again, the kept statement deletes only Cy and reports 1 row.
        EXPECT_EQ(db.DeleteRows("People", {all[3]}), 1);
        tx.Commit();
    }
    EXPECT_EQ(RawRows(path, "SELECT Name, Town FROM People ORDER BY Age"),
              "Ann|Derby\nBob|Perth\nKept|Perth\n");
}

// A commit the file refuses (another program reads it for longer than the
// busy wait) keeps nothing of its transaction, and the next one commits.
TEST_F(DatabaseTest, ACommitRefusedWhileAnotherProgramReadsKeepsNothingAndTheNextCommits)
{
    const std::string path = MakePeople({{"Ann", "Perth", 30}});
    CDaoDatabase db;
    db.Open(path);
    // A 20 ms busy wait lets the commit give up quickly while the reader holds its lock.
    sqlite3_busy_timeout(db.Impl().db, 20);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
    sqlite3_stmt* reading = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT Name FROM People", -1, &reading, nullptr), SQLITE_OK);
    // Stepping once, without finishing, keeps the reader's lock on the file.
    ASSERT_EQ(sqlite3_step(reading), SQLITE_ROW); // its read lock held
    {
        CDaoTransaction tx(db);
        db.Execute("UPDATE People SET Town = 'Derby'");
        // The refused commit must also roll back the Town update, as the final row shows.
        EXPECT_NE(ErrorOf([&] { tx.Commit(); }), 0);
    }
    sqlite3_finalize(reading);
    sqlite3_close(reader);
    {
        CDaoTransaction tx(db);
        db.Execute("UPDATE People SET Age = 31");
        tx.Commit();
    }
    db.Close();
    // Only the second transaction's Age change is in the file; Town is still Perth.
    EXPECT_EQ(RawRows(path, "SELECT Town, Age FROM People"), "Perth|31\n");
}

TEST_F(DatabaseTest, AWriteToAFileReplacedSinceTheOpenIsRefused)
{
    std::string path = MakePeople({{"A", "x", 1}});
    CDaoDatabase mine;
    mine.Open(path);
    CDaoRecordset rs(&mine);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    // Another copy's compaction puts a new file in the old one's place.
    std::filesystem::copy_file(path, PathOf("TEMPXXX.MDB"));
    // Copy and rename put a new file at path while mine still holds the old one open.
    std::filesystem::rename(PathOf("TEMPXXX.MDB"), path);
    try {
        rs.AddNew();
        rs.SetFieldValue("Name", "lost");
        rs.Update();
        FAIL() << "a row was written to a file nobody will read again";
    } catch (const CDaoException& e) {
        EXPECT_NE(e.Description().find("replaced"), std::string::npos) << e.Description();
    }
    // Plain statements and starting a transaction are refused too, not only recordset writes.
    EXPECT_NE(ErrorOf([&] { mine.Execute("DELETE FROM People"); }), 0);
    EXPECT_NE(ErrorOf([&] { CDaoTransaction tx(mine); }), 0);
    rs.Close();
    mine.Close();
    mine.Open(path);
    rs.Open(dbOpenDynaset, "SELECT * FROM People");
    // The new file is the copy made before any write, so it holds the one original row.
    EXPECT_EQ(rs.GetRecordCount(), 1);
    rs.AddNew(); // reopened, it writes again
    rs.SetFieldValue("Name", "kept");
    rs.Update();
}

TEST(JetLike, PatternsMatchAsTheEngineDid)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"a*", "Apple", true},
        {"*LE", "apple", true},
        {"a?ple", "ample", true},
        {"a?ple", "aple", false},
        {"#1", "41", true},
        {"#1", "x1", false},
        {"[a-c]at", "Bat", true},
        {"[!a-c]at", "bat", false},
        {"[!a-c]at", "hat", true},
        {"50%", "50%", true},
        {"50%", "500", false},
        {"a_b", "a_b", true},
        {"a_b", "axb", false},
        {"[*]*", "*star", true},
        {"[?]", "x", false},
        {"*", "", true},
        {"", "", true},
        {"**x", "abx", true},
        {"Café*", "café au lait", true},
    };
    // '*' matches any run, '?' one character, '#' one digit and [..] or [!..] a set or its
    // complement. A bracket makes '*' and '?' literal, while '%' and '_' are always literal. Case
    // is ignored, including for "é".
    for (const auto& c : cases)
        EXPECT_EQ(dao::JetLikeMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
    bool malformed = false;
    // An unclosed bracket sets the malformed flag.
    dao::JetLikeMatch("[abc", "a", &malformed);
    EXPECT_TRUE(malformed);
}

} // namespace

// A value the engine does not take (here: longer than a lowered length
// limit) is refused with a clear message; it never reaches a row as a Null,
// nor is it looked for as one.
TEST_F(DatabaseTest, AValueTheEngineCannotTakeIsRefusedAndNothingIsWritten)
{
    const std::string path = PathOf("notes.mdb");
    CDaoDatabase db;
    db.Create(path);
    MakeTable(db, "Notes", {Field("Body", dbMemo), Field("TableID", dbLong, 0, false, "12")});
    db.Execute("INSERT INTO Notes (Body) VALUES ('kept')");
    // Caps any value the connection handles at 1000 bytes, so the 2000-character text cannot be
    // taken.
    sqlite3_limit(db.Impl().Db(), SQLITE_LIMIT_LENGTH, 1000);
    const std::string large(2000, 'x');
    struct Case
    {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"an update", [&] { db.Execute("UPDATE Notes SET Body = '" + large + "'"); }},
        {"a search",
         [&] {
             CDaoRecordset rs(&db);
             rs.Open(dbOpenDynaset, "SELECT * FROM Notes WHERE Body = '" + large + "'");
         }},
        {"a new row",
         [&] {
             CDaoRecordset rs(&db);
             rs.Open(dbOpenDynaset, "SELECT * FROM Notes");
             rs.AddNew();
             rs.SetFieldValue("Body", COleVariant(large));
             rs.Update();
         }},
    };
    // An update, a search and a new row must each give daoErrFieldTooSmall.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.run), daoErrFieldTooSmall) << c.what;
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Notes");
    // The one row stays, still holding "kept".
    ASSERT_EQ(rs.GetRecordCount(), 1);
    EXPECT_EQ(Text(rs.GetFieldValue("Body")), "kept");
}

TEST_F(DatabaseTest, AFileMarkMovesWithEveryWriteIntoTheFileByAnyoneAndWithNothingElse)
{
    const std::string path = MakePeople({{"Ann", "Perth", 30}, {"Bob", "Derby", 40}});
    CDaoDatabase db, other;
    db.Open(path);
    other.Open(path);
    const auto read = [](CDaoDatabase& d) {
        CDaoRecordset rs(&d);
        rs.Open(dbOpenDynaset, "SELECT * FROM People ORDER BY Name");
        rs.MoveLast();
    };
    struct Case
    {
        const char* what;
        std::function<void()> run;
        bool moves;
    } cases[] = {
        {"reads on both connections",
         [&] {
             read(db);
             read(other);
         },
         false},
        {"an update that finds no row", [&] { db.Execute("UPDATE People SET Age = 1 WHERE Name = 'Zoe'"); },
         false},
        {"another user's transaction taken back",
         [&] {
             CDaoTransaction tx(other);
             other.Execute("UPDATE People SET Age = 1");
             tx.Rollback();
         },
         false},
        {"another user's update", [&] { other.Execute("UPDATE People SET Age = 2 WHERE Name = 'Ann'"); },
         true},
        {"another user's new row",
         [&] {
             CDaoRecordset rs(&other);
             rs.Open(dbOpenDynaset, "SELECT * FROM People");
             rs.AddNew();
             rs.SetFieldValue("Name", COleVariant(std::string("Cy")));
             rs.Update();
         },
         true},
        {"another user's new field",
         [&] {
             CDaoTableDef td(&other);
             td.Open("People");
             td.CreateField("Phone", dbText, 20);
         },
         true},
        {"this connection's update", [&] { db.Execute("UPDATE People SET Age = 3 WHERE Name = 'Bob'"); },
         true},
        {"this connection's delete of every row", [&] { db.Execute("DELETE FROM People"); }, true},
        {"this connection's new field",
         [&] {
             CDaoTableDef td(&db);
             td.Open("People");
             td.CreateField("Mobile", dbText, 20);
         },
         true},
        {"this connection opened again",
         [&] {
             db.Close();
             db.Open(path);
         },
         true},
    };
    for (const auto& c : cases) {
        // Each case compares db's mark before and after its own run. A valid mark is required,
        // since an invalid mark equals nothing.
        const DaoFileMark before = db.FileMark();
        ASSERT_TRUE(before.valid) << c.what;
        c.run();
        // Reads, an update that matches no row and another user's rolled-back transaction leave
        // the mark where it was. Writes and field changes by either connection move it, and so
        // does reopening this connection.
        EXPECT_EQ(!(db.FileMark() == before), c.moves) << c.what;
    }

    // Taking the write lock writes nothing: what was read before it still
    // stands inside the transaction, until another user's commit came first.
    DaoFileMark before = db.FileMark();
    {
        CDaoTransaction tx(db);
        // Starting the transaction takes the write lock without writing, so the mark stays the
        // same.
        EXPECT_TRUE(db.FileMark() == before);
        tx.Commit();
    }
    before = db.FileMark();
    other.Execute("INSERT INTO People (Name) VALUES ('Dee')");
    {
        CDaoTransaction tx(db);
        // Another user's insert, committed before the transaction began, shows as a moved mark
        // inside it.
        EXPECT_FALSE(db.FileMark() == before);
        tx.Commit();
    }
    // Two default marks never compare equal.
    EXPECT_FALSE(DaoFileMark{} == DaoFileMark{});
}
