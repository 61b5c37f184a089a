// A print's linked rows looked up by their keys, in the rows read once or
// (a linked set much larger than the print) key by key in the set itself,
// give the same report as a search of the linked set for every group: keys that
// differ in case in every script, duplicates, keys with no linked row, whole
// numbers; real database files through the row source the forms print from.
#include "platform/dao/Dao.h"
#include "reports/DaoRowSource.h"
#include "reports/core/MemoryRows.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The same rows, found only by the set's own search.
class SearchedRows : public DaoRowSource
{
public:
    using DaoRowSource::DaoRowSource;
    using DaoRowSource::KeyLookupText;
    void KeyLookupText(const LinkKeyPart&, std::string& text) const override { text.clear(); }
    bool FindFirst(const LinkCriterion& criterion) override
    {
        ++Searches;
        return DaoRowSource::FindFirst(criterion);
    }
    int Searches = 0;
};

class CountedRows : public DaoRowSource
{
public:
    using DaoRowSource::DaoRowSource;
    bool FindFirst(const LinkCriterion& criterion) override
    {
        ++Searches;
        return DaoRowSource::FindFirst(criterion);
    }
    bool FindPlaces(const LinkCriterion& criterion, std::vector<long>& places) override
    {
        ++LookUps;
        return DaoRowSource::FindPlaces(criterion, places);
    }
    bool FindPlacesOfEach(const std::vector<LinkCriterion>& criteria,
                          std::vector<std::vector<long>>& places) override
    {
        LookUps += static_cast<int>(criteria.size());
        return DaoRowSource::FindPlacesOfEach(criteria, places);
    }
    int Searches = 0;
    int LookUps = 0;
};

// The same rows, which can tell no row's keys: the linked rows are walked.
class WalkedRows : public SearchedRows
{
public:
    using SearchedRows::KeyRowTexts;
    using SearchedRows::SearchedRows;
    bool KeyRowTexts(int, const ReportValue&, std::vector<std::string>& texts) const override
    {
        texts.clear();
        return false;
    }
};

// The same rows, which cannot look a key's rows up: read whole instead.
class ReadRows : public CountedRows
{
public:
    using CountedRows::CountedRows;
    bool FindPlaces(const LinkCriterion&, std::vector<long>& places) override
    {
        places.clear();
        return false;
    }
    bool FindPlacesOfEach(const std::vector<LinkCriterion>&, std::vector<std::vector<long>>& places) override
    {
        places.clear();
        return false;
    }
};

// The same rows, on which another user writes just before the print moves
// to a given linked row.
class ChangedRows : public DaoRowSource
{
public:
    using DaoRowSource::DaoRowSource;
    void MoveTo(long position) override
    {
        if (Change && position == ChangeAt) std::exchange(Change, nullptr)();
        DaoRowSource::MoveTo(position);
    }
    std::function<void()> Change;
    long ChangeAt = -1;
};

CDaoFieldInfo Field(const std::string& name, short type, long size = 0)
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lSize = size;
    f.m_bAllowZeroLength = type == dbText;
    f.m_lAttributes = type == dbText ? dbVariableField | dbUpdatableField : dbFixedField | dbUpdatableField;
    return f;
}

std::string Print(PrintListSpec spec)
{
    RecordingHost host;
    ReportEngine engine(host);
    host.Engine = &engine;
    engine.Currency = CurrencyFormat::UnitedStates();
    engine.ListKind = 2;
    engine.SkipReportPrompt = 1;
    engine.PrintListToReport(spec, nullptr);
    EXPECT_TRUE(host.Messages.empty()) << host.Messages.front();
    return host.Reports.empty() ? std::string() : host.Last().Joined();
}

// Suppliers S00, S01, ... (contacts c00, c01, ...) and three materials, of
// S10, S02 and S05, in a new file, open to this user and to another, with
// this user's lists of both tables.
struct ThreeMaterials
{
    explicit ThreeMaterials(int suppliers)
    {
        EXPECT_TRUE(dir.isValid());
        const std::string path = dir.filePath(QStringLiteral("links.mdb")).toStdString();
        {
            CDaoDatabase made;
            made.Create(path);
            std::vector<std::vector<std::string>> rows;
            for (int i = 0; i < suppliers; ++i) {
                const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
                rows.push_back({"S" + n, "c" + n});
            }
            MakeTable(made, "Supplier", {Field("SupplName", dbText, 10), Field("Contact", dbText, 10)}, rows);
            MakeTable(made, "Materials", {Field("Ref", dbText, 10), Field("Supplier", dbText, 10)},
                      {{"M1", "S10"}, {"M2", "S02"}, {"M3", "S05"}});
        }
        db.Open(path);
        other.Open(path);
        mainSet.Open(dbOpenDynaset, "SELECT * FROM Materials");
        parentSet.Open(dbOpenDynaset, "SELECT * FROM Supplier");
    }
    QTemporaryDir dir;
    CDaoDatabase db, other;
    CDaoRecordset mainSet{&db}, parentSet{&db};
};

// The main rows grouped under the linked rows of their second column's key.
PrintListSpec GroupedUnder(ReportRowSource& main, ReportRowSource& linked)
{
    PrintListSpec spec;
    spec.LinkColumn = 1;
    spec.LinkCount = 1;
    spec.KeyWidth = 1;
    spec.GroupByLink = 1;
    spec.MainSet = &main;
    spec.LinkSets[0] = &linked;
    const int widths[] = {4, 8, 16};
    std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
    return spec;
}

struct Case
{
    const char* name;
    const char* parentSql;
    const char* mainSql;
    int keyColumn; // of the main rows
    bool groupByLink;
};

TEST(LinkedRows, ALookUpByKeyPrintsWhatASearchOfTheLinkedSetPrints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CDaoDatabase db;
    db.Create(dir.filePath(QStringLiteral("links.mdb")).toStdString());
    // Parents whose names are one name in another case, in scripts where a
    // letter's cases differ in their length in bytes (the Kelvin sign and k,
    // the long s and s, the Turkish I's, ẞ and ß, final sigma), a name twice,
    // and names that only look alike (ß is not ss).
    MakeTable(db, "Supplier",
              {Field("SupplName", dbText, 40), Field("SupplID", dbLong), Field("Town", dbText, 20)},
              {{"acme", "1", "a"},
               {"Łódź Stal", "2", "b"},
               {"\u212Aelvin Works", "3", "c"},
               {"kelvin works", "4", "d"},
               {"ſtone", "5", "e"},
               {"Istanbul", "6", "f"},
               {"ıstanbul", "7", "g"},
               {"STRAẞE", "8", "h"},
               {"ΣΟΦΟΣ", "9", "i"},
               {"Twice", "10", "j"},
               {"Twice", "11", "k"},
               {"ACME", "12", "l"}});
    // Suppliers no material names, so many that the print looks up the
    // named ones instead of reading them all.
    {
        CDaoRecordset fill(&db);
        fill.Open(dbOpenDynaset, "SELECT SupplName, SupplID, Town FROM Supplier", dbAppendOnly);
        for (int i = 0; i < 80; ++i) {
            fill.AddNew();
            fill.SetFieldValue(0, ("Unnamed " + std::to_string(i)).c_str());
            fill.SetFieldValue(1, std::to_string(100 + i).c_str());
            fill.SetFieldValue(2, "z");
            fill.Update();
        }
    }
    MakeTable(db, "Materials",
              {Field("Ref", dbText, 10), Field("Supplier", dbText, 40), Field("SupplID", dbLong)},
              {{"M01", "ACME", "12"},
               {"M02", "acme", "1"},
               {"M03", "łódź stal", "2"},
               {"M04", "ŁÓDŹ STAL", "2"},
               {"M05", "Kelvin Works", "3"},
               {"M06", "\u212AELVIN WORKS", "4"},
               {"M07", "stone", "5"},
               {"M08", "Stone", "5"},
               {"M09", "İstanbul", "6"},
               {"M10", "istanbul", "7"},
               {"M11", "straße", "8"},
               {"M12", "STRASSE", "8"},
               {"M13", "σοφος", "9"},
               {"M14", "σοφοσ", "9"},
               {"M15", "Twice", "10"},
               {"M16", "Nobody", "99"},
               {"M17", "", "0"}});

    const Case cases[] = {
        {"grouped under the text key", "SELECT * FROM Supplier", "SELECT * FROM Materials", 1, true},
        {"grouped, main rows in key order", "SELECT * FROM Supplier ORDER BY Town DESC",
         "SELECT * FROM Materials ORDER BY Supplier", 1, true},
        {"each main row with its linked rows", "SELECT * FROM Supplier", "SELECT * FROM Materials", 1, false},
        {"grouped under the number key", "SELECT SupplID, SupplName, Town FROM Supplier",
         "SELECT Ref, SupplID, Supplier FROM Materials", 1, true},
        {"number key, linked rows", "SELECT SupplID, SupplName, Town FROM Supplier",
         "SELECT Ref, SupplID, Supplier FROM Materials", 1, false},
    };
    // Side 0 looks each key up, side 1 searches, side 2 reads the linked rows whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed[3];
        int searches[3] = {}, lookUps[3] = {};
        for (int side = 0; side < 3; ++side) {
            CDaoRecordset mainSet(&db), parentSet(&db);
            mainSet.Open(dbOpenDynaset, c.mainSql);
            parentSet.Open(dbOpenDynaset, c.parentSql);
            CountedRows indexedMain(mainSet), indexedParent(parentSet);
            SearchedRows searchedMain(mainSet), searchedParent(parentSet);
            ReadRows readMain(mainSet), readParent(parentSet);
            PrintListSpec spec;
            spec.LinkColumn = c.keyColumn;
            spec.LinkCount = 1;
            spec.KeyWidth = 1;
            spec.GroupByLink = c.groupByLink ? 1 : 0;
            ReportRowSource* mains[] = {&indexedMain, &searchedMain, &readMain};
            ReportRowSource* parents[] = {&indexedParent, &searchedParent, &readParent};
            spec.MainSet = mains[side];
            spec.LinkSets[0] = parents[side];
            const int widths[] = {4, 8, 16, 16, 16};
            std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
            std::copy(std::begin(widths), std::end(widths), spec.LinkWidths[0]);
            printed[side] = Print(spec);
            searches[side] = side == 0   ? indexedParent.Searches
                             : side == 1 ? searchedParent.Searches
                                         : readParent.Searches;
            lookUps[side] = side == 0 ? indexedParent.LookUps : 0;
        }
        EXPECT_EQ(printed[0], printed[1]);
        EXPECT_EQ(printed[2], printed[1]);
        EXPECT_FALSE(printed[0].empty());
        // Grouped, every material that finds its supplier by the file's own
        // search prints under it, whether its key prints as the supplier's
        // does or in another case.
        if (c.groupByLink) {
            CDaoRecordset mainSet(&db), parentSet(&db);
            mainSet.Open(dbOpenDynaset, c.mainSql);
            parentSet.Open(dbOpenDynaset, c.parentSql);
            DaoRowSource mains(mainSet), parents(parentSet);
            int found = 0;
            for (mains.MoveFirst(); !mains.IsEOF(); mains.MoveNext()) {
                LinkCriterion criterion;
                criterion.Parts.push_back({0, parents.FieldInfo(0), mains.Value(c.keyColumn)});
                if (!criterion.IsMatchable() || !parents.FindFirst(criterion)) continue;
                ++found;
                const std::string ref = mains.Value(0).Text;
                EXPECT_NE(printed[0].find(ref), std::string::npos) << ref << " is not in\n" << printed[0];
            }
            EXPECT_GT(found, 10);
        }
        // The look-ups and the rows read answered every key themselves; the
        // search side searched for each.
        EXPECT_GT(lookUps[0], 0);
        EXPECT_EQ(searches[0], 0);
        EXPECT_GT(searches[1], 0);
        EXPECT_EQ(searches[2], 0);
    }
}

// The linked row a group's key was read at, changed or deleted by another
// user after the print read the linked rows: the key is searched for, and the
// group prints what a search prints of the rows as they now stand.
TEST(LinkedRows, ALinkedRowAnotherUserChangesMidPrintIsSearchedFor)
{
    struct Change
    {
        const char* name;
        std::vector<const char*> sql;
        const char* shows; // after the first group
        const char* hides;
    } changes[] = {
        {"its key moved to another row",
         {"UPDATE Supplier SET SupplName = 'S09' WHERE Contact = 'c02'",
          "UPDATE Supplier SET SupplName = 'S02' WHERE Contact = 'c09'"},
         "c09",
         "c02"},
        {"its key's case changed",
         {"UPDATE Supplier SET SupplName = 's02' WHERE Contact = 'c02'"},
         "s02",
         "\tS02"},
        {"deleted, the rows after it one place earlier",
         {"DELETE FROM Supplier WHERE Contact = 'c02'"},
         "c05",
         "c02"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        std::string printed[2];
        for (int side = 0; side < 2; ++side) {
            // As many suppliers as four times the materials: read whole.
            ThreeMaterials file(12);
            CDaoDatabase& other = file.other;
            CDaoRecordset &mainSet = file.mainSet, &parentSet = file.parentSet;
            const auto change = [&] {
                for (const char* sql : c.sql)
                    other.Execute(sql);
            };
            DaoRowSource mainRows(mainSet);
            ChangedRows indexedParent(parentSet);
            SearchedRows searchedParent(parentSet);
            // Side 0 looks the keys up and meets the change on its way to
            // the second group's row; side 1 searches the changed rows.
            if (side == 0) {
                indexedParent.Change = change;
                indexedParent.ChangeAt = 2;
            } else {
                change();
            }
            printed[side] = Print(GroupedUnder(
                mainRows, side == 0 ? static_cast<ReportRowSource&>(indexedParent) : searchedParent));
            if (side == 0) {
                EXPECT_FALSE(indexedParent.Change) << "the print went to the second group's row";
            }
        }
        EXPECT_EQ(printed[0], printed[1]);
        const std::size_t second = printed[0].find("c10");
        ASSERT_NE(second, std::string::npos);
        EXPECT_NE(printed[0].find(c.shows, second), std::string::npos) << printed[0];
        EXPECT_EQ(printed[0].find(c.hides), std::string::npos) << printed[0];
    }
}

// The linked rows looked up a batch of keys at a time, and a row of the
// linked list another user deletes between two batches: the places the
// first batch found are no longer the list's, and a key of two rows, in
// the first batch or the second, prints both of them, as a search of the
// rows as they now stand prints them.
TEST(LinkedRows, ARowAnotherUserDeletesBetweenTwoBatchesOfLookUpsLeavesThePrintAsASearchPrintsIt)
{
    for (const int twice : {100, 280}) {
        SCOPED_TRACE(twice);
        std::string printed[2];
        for (int side = 0; side < 2; ++side) {
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const std::string path = dir.filePath(QStringLiteral("batches.mdb")).toStdString();
            CDaoDatabase db, other;
            db.Create(path);
            MakeTable(db, "Supplier", {Field("SupplName", dbText, 10), Field("Contact", dbText, 10)},
                      {{"Gone", "gone"}});
            MakeTable(db, "Materials", {Field("Ref", dbText, 10), Field("Supplier", dbText, 10)}, {});
            // More materials than one batch of keys; four times as many
            // suppliers and more, so that the print looks their keys up.
            const auto name = [](const char* prefix, int i) {
                std::string n = std::to_string(i);
                return prefix + std::string(4 - n.size(), '0') + n;
            };
            {
                // One write of the file for all the rows.
                db.m_pWorkspace->BeginTrans();
                CDaoRecordset suppliers(&db), materials(&db);
                suppliers.Open(dbOpenDynaset, "SELECT SupplName, Contact FROM Supplier", dbAppendOnly);
                materials.Open(dbOpenDynaset, "SELECT Ref, Supplier FROM Materials", dbAppendOnly);
                const auto add = [](CDaoRecordset& rs, const std::string& a, const std::string& b) {
                    rs.AddNew();
                    rs.SetFieldValue(0, a.c_str());
                    rs.SetFieldValue(1, b.c_str());
                    rs.Update();
                };
                for (int i = 0; i < 300; ++i) {
                    add(suppliers, name("S", i), name("c", i));
                    if (i == twice) add(suppliers, name("S", i), "second");
                    add(materials, name("M", i), name("S", i));
                }
                for (int i = 0; i < 1000; ++i)
                    add(suppliers, name("F", i), "filler");
                db.m_pWorkspace->CommitTrans();
            }
            db.Close();
            db.Open(path);
            other.Open(path);
            CDaoRecordset mainSet(&db), parentSet(&db);
            mainSet.Open(dbOpenDynaset, "SELECT * FROM Materials");
            parentSet.Open(dbOpenDynaset, "SELECT * FROM Supplier");
            const auto deleteGone = [&] { other.Execute("DELETE FROM Supplier WHERE SupplName = 'Gone'"); };
            // Side 0 meets the deletion before its second batch, and moves over
            // the gone row, which leaves the list; side 1 searches the rows
            // after it.
            struct SecondBatch : public CountedRows
            {
                using CountedRows::CountedRows;
                bool FindPlacesOfEach(const std::vector<LinkCriterion>& criteria,
                                      std::vector<std::vector<long>>& places) override
                {
                    if (++Batches == 2 && Before) Before();
                    return CountedRows::FindPlacesOfEach(criteria, places);
                }
                int Batches = 0;
                std::function<void()> Before;
            };
            DaoRowSource mainRows(mainSet);
            SecondBatch lookedUp(parentSet);
            SearchedRows searched(parentSet);
            long countBefore = 0, countAfter = 0;
            if (side == 0) {
                lookedUp.Before = [&] {
                    countBefore = parentSet.GetRecordCount();
                    deleteGone();
                    parentSet.MoveFirst();
                    countAfter = parentSet.GetRecordCount();
                };
            } else {
                deleteGone();
            }
            PrintListSpec spec =
                GroupedUnder(mainRows, side == 0 ? static_cast<ReportRowSource&>(lookedUp) : searched);
            std::copy(std::begin(spec.MainWidths), std::begin(spec.MainWidths) + 3, spec.LinkWidths[0]);
            printed[side] = Print(spec);
            if (side == 0) {
                EXPECT_GE(lookedUp.Batches, 2);
                EXPECT_EQ(countAfter, countBefore - 1) << "the gone row did not leave the list";
                // Only the first batch's keys, whose places moved, are searched for.
                EXPECT_LE(lookedUp.Searches, 256);
            }
        }
        EXPECT_EQ(printed[0], printed[1]);
        EXPECT_NE(printed[0].find("second"), std::string::npos);
        EXPECT_NE(printed[0].find(twice == 100 ? "c0100" : "c0280"), std::string::npos);
    }
}

// A main row another user gives another key once the print has looked the
// keys up: its group is headed by the row of its key as the print reads it,
// not by the row its old key found.
TEST(LinkedRows, AMainRowAnotherUserChangesAfterTheLookUpsHeadsItsGroupByItsNewKey)
{
    std::string printed[2];
    for (int side = 0; side < 2; ++side) {
        // More than four times as many suppliers as materials: looked up.
        ThreeMaterials file(20);
        const auto change = [&] {
            file.other.Execute("UPDATE Materials SET Supplier = 'S07' WHERE Ref = 'M2'");
        };
        struct AfterLookUps : public CountedRows
        {
            using CountedRows::CountedRows;
            bool FindPlacesOfEach(const std::vector<LinkCriterion>& criteria,
                                  std::vector<std::vector<long>>& places) override
            {
                const bool found = CountedRows::FindPlacesOfEach(criteria, places);
                if (After) std::exchange(After, nullptr)();
                return found;
            }
            std::function<void()> After;
        };
        DaoRowSource mainRows(file.mainSet);
        AfterLookUps lookedUp(file.parentSet);
        SearchedRows searched(file.parentSet);
        if (side == 0)
            lookedUp.After = change;
        else
            change();
        printed[side] =
            Print(GroupedUnder(mainRows, side == 0 ? static_cast<ReportRowSource&>(lookedUp) : searched));
        if (side == 0) {
            EXPECT_FALSE(lookedUp.After) << "the print did not look its keys up";
        }
    }
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_NE(printed[0].find("c07"), std::string::npos) << printed[0];
    EXPECT_EQ(printed[0].find("c02"), std::string::npos) << printed[0];
}

// The main rows, with the steps the print takes over them; without their
// places each run is walked to its end to be counted, as a row source that
// cannot tell its places has it.
class SteppedRows : public DaoRowSource
{
public:
    SteppedRows(CDaoRecordset& rows, bool placed) : DaoRowSource(rows), Placed(placed) {}
    long Place() const override { return Placed ? DaoRowSource::Place() : -1; }
    void MoveNext() override
    {
        ++Steps;
        DaoRowSource::MoveNext();
    }
    void MovePrev() override
    {
        ++Steps;
        DaoRowSource::MovePrev();
    }
    bool Placed;
    int Steps = 0;
};

// A run's "Seq" cell widens only for a run of as many rows as the cell
// cannot number, wherever the run stands in the set. A shorter one is told
// short without its rows being walked ahead: by its place, when it starts
// fewer rows than that before the set's end, or by the one row that far on,
// which is not of it.
TEST(LinkedRows, AGroupsSeqCellWidensForItsOwnRunAsAWalkThroughItTells)
{
    // The rows of suppliers S01 and S02 in turn, under a cell one digit wide:
    // a run of ten rows or more is walked, which the row nine on cannot tell.
    struct Runs
    {
        int first, second;
    } cases[] = {{3, 9}, {3, 10}, {3, 11}, {10, 2}, {9, 1}, {9, 12}};
    for (const auto& [first, second] : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        CDaoDatabase db;
        db.Create(dir.filePath(QStringLiteral("runs.mdb")).toStdString());
        MakeTable(db, "Supplier", {Field("SupplName", dbText, 10), Field("Contact", dbText, 10)},
                  {{"S01", "c01"}, {"S02", "c02"}});
        std::vector<std::vector<std::string>> materials;
        for (int i = 0; i < first + second; ++i)
            materials.push_back({"M" + std::to_string(100 + i), i < first ? "S01" : "S02"});
        MakeTable(db, "Materials", {Field("Ref", dbText, 10), Field("Supplier", dbText, 10)}, materials);
        std::string printed[2];
        int steps[2] = {};
        for (int side = 0; side < 2; ++side) {
            CDaoRecordset mainSet(&db), parentSet(&db);
            mainSet.Open(dbOpenDynaset, "SELECT * FROM Materials");
            parentSet.Open(dbOpenDynaset, "SELECT * FROM Supplier");
            SteppedRows mainRows(mainSet, side == 0);
            DaoRowSource parents(parentSet);
            PrintListSpec spec = GroupedUnder(mainRows, parents);
            spec.MainWidths[0] = 1;
            printed[side] = Print(spec);
            steps[side] = mainRows.Steps;
        }
        const std::string label = std::to_string(first) + " then " + std::to_string(second) + " rows";
        EXPECT_EQ(printed[0], printed[1]) << label;
        // The short runs' rows walked ahead by the unplaced side alone.
        const auto walkedByUnplacedAlone = [](int run) { return run < 10 ? 2 * run : 0; };
        EXPECT_EQ(steps[1] - steps[0], walkedByUnplacedAlone(first) + walkedByUnplacedAlone(second)) << label;
        // Each run's first row, in a cell of one digit unless its run has ten.
        const auto firstRow = [&](int run, int ref) {
            return (run >= 10 ? "|1 |M" : "|1|M") + std::to_string(100 + ref);
        };
        EXPECT_NE(printed[0].find(firstRow(first, 0)), std::string::npos) << label << "\n" << printed[0];
        EXPECT_NE(printed[0].find(firstRow(second, first)), std::string::npos) << label << "\n" << printed[0];
        EXPECT_EQ(printed[0].find("|10|M") != std::string::npos, first >= 10 || second >= 10) << label;
    }
}

// A linked set small enough to be read whole, where one key prints twice
// (and once more in another case), groups a main row's rows under each of
// its linked rows as a walk through the set does.
TEST(LinkedRows, ALinkedSetReadWholeWithAKeyTwicePrintsWhatAWalkThroughItPrints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CDaoDatabase db;
    db.Create(dir.filePath(QStringLiteral("twice.mdb")).toStdString());
    MakeTable(db, "Supplier", {Field("SupplName", dbText, 40), Field("Town", dbText, 20)},
              {{"Other", "a"}, {"Twice", "b"}, {"TWICE", "c"}, {"Twice", "d"}, {"Last", "e"}});
    MakeTable(db, "Materials", {Field("Ref", dbText, 10), Field("Supplier", dbText, 40)},
              {{"M01", "Other"}, {"M02", "Twice"}, {"M03", "Twice"}, {"M04", "twice"}, {"M05", "Last"}});
    std::string printed[2];
    int searches[2] = {};
    for (int side = 0; side < 2; ++side) {
        CDaoRecordset mainSet(&db), parentSet(&db);
        mainSet.Open(dbOpenDynaset, "SELECT * FROM Materials");
        parentSet.Open(dbOpenDynaset, "SELECT * FROM Supplier");
        CountedRows indexedMain(mainSet), indexedParent(parentSet);
        WalkedRows walkedMain(mainSet), walkedParent(parentSet);
        PrintListSpec spec;
        spec.LinkColumn = 1;
        spec.LinkCount = 1;
        spec.KeyWidth = 1;
        spec.GroupByLink = 1;
        spec.MainSet = side == 0 ? static_cast<ReportRowSource*>(&indexedMain) : &walkedMain;
        spec.LinkSets[0] = side == 0 ? static_cast<ReportRowSource*>(&indexedParent) : &walkedParent;
        const int widths[] = {4, 8, 16, 16};
        std::copy(std::begin(widths), std::end(widths), spec.MainWidths);
        std::copy(std::begin(widths), std::end(widths), spec.LinkWidths[0]);
        printed[side] = Print(spec);
        searches[side] = side == 0 ? indexedParent.Searches : walkedParent.Searches;
        EXPECT_EQ(side == 0 ? indexedParent.LookUps : 0, 0);
    }
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_NE(printed[0].find("M03"), std::string::npos);
    EXPECT_EQ(searches[0], 0);
    EXPECT_GT(searches[1], 0);
}

} // namespace
