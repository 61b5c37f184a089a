// The key columns of every row of a print set, read together, are what a
// walk through its rows reads, at the places a move counts afterwards: keys
// of one and two parts, null keys, the set's own sort and condition, more
// rows than one read takes, and rows another user deleted after the set was
// opened; real database files through the row source the forms print from.
#include "platform/dao/Dao.h"
#include "reports/DaoRowSource.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Shown(const ReportValue& v)
{
    if (v.IsNull) return "NULL";
    return std::to_string(static_cast<int>(v.Type)) + "=" + ValueDisplayText(v);
}

// Each place handed on with its values, as text.
std::vector<std::string> Read(ReportRowSource& rows, int column, int width, bool walk)
{
    std::vector<std::string> read;
    const auto each = [&](long place, const ReportValue* values) {
        std::string line = std::to_string(place) + ":";
        if (!values) line += " no row";
        for (int j = 0; values && j < width; ++j)
            line += " " + Shown(values[j]);
        read.push_back(line);
        return true;
    };
    if (walk)
        rows.ReportRowSource::ReadColumnValues(column, width, each);
    else
        rows.ReadColumnValues(column, width, each);
    return read;
}

// The values at a place as a move there finds them.
std::string AtPlace(ReportRowSource& rows, long place, int column, int width)
{
    rows.MoveTo(place);
    if (rows.IsEOF()) return "EOF";
    std::string line = std::to_string(place) + ":";
    for (int j = 0; j < width; ++j)
        line += " " + Shown(rows.Value(column + j));
    return line;
}

class KeyColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Path = Dir.filePath(QStringLiteral("keys.mdb")).toStdString();
        CDaoDatabase db;
        db.Create(Path);
        CreateTable(
            db, "Materials",
            std::vector<TestField>{
                {"Ref", dbText, 10}, {"Supplier", dbText, 40}, {"SupplID", dbLong}, {"Price", dbCurrency}});
        // 5,000 rows whose suppliers sort in another order than the rows
        // were added: a sorted set's rows are far apart in the file.
        CDaoTransaction tx(db);
        CDaoRecordset add(&db);
        add.Open(dbOpenDynaset, "SELECT Ref, Supplier, SupplID, Price FROM Materials", dbAppendOnly);
        char ref[16], supplier[32];
        for (int i = 0; i < 5000; ++i) {
            std::snprintf(ref, sizeof ref, "M%04d", i);
            std::snprintf(supplier, sizeof supplier, "Supplier %04d", (i * 7919) % 613);
            add.AddNew();
            add.SetFieldValue(0, ref);
            if (i % 97 == 5)
                add.SetFieldNull(1);
            else
                add.SetFieldValue(1, i % 11 == 3 ? "ŁÓDŹ Stal" : supplier);
            if (i % 89 != 7) add.SetFieldValue(2, std::to_string(i % 31).c_str());
            add.SetFieldValue(3, "12.5");
            add.Update();
        }
        add.Close();
        tx.Commit();
    }

    QTemporaryDir Dir;
    std::string Path;
};

TEST_F(KeyColumnsTest, TheKeyColumnsReadTogetherAreWhatAWalkThroughTheRowsReads)
{
    struct Case
    {
        const char* sql;
        int column;
        int width;
    } cases[] = {
        {"SELECT Ref, Supplier, SupplID FROM Materials", 1, 1},
        {"SELECT Ref, Supplier, SupplID FROM Materials", 1, 2},
        {"SELECT Ref, SupplID, Price FROM Materials", 1, 2},
        {"SELECT Ref, Supplier, SupplID FROM Materials ORDER BY Supplier DESC, Ref", 1, 1},
        {"SELECT Ref, Supplier, SupplID FROM Materials WHERE SupplID < 5 ORDER BY SupplID, Supplier", 0, 3},
        {"SELECT Supplier FROM Materials WHERE Ref < 'M0040'", 0, 1},
    };
    CDaoDatabase mine, theirs;
    mine.Open(Path);
    theirs.Open(Path);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " from column " + std::to_string(c.column) + ", " +
                     std::to_string(c.width) + " columns");
        CDaoRecordset together(&mine), walked(&mine);
        together.Open(dbOpenDynaset, c.sql);
        walked.Open(dbOpenDynaset, c.sql);
        CDaoRecordset refsWalked(&mine);
        refsWalked.Open(dbOpenDynaset, c.sql);
        DaoRowSource rows(together), walk(walked), refs(refsWalked);
        // The current row: one no one deletes, a few rows on.
        const std::vector<std::string> deleted = {"M0000", "M0002", "M0033", "M4321"};
        rows.MoveTo(2);
        while (std::find(deleted.begin(), deleted.end(), rows.Value(0).Text) != deleted.end())
            rows.MoveNext();
        const std::string current = Shown(rows.Value(0));
        // Rows other users delete after the sets were opened.
        theirs.Execute("DELETE FROM Materials WHERE Ref IN ('M0000', 'M0002', 'M0033', 'M4321')");
        const std::vector<std::string> read = Read(rows, c.column, c.width, false);
        EXPECT_EQ(read, Read(walk, c.column, c.width, true));
        EXPECT_GT(read.size(), 30u);
        // The current row has not moved, and its place is the one a walk gives it.
        const std::vector<std::string> walkedRefs = Read(refs, 0, 1, true);
        EXPECT_EQ(Shown(rows.Value(0)), current);
        const long place = rows.Place();
        ASSERT_GE(place, 0);
        ASSERT_LT(static_cast<std::size_t>(place), walkedRefs.size());
        EXPECT_EQ(walkedRefs[static_cast<std::size_t>(place)], std::to_string(place) + ": " + current);
        // Each row is where a move to its place finds it.
        for (const std::size_t p : {std::size_t{0}, std::size_t{1}, read.size() / 2, read.size() - 1})
            EXPECT_EQ(AtPlace(rows, static_cast<long>(p), c.column, c.width), read[p]);
        EXPECT_EQ(AtPlace(rows, static_cast<long>(read.size()), c.column, c.width), "EOF");
        theirs.Execute("INSERT INTO Materials (Ref, Supplier, SupplID) SELECT 'M0000', 'Again', 1");
        theirs.Execute("INSERT INTO Materials (Ref, Supplier, SupplID) SELECT 'M0002', 'Again', 1");
        theirs.Execute("INSERT INTO Materials (Ref, Supplier, SupplID) SELECT 'M0033', 'Again', 1");
        theirs.Execute("INSERT INTO Materials (Ref, Supplier, SupplID) SELECT 'M4321', 'Again', 1");
    }
}

// The current row, deleted by another user, holds its place with no values
// until the set moves, as a read of it does; the read stops where asked.
TEST_F(KeyColumnsTest, TheCurrentRowAnotherUserDeletedHoldsItsPlaceWithoutValues)
{
    CDaoDatabase mine, theirs;
    mine.Open(Path);
    theirs.Open(Path);
    CDaoRecordset set(&mine);
    set.Open(dbOpenDynaset, "SELECT Ref, Supplier FROM Materials WHERE Ref < 'M0010'");
    DaoRowSource rows(set);
    rows.MoveFirst();
    rows.MoveNext();
    rows.MoveNext();
    theirs.Execute("DELETE FROM Materials WHERE Ref IN ('M0001', 'M0002')");
    std::vector<std::string> read;
    rows.ReadColumnValues(0, 1, [&](long place, const ReportValue* values) {
        read.push_back(std::to_string(place) + (values ? " " + values[0].Text : " no row"));
        return place < 3;
    });
    const std::vector<std::string> expected = {"0 M0000", "1 no row", "2 M0003", "3 M0004"};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(rows.Value(0).Text, "M0002");
    rows.MoveNext();
    EXPECT_EQ(rows.Value(0).Text, "M0003");
    EXPECT_EQ(rows.Place(), 2);
}

} // namespace
