/*
 * Tests how removing bill-list rows, or changing one, moves item counts in and out of the stock of
 * the Materials row that has the same reference and supplier. BillDatabase builds a Materials
 * table and a MaterialBillList table whose rows get their MatBillID by auto-increment; the
 * Supplier and NumItems columns can be left out. Its helpers add rows and read one material's
 * stock back. The delete test does not use fixed numbers: it reckons its expected stock with
 * ReturnStock, the same rule the library uses. The MoveBillStock cases run in order on one
 * database, so each expected level builds on the step before it. CopyIntoBillRows is checked by
 * counting the rows its write changed.
 */
#include "FormDatabase.h"

#include "forms/framework/BillRows.h"
#include "forms/framework/core/BillStock.h"
#include "forms/framework/core/SqlText.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Materials with their stock and a materials bill list, two suppliers of one reference.
struct BillDatabase
{
    // The file that every helper writes to and reads from; its Db() is what each function under
    // test receives.
    FormDatabase file;

    // withCount false leaves out NumItems and withSupplier false leaves out the bill list's
    // Supplier; 12 and 17 are the role numbers that FormDatabase::AddTable puts in a TableID
    // column at the end.
    explicit BillDatabase(bool withCount = true, bool withSupplier = true)
    {
        file.AddTable("Materials",
                      {{"MaterialRef", dbText, 15},
                       {"Supplier", dbText, 50},
                       {"StockOnHand", dbLong, 4},
                       {"StockOnOrder", dbLong, 4}},
                      12);
        std::vector<FixtureColumn> bill = {{"MatBillID", dbLong, 4, dbAutoIncrField},
                                           {"Materials", dbText, 15},
                                           {"Supplier", dbText, 50},
                                           {"ProjNo", dbText, 10}};
        // Index 2 is Supplier. Bill always passes five values, so it fits only the default layout;
        // the other layouts add their rows through file.AddRow.
        if (!withSupplier) bill.erase(bill.begin() + 2);
        // NumItems goes after the project number, so the count is the last value Bill passes.
        if (withCount) bill.push_back({"NumItems", dbLong, 4});
        file.AddTable("MaterialBillList", bill, 17);
    }

    // onOrder is text so that a case can pass NULL to store a null StockOnOrder, which Stock then
    // reads as 0.
    void Material(const std::string& ref, const std::string& supplier, long onHand,
                  const std::string& onOrder)
    {
        file.AddRow("Materials", {ref, supplier, std::to_string(onHand), onOrder});
    }
    void Bill(const std::string& ref, const std::string& supplier, const std::string& project, long count)
    {
        // NULL in the MatBillID column lets the auto-increment number the row.
        file.AddRow("MaterialBillList", {"NULL", ref, supplier, project, std::to_string(count)});
    }
    // Reads the first Materials row that matches both the reference and the supplier, quoted with
    // TextLiteral. A null on-order count is read as 0 rather than parsed.
    StockLevel Stock(const std::string& ref, const std::string& supplier)
    {
        CDaoRecordset rs(&file.Db());
        rs.Open(dbOpenSnapshot, "SELECT StockOnHand, StockOnOrder FROM Materials WHERE MaterialRef = " +
                                    TextLiteral(ref) + " AND Supplier = " + TextLiteral(supplier));
        return {ParseStockCount(std::to_string(rs.GetFieldValue(0).lVal)),
                rs.GetFieldValue(1).IsNull() ? 0 : ParseStockCount(std::to_string(rs.GetFieldValue(1).lVal))};
    }
};

// Each case deletes the rows of project P'1 and expects Acme's stock to reach ReturnStock(start,
// total). The same reference under Coastal and the two P2 rows must stay as they are.
TEST(DeleteBillRows, EachMaterialGetsTheItemsOfItsDeletedRowsBackAsTheRuleReckonsThem)
{
    // Each case gives Acme's starting on-hand, its on-order as text, and the counts of its P'1
    // rows. For example {3, "0", {2, 3}} gives a total of 5 and expects ReturnStock({3, 0}, 5);
    // the counts include zero and negative values.
    struct Case
    {
        long onHand;
        const char* onOrder;
        std::vector<long> counts;
    } cases[] = {
        {8, "0", {5}},  {0, "3", {6}},     {0, "2", {1}},    {3, "0", {2, 3}},
        {1, "0", {-3}}, {4, "1", {-2, 1}}, {5, "NULL", {2}}, {7, "4", {0}},
    };
    for (const auto& c : cases) {
        BillDatabase db;
        db.Material("CEM-425", "Acme", c.onHand, c.onOrder);
        // A second supplier of the same reference checks that the match uses the supplier as well
        // as the reference.
        db.Material("CEM-425", "Coastal", 10, "0"); // the same reference of another supplier
        long total = 0;
        for (long n : c.counts) {
            db.Bill("CEM-425", "Acme", "P'1", n);
            total += n;
        }
        // These two P2 rows must survive, so exactly 2 rows remain; Acme's count of 9 must not
        // come back to its stock.
        db.Bill("CEM-425", "Coastal", "P2", 4);
        db.Bill("CEM-425", "Acme", "P2", 9);
        // Mirrors what Stock reads: a NULL on-order starts as 0.
        const StockLevel start{c.onHand, c.onOrder == std::string("NULL") ? 0 : std::stol(c.onOrder)};

        DeleteBillRows(db.file.Db(), "MaterialBillList", BuildLinkFilter("ProjNo", "P'1", dbText),
                       "Materials");

        const StockLevel expected = ReturnStock(start, total);
        const StockLevel stock = db.Stock("CEM-425", "Acme");
        EXPECT_EQ(stock.onHand, expected.onHand) << c.onHand << "," << c.onOrder << " total " << total;
        EXPECT_EQ(stock.onOrder, expected.onOrder) << c.onHand << "," << c.onOrder << " total " << total;
        EXPECT_EQ(db.Stock("CEM-425", "Coastal").onHand, 10);
        EXPECT_EQ(db.file.Count("MaterialBillList", "ProjNo = 'P''1'"), 0);
        EXPECT_EQ(db.file.Count("MaterialBillList"), 2);
    }
}

// With no NumItems column there is nothing to give back, so the rows go and the on-hand stays at
// 8.
TEST(DeleteBillRows, ABillListWithoutItemCountsDeletesItsRowsAndLeavesTheStock)
{
    BillDatabase db(false);
    db.Material("CEM-425", "Acme", 8, "0");
    // Four values, because this layout has no count column.
    db.file.AddRow("MaterialBillList", {"NULL", "CEM-425", "Acme", "P1"});
    DeleteBillRows(db.file.Db(), "MaterialBillList", BuildLinkFilter("ProjNo", "P1", dbText), "Materials");
    EXPECT_EQ(db.file.Count("MaterialBillList"), 0);
    EXPECT_EQ(db.Stock("CEM-425", "Acme").onHand, 8);
}

// The trigger aborts the delete. The expectations require both the row and the on-hand of 8 to
// stay, so the stock write made before the delete must not remain either.
TEST(DeleteBillRows, AFailedDeleteKeepsTheStockItGaveBack)
{
    BillDatabase db;
    db.Material("CEM-425", "Acme", 8, "0");
    db.Bill("CEM-425", "Acme", "P1", 5);
    // The delete is refused after the stock was written.
    sqlite3* raw = nullptr;
    // The trigger is added through a separate sqlite3 connection on the same file path, which is
    // closed again before DeleteBillRows runs.
    ASSERT_EQ(sqlite3_open(db.file.Path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER KeepBills BEFORE DELETE ON MaterialBillList BEGIN SELECT "
                           "RAISE(ABORT, 'bill rows are locked'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    EXPECT_THROW(DeleteBillRows(db.file.Db(), "MaterialBillList", BuildLinkFilter("ProjNo", "P1", dbText),
                                "Materials"),
                 CDaoException);
    EXPECT_EQ(db.Stock("CEM-425", "Acme").onHand, 8);
    EXPECT_EQ(db.file.Count("MaterialBillList"), 1);
}

} // namespace

// All steps share one database, so each expected level follows from the previous one. Starting at
// 8: adding 5 leaves {3,0}; 5 more finds only 3 on hand and puts the shortfall of 2 on order;
// editing 5 to 6 takes one more on order, {0,3}; deleting the 6 first clears the 3 on order and
// gives 3 to hand, {3,0}; moving 2 to a stone row of 6 gives cement {5,0} and takes stone from 4
// to {0,2}. A row with an empty reference changes nothing.
TEST(MoveBillStock, TheStockFollowsTheRowsAddedEditedMovedAndDeletedStepByStep)
{
    BillDatabase db;
    db.Material("CEM-425", "Acme", 8, "0");
    db.Material("CEM-425", "Coastal", 10, "0");
    db.Material("STN-19", "Acme", 4, "NULL");
    // bySupplier is true because this bill list has a Supplier column.
    const auto columns = FindBillStockColumns(db.file.Db(), "MaterialBillList", "Materials");
    ASSERT_TRUE(columns);
    EXPECT_TRUE(columns->bySupplier);
    using Item = std::optional<BillStockItem>;
    // An empty item stands for no row: before an add, or after a delete.
    const Item none;
    struct Step
    {
        const char* name;
        Item before, after;
        StockLevel cement, stone;
    } steps[] = {
        {"add 5", none, BillStockItem{"CEM-425", "Acme", 5}, {3, 0}, {4, 0}},
        {"add 5 more", none, BillStockItem{"CEM-425", "Acme", 5}, {0, 2}, {4, 0}},
        {"edit 5 to 6", BillStockItem{"CEM-425", "Acme", 5}, BillStockItem{"CEM-425", "Acme", 6}, {0, 3}, {4, 0}},
        {"delete that 6", BillStockItem{"CEM-425", "Acme", 6}, none, {3, 0}, {4, 0}},
        {"move 2 to another material", BillStockItem{"CEM-425", "Acme", 2}, BillStockItem{"STN-19", "Acme", 6},
         {5, 0}, {0, 2}},
        {"a row naming no material", BillStockItem{"", "Acme", 4}, BillStockItem{"", "Acme", 9}, {5, 0}, {0, 2}},
    };
    for (const Step& s : steps) {
        MoveBillStock(db.file.Db(), "Materials", *columns, s.before, s.after);
        const StockLevel cement = db.Stock("CEM-425", "Acme");
        const StockLevel stone = db.Stock("STN-19", "Acme");
        EXPECT_EQ(std::pair(cement.onHand, cement.onOrder), std::pair(s.cement.onHand, s.cement.onOrder)) << s.name;
        EXPECT_EQ(std::pair(stone.onHand, stone.onOrder), std::pair(s.stone.onHand, s.stone.onOrder)) << s.name;
        EXPECT_EQ(db.Stock("CEM-425", "Coastal").onHand, 10) << s.name;
    }

    // The row as stored, as the form reads it before it writes the row again.
    db.Bill("CEM-425", "Coastal", "P1", 7);
    // Reads the count, reference and supplier of the stored row the filter selects; no row for P9
    // gives an empty optional.
    const auto stored = StoredBillStockItem(db.file.Db(), "MaterialBillList", *columns, "ProjNo = 'P1'");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->materialRef, "CEM-425");
    EXPECT_EQ(stored->supplier, "Coastal");
    EXPECT_EQ(stored->count, 7);
    EXPECT_FALSE(StoredBillStockItem(db.file.Db(), "MaterialBillList", *columns, "ProjNo = 'P9'"));
}

// Runs the same steps on both layouts. The return value tells whether a Materials row was found,
// so GONE-1 returns false and changes nothing, while a count of 0 still finds its material.
// Deleting the 6 brings Acme back to {8,0}, and the cascade of a row of 3 then brings it to 11.
TEST(MoveBillStock, ARowTakesFromItsOwnMaterialAloneAndTellsWhetherTheTableHoldsIt)
{
    // Without the supplier in the bill list a reference names the first
    // material listed with it, here Acme's.
    for (const bool withSupplier : {true, false}) {
        BillDatabase db(true, withSupplier);
        db.Material("CEM-425", "Acme", 8, "0");
        db.Material("CEM-425", "Coastal", 10, "0");
        const auto columns = FindBillStockColumns(db.file.Db(), "MaterialBillList", "Materials");
        ASSERT_TRUE(columns);
        EXPECT_EQ(columns->bySupplier, withSupplier);
        using Item = std::optional<BillStockItem>;
        const Item none;
        const BillStockItem five{"CEM-425", "Acme", 5}, six{"CEM-425", "Acme", 6};
        struct Step
        {
            const char* name;
            Item before, after;
            bool found;
            StockLevel acme;
        } steps[] = {
            {"add 5", none, five, true, {3, 0}},
            {"edit 5 to 6", five, six, true, {2, 0}},
            {"saved unchanged", six, six, true, {2, 0}},
            {"a new row of none", none, BillStockItem{"CEM-425", "Acme", 0}, true, {2, 0}},
            {"a reference of no material", none, BillStockItem{"GONE-1", "Acme", 4}, false, {2, 0}},
            {"delete the 6", six, none, true, {8, 0}},
        };
        for (const Step& s : steps) {
            EXPECT_EQ(MoveBillStock(db.file.Db(), "Materials", *columns, s.before, s.after), s.found)
                << s.name << " " << withSupplier;
            const StockLevel acme = db.Stock("CEM-425", "Acme");
            EXPECT_EQ(std::pair(acme.onHand, acme.onOrder), std::pair(s.acme.onHand, s.acme.onOrder))
                << s.name << " " << withSupplier;
            EXPECT_EQ(db.Stock("CEM-425", "Coastal").onHand, 10) << s.name << " " << withSupplier;
        }

        // The rows a cascade deletes give back to the same material.
        db.file.AddRow("MaterialBillList",
                       withSupplier ? std::vector<std::string>{"NULL", "CEM-425", "Acme", "P1", "3"}
                                    : std::vector<std::string>{"NULL", "CEM-425", "P1", "3"});
        // Without a Supplier column the given-back 3 must still go to Acme alone, as the comment
        // above the loop says, and leave Coastal at 10.
        DeleteBillRows(db.file.Db(), "MaterialBillList", "ProjNo = 'P1'", "Materials");
        EXPECT_EQ(db.Stock("CEM-425", "Acme").onHand, 11) << withSupplier;
        EXPECT_EQ(db.Stock("CEM-425", "Coastal").onHand, 10) << withSupplier;
    }
}

// The two cases run in order on one table. The first criterion matches no row, so it returns false
// and no row has P9. The second rewrites both CEM-425 Acme rows with Bolt & Nut and P9. The
// DRS-813 row of P1 stays untouched throughout.
TEST(CopyIntoBillRows, WritesTheRowsThatUseThePriceListRowAndTellsWhetherAnyDid)
{
    BillDatabase b;
    b.Bill("CEM-425", "Acme", "P1", 2);
    b.Bill("CEM-425", "Acme", "P2", 3);
    b.Bill("DRS-813", "Acme", "P1", 1);
    // The saved row's columns as the Materials form gives them: reference,
    // supplier, and a project number that the bill list also has.
    const std::vector<SavedColumn> saved = {{"MaterialRef", 1, true, COleVariant(std::string("CEM-425"))},
                                            {"Supplier", 2, true, COleVariant(std::string("Bolt & Nut"))},
                                            {"ProjNo", 3, true, COleVariant(std::string("P9"))}};
    struct Case
    {
        const char* criterion;
        bool written;
        long rowsOfP9;
    } cases[] = {
        {"Materials = 'NONE-1'", false, 0},
        {"Materials = 'CEM-425' And Supplier = 'Acme'", true, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopyIntoBillRows(b.file.Db(), "MaterialBillList", c.criterion, saved), c.written) << c.criterion;
        EXPECT_EQ(b.file.Count("MaterialBillList", "ProjNo = 'P9' And Supplier = 'Bolt & Nut'"), c.rowsOfP9)
            << c.criterion;
    }
    EXPECT_EQ(b.file.Count("MaterialBillList", "Materials = 'DRS-813' And ProjNo = 'P1'"), 1);
}
