// A long list reads its first keys when it opens and more as moves pass
// them, is counted without its keys while nothing has changed, and is read
// whole only for its end, a far place or a find: while nobody changes the
// file, every place, move and count gives what a list read whole at the open
// gives. Other users' changes meanwhile count as they do in a list read whole
// for the keys read; the rest take the file's order when they are read,
// after them.

#include "DaoFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int Rows = 1200; // well past the first keys read at the open

class LongListTest : public DaoTest
{
protected:
    // Numbers(N L unique, Grp L indexed, Name T20): N shuffled against the
    // row order, Grp with many rows alike.
    std::string MakeNumbers()
    {
        const std::string path = PathOf("numbers.mdb");
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Numbers", {Field("N", dbLong), Field("Grp", dbLong), Field("Name", dbText, 20)},
                  {"N"});
        {
            CDaoTransaction tx(db);
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers", dbAppendOnly);
            for (int i = 0; i < Rows; ++i) {
                rs.AddNew();
                rs.SetFieldValue(0, std::to_string((i * 7919) % Rows).c_str());
                rs.SetFieldValue(1, std::to_string(i % 5).c_str());
                rs.SetFieldValue(2, ("row " + std::to_string(i)).c_str());
                rs.Update();
            }
            tx.Commit();
        }
        db.Close();
        other = Bare(path);
        Exec("CREATE INDEX GrpIndex ON Numbers(Grp)");
        return path;
    }
    void TearDown() override
    {
        if (other) sqlite3_close(other);
        DaoTest::TearDown();
    }

    static sqlite3* Bare(const std::string& path)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    void Exec(const std::string& sql)
    {
        ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The N of every row in the order SQLite gives the row ids of the same
    // read in (rows alike in the order of the index it walks), without the
    // rows past a row id.
    std::vector<long> Expected(const std::string& whereAndOrder, std::int64_t upTo = INT64_MAX)
    {
        std::vector<long> out;
        sqlite3_stmt* keys = nullptr;
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(other, ("SELECT rowid FROM Numbers " + whereAndOrder).c_str(), -1, &keys, nullptr);
        sqlite3_prepare_v2(other, "SELECT N FROM Numbers WHERE rowid = ?", -1, &row, nullptr);
        while (sqlite3_step(keys) == SQLITE_ROW) {
            if (sqlite3_column_int64(keys, 0) > upTo) continue;
            sqlite3_bind_int64(row, 1, sqlite3_column_int64(keys, 0));
            if (sqlite3_step(row) == SQLITE_ROW)
                out.push_back(static_cast<long>(sqlite3_column_int64(row, 0)));
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        sqlite3_finalize(keys);
        return out;
    }

    static long N(CDaoRecordset& rs) { return rs.GetFieldValue(0).lVal; }

    // Every row from the first by MoveNext.
    // The largest row id in the table now.
    std::int64_t LastKey()
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT max(rowid) FROM Numbers", -1, &s, nullptr);
        const std::int64_t last = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_finalize(s);
        return last;
    }

    static std::vector<long> Walk(CDaoRecordset& rs)
    {
        std::vector<long> out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out.push_back(N(rs));
        return out;
    }

    sqlite3* other = nullptr;
};

TEST_F(LongListTest, PlacesMovesAndCountAreThoseOfTheWholeList)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    const char* cases[] = {
        "",                          // in the order of the index the engine walks
        "ORDER BY N",                // by an index
        "ORDER BY N DESC",           // by an index backwards
        "ORDER BY Grp",              // rows alike
        "ORDER BY Grp DESC",         // rows alike, backwards
        "ORDER BY Name",             // sorted by the engine
        "WHERE Grp = 2",             // short: read whole
        "WHERE N >= 100 ORDER BY N", // a WHERE with a value
        "WHERE Grp >= 1",            // in the order of the index it searches
        "WHERE Name <> 'x'",         // in the order of the table
    };
    // One recordset opened on each list in turn, as a form requeries.
    CDaoRecordset again(&db);
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const std::vector<long> expected = Expected(c);
        const long count = static_cast<long>(expected.size());
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + c);
        EXPECT_EQ(rs.GetRecordCount(), count);
        rs.MoveLast();
        EXPECT_EQ(rs.GetAbsolutePosition(), count - 1);
        EXPECT_EQ(N(rs), expected.back());
        // Back from the end across where the first keys read stop.
        for (int i = 0; i < 300 && i < count; ++i, rs.MovePrev())
            ASSERT_EQ(N(rs), expected[static_cast<std::size_t>(count - 1 - i)]) << i;
        for (long p : {0L, 255L, 256L, 257L, count / 2, count - 257, count - 256, count - 1}) {
            if (p < 0 || p >= count) continue;
            rs.SetAbsolutePosition(p);
            EXPECT_EQ(rs.GetAbsolutePosition(), p);
            EXPECT_EQ(N(rs), expected[static_cast<std::size_t>(p)]) << p;
        }
        EXPECT_EQ(Walk(rs), expected);
        EXPECT_EQ(rs.GetRecordCount(), count);

        // Opened again, the list is read on by its moves alone: steps, a
        // place well past the first keys, and back.
        CDaoRecordset fresh(&db);
        fresh.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + c);
        if (count > 700) {
            fresh.SetAbsolutePosition(700);
            EXPECT_EQ(N(fresh), expected[700]);
            fresh.Move(-200);
            EXPECT_EQ(N(fresh), expected[500]);
            EXPECT_EQ(fresh.GetAbsolutePosition(), 500);
        }
        std::vector<long> walked;
        for (fresh.MoveFirst(); !fresh.IsEOF(); fresh.MoveNext())
            walked.push_back(N(fresh));
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(fresh.GetRecordCount(), count);

        again.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + c);
        EXPECT_EQ(again.GetRecordCount(), count);
    }
}

TEST_F(LongListTest, OtherUsersChangesAfterAJumpToTheEndCountAsInAListReadWhole)
{
    const std::string path = MakeNumbers();
    std::vector<long> expected = Expected("ORDER BY N");
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    rs.MoveLast();
    ASSERT_EQ(N(rs), Rows - 1);

    // Another user deletes one of the first rows, one in the middle and the
    // last, and adds rows that sort first, in the middle (where the deleted
    // one was) and last.
    Exec("DELETE FROM Numbers WHERE N IN (3, 700, " + std::to_string(Rows - 1) + ")");
    Exec("INSERT INTO Numbers(N, Grp, Name) VALUES(-1, 0, 'new first'), (700, 0, 'new middle'), "
         "(5000, 0, 'new last')");
    for (long gone : {3L, 700L, static_cast<long>(Rows - 1)})
        expected.erase(std::find(expected.begin(), expected.end(), gone));

    // The list holds the rows it opened with: no added row, and the deleted
    // ones leave as they are come to.
    EXPECT_EQ(rs.GetRecordCount(), Rows);
    rs.SetAbsolutePosition(Rows / 2);
    EXPECT_EQ(Walk(rs), expected);
    EXPECT_EQ(rs.GetRecordCount(), Rows - 3);
    rs.MoveLast();
    EXPECT_EQ(N(rs), Rows - 2);

    // A requery sees the added rows.
    rs.Requery();
    EXPECT_EQ(rs.GetRecordCount(), Rows);
    rs.MoveLast();
    EXPECT_EQ(N(rs), 5000);
    rs.MoveFirst();
    EXPECT_EQ(N(rs), -1);
}

TEST_F(LongListTest, AListCountedAfterOtherUsersChangesHoldsTheRowsItOpenedWithThatAreStillThere)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    const auto keyRange = [&] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(other, "SELECT min(rowid), max(rowid) FROM Numbers", -1, &s, nullptr);
        sqlite3_step(s);
        const std::pair<std::int64_t, std::int64_t> range{sqlite3_column_int64(s, 0),
                                                          sqlite3_column_int64(s, 1)};
        sqlite3_finalize(s);
        return range;
    };
    const struct
    {
        const char* where;
        const char* order;
        long readTo; // the place the list moved to before the changes, not near its end
    } cases[] = {{"", "", 0},
                 {"", "ORDER BY N", 0},
                 {"WHERE N >= 100", "ORDER BY N DESC", 0},
                 {"WHERE Grp >= 1", "", 0},
                 {"", "ORDER BY N", 620},
                 {"WHERE Grp >= 1", "", 620}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.order + " read to " + std::to_string(c.readTo));
        const std::string tail = std::string(c.where) + " " + c.order;
        const auto [minKey, maxKey] = keyRange();
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers " + tail);
        bool exact = true;
        const long estimate = rs.GetRecordCountEstimate(&exact);
        EXPECT_FALSE(exact);
        const long before = static_cast<long>(Expected(tail).size());
        // Of a whole table its span of row ids, otherwise the keys read.
        EXPECT_EQ(estimate, *c.where ? 256 : maxKey - minKey + 1);
        if (c.readTo) {
            rs.SetAbsolutePosition(c.readTo);
            rs.MoveFirst();
        }

        // Another user deletes rows among the first, in the middle and at the
        // end of the list and adds rows, before the list is counted.
        const std::string r = std::to_string(round++);
        Exec("DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers " + tail + " LIMIT 3 OFFSET 3)");
        Exec("DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers " + tail +
             " LIMIT 1 OFFSET 600)");
        Exec("DELETE FROM Numbers WHERE rowid = (SELECT rowid FROM Numbers " + tail + " LIMIT 1 OFFSET " +
             std::to_string(before - 6) + ")");
        Exec("INSERT INTO Numbers(N, Grp, Name) VALUES(-1" + r + ", 1, 'new'), (70" + r + "0, 2, 'new')");
        // The rows the list holds: those it opened with that are still there.
        const std::vector<long> expected = Expected(tail, maxKey);

        // The count reads the rest of the keys: the deleted rows among the
        // keys read before leave the list with it, as a count in slices
        // leaves them out; the end is the end of the list.
        EXPECT_EQ(rs.GetRecordCount(), static_cast<long>(expected.size()));
        rs.MoveLast();
        EXPECT_EQ(rs.GetAbsolutePosition(), rs.GetRecordCount() - 1);
        EXPECT_EQ(N(rs), expected.back());
        rs.MovePrev();
        EXPECT_EQ(N(rs), expected[expected.size() - 2]);
        EXPECT_EQ(Walk(rs), expected);
        EXPECT_EQ(rs.GetRecordCount(), static_cast<long>(expected.size()));
        EXPECT_TRUE(rs.GetRecordCountEstimate(&exact) == rs.GetRecordCount() && exact);
    }
}

// The full count, read by the rest of the keys, leaves out what the count in
// slices leaves out and keeps what it keeps: a key read before whose row is
// gone leaves, unless it is the current record's (found gone when it is next
// read); a row read before that no longer meets the search stays.
TEST_F(LongListTest, AFullCountLeavesOutTheGoneKeysReadBeforeAndKeepsThoseNoLongerInTheSearch)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    struct Case
    {
        const char* tail;
        const char* write;
        long keptOutside; // rows of the list that no longer meet its condition
        long goneBefore;  // rows gone before the current record; -1: it is gone itself
    } cases[] = {
        {"", "DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers LIMIT 2 OFFSET 3)", 0, 2},
        {"WHERE Grp >= 1 ORDER BY N DESC",
         "DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers WHERE Grp >= 1 ORDER BY N DESC LIMIT "
         "3 "
         "OFFSET 1)",
         0, 3},
        {"WHERE Grp >= 1",
         "UPDATE Numbers SET Grp = 0 WHERE rowid IN (SELECT rowid FROM Numbers WHERE Grp >= 1 LIMIT 2 OFFSET "
         "3)",
         2, 0},
        {"WHERE Grp >= 1",
         "DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers WHERE Grp >= 1 LIMIT 3 OFFSET 9)", 0,
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " / " + c.write);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + c.tail);
        const std::int64_t lastKey = LastKey();
        rs.SetAbsolutePosition(10);
        const long current = N(rs);
        Exec(c.write);
        const std::vector<long> still = Expected(c.tail, lastKey);
        const long counted = rs.GetRecordCount();
        EXPECT_EQ(counted, static_cast<long>(still.size()) + c.keptOutside + (c.goneBefore < 0 ? 1 : 0));
        bool exact = false;
        EXPECT_EQ(rs.GetRecordCountEstimate(&exact), counted);
        EXPECT_TRUE(exact);
        if (c.goneBefore >= 0) {
            EXPECT_EQ(N(rs), current);
            EXPECT_EQ(rs.GetAbsolutePosition(), 10 - c.goneBefore);
        }
        rs.MoveLast();
        EXPECT_EQ(rs.GetAbsolutePosition(), rs.GetRecordCount() - 1);
        const std::vector<long> walked = Walk(rs);
        EXPECT_EQ(static_cast<long>(walked.size()), static_cast<long>(still.size()) + c.keptOutside);
        if (!c.keptOutside) {
            EXPECT_EQ(walked, still);
        }
    }
}

TEST_F(LongListTest, OwnAddsDeletesBookmarksAndFindsHoldAcrossTheRestOfTheKeysRead)
{
    const std::string path = MakeNumbers();
    std::vector<long> expected = Expected("ORDER BY N");
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");

    // A row added here comes last until the next requery, where it sorts first.
    rs.AddNew();
    rs.SetFieldValue(0, "-5");
    rs.SetFieldValue(1, "1");
    rs.Update();
    expected.push_back(-5);
    // The last row's bookmark, and a row of the first screen deleted here.
    rs.MoveLast();
    ASSERT_EQ(N(rs), -5);
    rs.MovePrev();
    const COleVariant lastBookmark = rs.GetBookmark();
    rs.SetAbsolutePosition(10);
    rs.Delete();
    expected.erase(expected.begin() + 10);
    EXPECT_EQ(rs.GetRecordCount(), Rows);

    // A find of a row in the middle reads the rest of the keys.
    ASSERT_TRUE(rs.FindFirst("N = 700"));
    EXPECT_EQ(rs.GetAbsolutePosition(), std::find(expected.begin(), expected.end(), 700) - expected.begin());
    rs.SetBookmark(lastBookmark);
    EXPECT_EQ(N(rs), Rows - 1);
    EXPECT_EQ(rs.GetAbsolutePosition(), Rows - 2);
    EXPECT_EQ(Walk(rs), expected);

    rs.Requery();
    rs.MoveFirst();
    EXPECT_EQ(N(rs), -5);
    EXPECT_EQ(rs.GetRecordCount(), Rows);
}

TEST_F(LongListTest, ARowWhoseSortValueChangedLeavesEveryOtherRowReachable)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    // A row of the first keys, or of the last, now sorts at the other end:
    // renamed by another user before the list is counted or after, or saved
    // through the list itself.
    const struct
    {
        const char* order;
        long place;   // the renamed row's place in the list as opened
        long newN;    // its new sort value
        bool counted; // the list counted before the rename
        bool ownSave;
        bool unread; // the list had not come to the row's place before the rename
    } cases[] = {
        {"ORDER BY N", 5, 99999, false, false, false},
        {"ORDER BY N", 5, 99999, true, false, false},
        {"ORDER BY N DESC", 5, -99999, false, false, false},
        {"ORDER BY N", Rows - 3, -99999, false, false, false},
        {"ORDER BY N", Rows - 3, -99999, true, false, true},
        {"ORDER BY N", Rows - 3, 99999, false, false, true},
        {"", 5, 99999, false, false, false},
        {"ORDER BY N", 5, 99999, false, true, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " place " + std::to_string(c.place) + " to " +
                     std::to_string(c.newN) + (c.counted ? " counted" : "") + (c.ownSave ? " own save" : "") +
                     (c.unread ? " unread" : ""));
        std::vector<long> expected = Expected(c.order);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + c.order);
        if (c.counted) {
            EXPECT_EQ(rs.GetRecordCount(), Rows);
        }
        if (!c.unread) {
            rs.SetAbsolutePosition(c.place);
            rs.MoveFirst();
        }
        const long oldN = expected[static_cast<std::size_t>(c.place)];
        const long newN = c.newN + round++;
        if (c.ownSave) {
            rs.SetAbsolutePosition(c.place);
            rs.Edit();
            rs.SetFieldValue(0, std::to_string(newN).c_str());
            rs.Update();
        } else {
            Exec("UPDATE Numbers SET N = " + std::to_string(newN) + " WHERE N = " + std::to_string(oldN));
        }
        expected[static_cast<std::size_t>(c.place)] = newN;

        EXPECT_EQ(rs.GetRecordCount(), Rows);
        rs.SetAbsolutePosition(Rows / 2);
        if (!c.unread) {
            EXPECT_EQ(N(rs), expected[Rows / 2]);
        }
        rs.MoveLast();
        EXPECT_EQ(rs.GetAbsolutePosition(), Rows - 1);
        std::vector<long> walked = Walk(rs);
        if (c.unread) {
            // Never shown at its old place, the row comes once, somewhere
            // past the keys read; every other row keeps its order.
            ASSERT_EQ(std::count(walked.begin(), walked.end(), newN), 1);
            EXPECT_NE(walked.front(), newN);
            walked.erase(std::find(walked.begin(), walked.end(), newN));
            expected.erase(expected.begin() + c.place);
        }
        EXPECT_EQ(walked, expected);
        Exec("UPDATE Numbers SET N = " + std::to_string(oldN) + " WHERE N = " + std::to_string(newN));
    }
}

TEST_F(LongListTest, TheKeysReadKeepTheirPlacesAndTheRestTakeTheFileOrderAsItStandsWhenReadOn)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    // Read whole at the open: a short list, one the engine sorts.
    for (const char* tail : {"WHERE Grp = 2", "ORDER BY Name"}) {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + tail);
        EXPECT_EQ(rs.GetKeysRead(), -1) << tail;
    }

    const std::vector<long> opened = Expected("ORDER BY N");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    EXPECT_EQ(rs.GetKeysRead(), 256);
    rs.SetAbsolutePosition(300);
    const long read = rs.GetKeysRead();
    ASSERT_GT(read, 300);
    ASSERT_LT(read + 100, Rows);

    // Another user deletes a row read, renames one read to sort last and one
    // not read to sort first, and adds a row.
    const long gone = opened[10], renamedRead = opened[5], renamedUnread = opened[read + 50];
    Exec("DELETE FROM Numbers WHERE N = " + std::to_string(gone));
    Exec("UPDATE Numbers SET N = 99999 WHERE N = " + std::to_string(renamedRead));
    Exec("UPDATE Numbers SET N = -7 WHERE N = " + std::to_string(renamedUnread));
    Exec("INSERT INTO Numbers(N, Grp, Name) VALUES(-3, 1, 'new')");
    // Found gone, a row read still counts among the places read.
    rs.SetAbsolutePosition(10);
    EXPECT_EQ(N(rs), opened[11]);
    EXPECT_EQ(rs.GetKeysRead(), read);

    rs.MoveLast();
    EXPECT_EQ(rs.GetKeysRead(), -1);
    // The places read as they were read, then the file's order now without
    // them and without the added row: the row renamed before it was read
    // comes first after them.
    std::vector<long> expected;
    for (long i = 0; i < read; ++i) {
        const long n = opened[static_cast<std::size_t>(i)];
        if (n != gone) expected.push_back(n == renamedRead ? 99999 : n);
    }
    const std::vector<long> placed = expected;
    for (long n : Expected("ORDER BY N"))
        if (n != -3 && std::find(placed.begin(), placed.end(), n) == placed.end()) expected.push_back(n);
    EXPECT_EQ(Walk(rs), expected);
}

TEST_F(LongListTest, AFailedFindLeavesTheCurrentRecordAndItsKeyWhereTheyWere)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    // On a row among the last keys read, before the list is read whole.
    rs.SetBookmark([&] {
        CDaoRecordset find(&db);
        find.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
        find.FindFirst("N = " + std::to_string(Rows - 10));
        return find.GetBookmark();
    }());
    ASSERT_EQ(N(rs), Rows - 10);
    // Another user deletes it, and a row the find passes that would have matched.
    Exec("DELETE FROM Numbers WHERE N IN (" + std::to_string(Rows - 10) + ", " + std::to_string(Rows - 5) +
         ")");
    EXPECT_FALSE(rs.FindNext("N = " + std::to_string(Rows - 5)));
    EXPECT_EQ(N(rs), Rows - 10);
    // The delete acts on that row, which is gone: no other row goes with it.
    try {
        rs.Delete();
        ADD_FAILURE() << "the gone row was deleted";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), daoErrRecordDeleted);
    }
    EXPECT_EQ(CountRows(db, "Numbers"), Rows - 2);
    rs.MoveNext();
    EXPECT_EQ(N(rs), Rows - 9);
}

TEST_F(LongListTest, ABookmarkOfAGoneRowLeavesTheRecordsetOnNoRecordAtItsPlace)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    rs.SetAbsolutePosition(20);
    const COleVariant mark = rs.GetBookmark();
    rs.MoveFirst();
    Exec("DELETE FROM Numbers WHERE N = 20");
    try {
        rs.SetBookmark(mark);
        ADD_FAILURE() << "the gone row was found";
    } catch (const CDaoException& e) {
        EXPECT_EQ(e.ErrorCode(), daoErrRecordDeleted);
    }
    // Not the next row in its place: Edit and Delete refuse, a move goes on.
    EXPECT_THROW(rs.Edit(), CDaoException);
    EXPECT_THROW(rs.Delete(), CDaoException);
    EXPECT_EQ(CountRows(db, "Numbers"), Rows - 1);
    rs.MoveNext();
    EXPECT_EQ(N(rs), 21);
}

// A bookmark's place is read from the keys the list has read, wherever the
// recordset stands and without moving it; a key the list holds no more (or
// has not read yet) has none.
TEST_F(LongListTest, ABookmarksPlaceIsItsPlaceAmongTheKeysReadAndMovesNothing)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    std::vector<COleVariant> marks;
    for (long p : {0L, 5L, 200L, 600L, 601L}) {
        rs.SetAbsolutePosition(p);
        marks.push_back(rs.GetBookmark());
    }
    CDaoRecordset far(&db);
    far.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    far.SetAbsolutePosition(Rows - 1);
    const COleVariant unread = far.GetBookmark();
    rs.SetAbsolutePosition(5);
    Exec("DELETE FROM Numbers WHERE N = 601");
    rs.SetAbsolutePosition(600);
    rs.MoveNext(); // passes over 601, which leaves the list
    rs.SetAbsolutePosition(200);
    struct Case
    {
        const char* what;
        COleVariant mark;
        long expected;
    } cases[] = {
        {"the current record", marks[2], 200},
        {"the first", marks[0], 0},
        {"before it", marks[1], 5},
        {"after it", marks[3], 600},
        {"gone, passed over", marks[4], -1},
        {"not a key of the list", COleVariant(std::vector<std::uint8_t>{1, 2, 3}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rs.GetBookmarkPosition(c.mark), c.expected);
        EXPECT_EQ(rs.GetAbsolutePosition(), 200);
        EXPECT_EQ(N(rs), 200);
    }
    // The last row of a list that has read its first keys only.
    CDaoRecordset fresh(&db);
    fresh.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers ORDER BY N");
    EXPECT_EQ(fresh.GetBookmarkPosition(unread), -1);
    EXPECT_NE(fresh.GetKeysRead(), -1) << "looking for the place read the whole list";
}

TEST_F(LongListTest, ARequeryAfterAnEditOfTheIndexAListWalksShowsTheRowsInTheirNewOrder)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    // No ORDER BY: the rows come in the order of the index the engine walks.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers");
    rs.SetAbsolutePosition(3);
    rs.Edit();
    rs.SetFieldValue(0, "99999");
    rs.SetFieldValue(1, "99");
    rs.Update();
    rs.Requery();
    EXPECT_EQ(Walk(rs), Expected(""));
}

TEST_F(LongListTest, ACountAndTheRowsReadStandOnlyUntilAnyConnectionWrites)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    const std::string tail = "WHERE Grp >= 1"; // well past the first keys, in the order of an index
    const std::string sql = "SELECT N, Grp, Name FROM Numbers " + tail;
    const auto name = [](CDaoRecordset& rs) { return rs.GetFieldValue(2).strVal; };
    // The writes come from another copy on the same file, and from this
    // connection outside the recordset.
    const struct
    {
        const char* who;
        std::function<void(const std::string&)> write;
    } writers[] = {
        {"another connection", [&](const std::string& sql) { Exec(sql); }},
        {"this connection's own statement", [&](const std::string& sql) { db.Execute(sql); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.who);
        {
            // The count, kept while nothing has changed: a row of the list
            // past the keys read goes.
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, sql);
            const std::vector<long> before = Expected(tail);
            ASSERT_EQ(rs.GetRecordCount(), static_cast<long>(before.size()));
            w.write("DELETE FROM Numbers WHERE N = " + std::to_string(before[700]));
            EXPECT_EQ(rs.GetRecordCount(), static_cast<long>(before.size()) - 1);
            rs.SetAbsolutePosition(699);
            rs.MoveNext();
            EXPECT_EQ(N(rs), before[701]);
        }
        {
            // The last record, counted and not yet read: the last row goes
            // before it is looked at.
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, sql);
            rs.MoveLast();
            const std::vector<long> before = Expected(tail);
            ASSERT_EQ(rs.GetAbsolutePosition(), static_cast<long>(before.size()) - 1);
            w.write("DELETE FROM Numbers WHERE N = " + std::to_string(before.back()));
            EXPECT_EQ(N(rs), before[before.size() - 2]);
            EXPECT_EQ(rs.GetAbsolutePosition(), static_cast<long>(before.size()) - 2);
            EXPECT_EQ(rs.GetRecordCount(), static_cast<long>(before.size()) - 1);
            rs.MoveNext();
            EXPECT_TRUE(rs.IsEOF());
        }
        {
            // The first rows, read at the open and again on the way back
            // from the last record: two of them change meanwhile.
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, sql);
            rs.MoveLast();
            const long last = rs.GetAbsolutePosition();
            rs.MoveFirst();
            rs.SetAbsolutePosition(3);
            const std::vector<long> order = Expected(tail);
            w.write("UPDATE Numbers SET Name = 'changed' WHERE N IN (" + std::to_string(order[0]) + ", " +
                    std::to_string(order[3]) + ")");
            rs.MoveFirst();
            EXPECT_EQ(name(rs), "changed");
            rs.SetAbsolutePosition(3);
            EXPECT_EQ(name(rs), "changed");
            rs.SetAbsolutePosition(2);
            EXPECT_NE(name(rs), "changed");
            rs.MoveLast();
            EXPECT_EQ(rs.GetAbsolutePosition(), last);
            EXPECT_EQ(N(rs), order.back());
        }
    }
}

} // namespace

TEST_F(LongListTest, ACountInSlicesIsTheCountOfTheListWhateverOtherUsersWriteBetweenSlices)
{
    const std::string path = MakeNumbers();
    CDaoDatabase db;
    db.Open(path);
    constexpr long Span = 50; // row ids a slice: two dozen slices over the table
    struct Case
    {
        const char* tail;
        int writeAfter; // slices; 0: nobody writes
        const char* write;
        long keptOutside = 0; // rows of the list that no longer meet its condition
    } cases[] = {
        {"", 0, ""},
        {"WHERE Grp >= 1", 0, ""},
        {"WHERE N >= 100 ORDER BY N", 0, ""},
        // Among the keys read at the open: gone, they are not the list's.
        {"", 3, "DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers LIMIT 2 OFFSET 3)"},
        {"WHERE Grp >= 1 ORDER BY N DESC", 3,
         "DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers WHERE Grp >= 1 ORDER BY N DESC LIMIT "
         "3 "
         "OFFSET 1)"},
        // Read at the open and changed since so that the search would not
        // find them: they stay where they were read.
        {"WHERE Grp >= 1", 3,
         "UPDATE Numbers SET Grp = 0 WHERE rowid IN (SELECT rowid FROM Numbers WHERE Grp >= 1 LIMIT 2 OFFSET "
         "3)",
         2},
        // In the slices counted already, and in those not counted yet.
        {"WHERE Grp >= 1", 12,
         "DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers LIMIT 2 OFFSET 100)"},
        {"ORDER BY N", 3, "DELETE FROM Numbers WHERE rowid = (SELECT max(rowid) - 3 FROM Numbers)"},
        // Another user's new rows are not the list's.
        {"WHERE Grp >= 1", 5, "INSERT INTO Numbers(N, Grp, Name) VALUES(-7, 1, 'new'), (-8, 3, 'new')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " / " + c.write);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, std::string("SELECT N, Grp, Name FROM Numbers ") + c.tail);
        const long atOpen = static_cast<long>(Expected(c.tail).size());
        const std::int64_t lastKey = LastKey();
        bool exact = true;
        rs.GetRecordCountEstimate(&exact);
        ASSERT_FALSE(exact);
        int slices = 0;
        while (!rs.CountOn(Span)) {
            ASSERT_LT(++slices, 1000);
            // The write goes through at once: no slice holds the file after it.
            if (slices == c.writeAfter) Exec(c.write);
        }
        const long sliced = rs.GetRecordCountEstimate(&exact);
        EXPECT_TRUE(exact);
        if (!c.writeAfter) {
            EXPECT_EQ(sliced, atOpen);
        }
        // The rows the list opened with that are still there.
        const std::vector<long> still = Expected(c.tail, lastKey);
        EXPECT_EQ(sliced, static_cast<long>(still.size()) + c.keptOutside);
        // What the list gives read whole, by its keys.
        EXPECT_EQ(sliced, rs.GetRecordCount());
        rs.MoveLast();
        EXPECT_EQ(rs.GetAbsolutePosition(), sliced - 1);
        const std::vector<long> walked = Walk(rs);
        EXPECT_EQ(static_cast<long>(walked.size()), sliced);
        if (!c.keptOutside) {
            EXPECT_EQ(walked, still);
        }
    }

    // A count taken is the list's only while nobody writes.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers WHERE Grp >= 1");
    while (!rs.CountOn(Span)) {
    }
    Exec("DELETE FROM Numbers WHERE rowid IN (SELECT rowid FROM Numbers WHERE Grp >= 1 LIMIT 1 OFFSET 900)");
    bool exact = true;
    rs.GetRecordCountEstimate(&exact);
    EXPECT_FALSE(exact);
    // A requery reads a new list: a count begun on the old one is not its.
    int slices = 0;
    while (!rs.CountOn(Span) && ++slices < 4) {
    }
    rs.Close();
    rs.Open(dbOpenDynaset, "SELECT N, Grp, Name FROM Numbers WHERE Grp = 1 OR Grp = 3");
    while (!rs.CountOn(Span)) {
    }
    EXPECT_EQ(rs.GetRecordCountEstimate(&exact),
              static_cast<long>(Expected("WHERE Grp = 1 OR Grp = 3").size()));
    EXPECT_TRUE(exact);
}
