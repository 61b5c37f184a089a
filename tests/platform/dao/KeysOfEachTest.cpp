// The rows of many criteria looked up together are the rows each criterion
// finds alone: letters in any case and in any script, keys twice, keys no row
// has, whole numbers, several columns at once, the list's own condition, and
// a row another user deleted after the list was read.

#include "DaoFixture.h"

#include <algorithm>

namespace {

// Fixture for the batched lookups; each test builds its own file with MakeRows and reads results
// back by row id, so checks compare rows through their distinct Values and never depend on the
// order in which keys come back.
class KeysOfEachTest : public DaoTest
{
protected:
    // Rows(Key T30, Value L, Type T10): the columns carry the names of
    // json_each's own, so that a statement naming them in the wrong scope
    // finds the wrong values or none.
    std::string MakeRows()
    {
        const std::string path = PathOf("keys.mdb");
        CDaoDatabase db;
        db.Create(path);
        MakeTable(db, "Rows", {Field("Key", dbText, 30), Field("Value", dbLong), Field("Type", dbText, 10)});
        // Keys pair up by case ("acme"/"ACME", the Łódź pair), by a Kelvin sign against a plain K,
        // and by ß. Every Value is distinct, so a sorted list of Values names its rows. Value 60
        // is the second "acme" row and the only row the tests' condition Value < 50 leaves out.
        const std::vector<std::vector<std::string>> rows = {
            {"acme", "1", "a"},        {"ACME", "2", "b"},       {"Łódź Stal", "3", "c"},
            {"łódź stal", "4", "d"},   {"\u212Aelvin", "5", "e"}, {"kelvin", "6", "f"},
            {"O'Neil \"Q\"", "7", "g"}, {"back\\slash", "8", "h"}, {"tab\tkey", "9", "i"},
            {"", "10", "j"},           {"Straße", "11", "k"},     {"acme", "60", "l"},
        };
        for (const auto& row : rows)
            AppendRow(db, "Rows", row);
        db.Close();
        return path;
    }

    // Takes the vector by value and sorts that copy, so the caller's result keeps its order and
    // comparisons ignore the order of keys.
    static std::vector<std::int64_t> Sorted(std::vector<std::int64_t> keys)
    {
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // The Value of each row id, in order, to read a result by.
    static std::vector<long> ValuesOf(CDaoDatabase& db, const std::vector<std::int64_t>& keys)
    {
        std::vector<long> values;
        for (const std::int64_t key : keys) {
            CDaoRecordset one(&db);
            // The keys are used directly as rowid values of Rows, so a key with no row yields no
            // Value.
            one.Open(dbOpenDynaset, "SELECT Value FROM Rows WHERE rowid = " + std::to_string(key));
            // A key whose row is gone adds nothing here. The result is sorted, so a key given
            // twice would show as a repeated Value.
            if (!one.IsEOF()) values.push_back(one.GetFieldValue(0).lVal);
        }
        std::sort(values.begin(), values.end());
        return values;
    }
};

TEST_F(KeysOfEachTest, EachCriterionFindsTogetherWhatItFindsAlone)
{
    const std::string path = MakeRows();
    CDaoDatabase db;
    db.Open(path);
    struct Case
    {
        const char* criterion;
        std::vector<long> values; // of the rows found, without and within the list's condition
        std::vector<long> within;
    };
    // Worked cases. "Acme" finds acme, ACME and the Value 60 acme row, so the match ignores case.
    // The doubled quotes make one literal that no key equals, so that case finds nothing. A space
    // after the literal changes nothing. The Kelvin sign finds both kelvin rows, but KELVIN finds
    // only the plain one. STRASSE and strasse miss Straße, while STRAẞE finds it. 007 and 3.0
    // compare as numbers. Every within list is its values list without 60.
    const std::vector<Case> cases = {
        {"[Key] = 'acme'", {1, 2, 60}, {1, 2}},
        {"[Key] = 'Acme'", {1, 2, 60}, {1, 2}},
        {"[Key] = 'acme'", {1, 2, 60}, {1, 2}}, // the same key twice in one batch
        {"[Key] = 'acme' OR [Key] = 'kelvin'", {1, 2, 6, 60}, {1, 2, 6}},
        {"[Key] = 'acme'' OR [Key] = ''kelvin'", {}, {}},
        {"[Key] = 'acme' ", {1, 2, 60}, {1, 2}},
        {"[Key] = 10", {}, {}},
        {"[Key] = 'nobody'", {}, {}},
        {"[Key] = 'ŁÓDŹ STAL'", {3, 4}, {3, 4}},
        {"[Key] = 'KELVIN'", {6}, {6}},
        {"[Key] = '\u212AELVIN'", {5, 6}, {5, 6}},
        {"[Key] = 'o''neil \"q\"'", {7}, {7}},
        {"[Key] = 'BACK\\SLASH'", {8}, {8}},
        {"[Key] = 'TAB\tKEY'", {9}, {9}},
        {"[Key] = 'STRASSE'", {}, {}},
        {"[Key] = 'strasse'", {}, {}},
        {"[Key] = 'STRAẞE'", {11}, {11}},
        {"[Value] = 7", {7}, {7}},
        {"[Value] = 007", {7}, {7}},
        {"[Value] = 61", {}, {}},
        {"[Key] = 'ACME' AND [Value] = 60", {60}, {}},
        {"[Key] = 'ACME' AND [Value] = 2", {2}, {2}},
        {"[Type] = 'C'", {3}, {3}},
        {"[Key] = 'acme' OR [Type] = 'e'", {1, 2, 5, 60}, {1, 2, 5}},
        {"[Value] = 3.0", {3}, {3}},
    };
    // Criteria keep the order of the cases, so entry i of each result belongs to cases[i]. This
    // includes the duplicated "acme" case, which must get its own full set.
    std::vector<std::string> criteria;
    for (const Case& c : cases)
        criteria.push_back(c.criterion);
    // The false pass searches the whole table. The true pass keeps only rows the recordset's own
    // WHERE admits, which here drops only Value 60.
    for (const bool within : {false, true}) {
        SCOPED_TRACE(within ? "within the list's condition" : "the whole table");
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM Rows WHERE Value < 50");
        const auto together = rs.FindKeysOfEach(criteria, within);
        ASSERT_EQ(together.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].criterion);
            // Each batched result must equal what FindKeys finds for that criterion alone, with
            // order ignored.
            EXPECT_EQ(Sorted(together[i]), Sorted(rs.FindKeys(criteria[i], within)));
            EXPECT_EQ(ValuesOf(db, together[i]), within ? cases[i].within : cases[i].values);
        }
    }
}

// The rows read with the keys are the recordset's fields of those rows, in
// its own order of them, and only of the keys asked for.
TEST_F(KeysOfEachTest, RowsReadWithTheirKeysAreTheRowsOfThoseKeys)
{
    const std::string path = MakeRows();
    CDaoDatabase db;
    db.Open(path);
    const std::vector<std::string> criteria = {"[Key] = 'acme'",
                                               "[Key] = 'ŁÓDŹ STAL'",
                                               "[Value] = 7",
                                               "[Key] = 'nobody'",
                                               "[Key] = 'acme' OR [Type] = 'e'",
                                               "[Key] = 'KELVIN'"};
    for (const bool within : {false, true}) {
        SCOPED_TRACE(within ? "within the list's condition" : "the whole table");
        CDaoRecordset rs(&db);
        // Two selected columns, so every row passed to the second callback must carry exactly two
        // fields, in the select's order: Type first, then Value.
        rs.Open(dbOpenDynaset, "SELECT Type, Value FROM Rows WHERE Value < 50");
        std::vector<std::pair<std::size_t, std::int64_t>> asked, taken;
        const auto keys = rs.FindKeysOfEach(
            criteria, within,
            [&](std::size_t i, std::int64_t key) {
                asked.emplace_back(i, key);
                // The first callback decides per key whether its row is read. It asks only for odd
                // row ids, so the rows taken must be exactly the odd keys among those asked.
                return key % 2 == 1;
            },
            [&](std::size_t i, std::int64_t key, std::vector<COleVariant>&& fields) {
                taken.emplace_back(i, key);
                // Inside the lambda, a failing ASSERT returns from the lambda only, and the lookup
                // goes on to the next row.
                ASSERT_EQ(fields.size(), 2u);
                CDaoRecordset one(&db);
                one.Open(dbOpenDynaset, "SELECT Type, Value FROM Rows WHERE rowid = " + std::to_string(key));
                ASSERT_FALSE(one.IsEOF());
                EXPECT_EQ(fields[0].strVal, one.GetFieldValue(0).strVal);
                EXPECT_EQ(fields[1].lVal, one.GetFieldValue(1).lVal);
            });
        // The same criteria without callbacks must find the same keys. Reading rows on the way
        // must not change what is found.
        const auto alone = rs.FindKeysOfEach(criteria, within);
        ASSERT_EQ(keys.size(), criteria.size());
        std::vector<std::pair<std::size_t, std::int64_t>> together, odd;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(Sorted(keys[i]), Sorted(alone[i])) << criteria[i];
            // A text beyond ASCII and an OR are looked up alone, without rows.
            if (i == 1 || i == 4) continue;
            // Builds the expected callback calls: every key of each batched criterion is asked
            // about, and only the odd ones are taken.
            for (const std::int64_t key : keys[i]) {
                together.emplace_back(i, key);
                if (key % 2 == 1) odd.emplace_back(i, key);
            }
        }
        // Callback order is not part of what is checked, so both sides are sorted before
        // comparing.
        std::sort(asked.begin(), asked.end());
        std::sort(taken.begin(), taken.end());
        std::sort(together.begin(), together.end());
        EXPECT_EQ(asked, together);
        EXPECT_EQ(taken, odd);
        // Guards against both lists being empty, which would make the equality above pass without
        // testing anything.
        EXPECT_FALSE(taken.empty());
    }
}

// A column's texts given alone find, and read, what the criteria that set
// the column equal to each of them find: quotes, backslashes, letters beyond
// ASCII, a control character, the empty text, a text twice.
TEST_F(KeysOfEachTest, TextsGivenAloneFindWhatTheirCriteriaFind)
{
    const std::string path = MakeRows();
    CDaoDatabase db;
    db.Open(path);
    // The last text holds quotes that would end the literal early if pasted in unescaped. Doubled,
    // it is one plain text that no row has. The empty text finds the row whose Key is empty.
    const std::vector<std::string> texts = {
        "acme",     "Acme", "acme",   "nobody", "ŁÓDŹ STAL",   "o'neil \"q\"", "BACK\\SLASH",
        "TAB\tKEY", "",     "STRAẞE", "kelvin", "\u212AELVIN", "x' OR 'a'='a"};
    using Pairs = std::vector<std::pair<std::size_t, std::int64_t>>;
    // In the Type column, where every value is a single letter, none of these texts match. That
    // pass checks that both lookups ask about nothing.
    for (const char* column : {"Key", "Type"}) {
        for (const bool within : {false, true}) {
            SCOPED_TRACE(std::string(column) +
                         (within ? ", within the list's condition" : ", the whole table"));
            CDaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, "SELECT Type, Value FROM Rows WHERE Value < 50");
            std::vector<std::string> criteria;
            for (const std::string& text : texts) {
                std::string literal;
                // Doubles each single quote, the SQL escape for a quoted literal. For example,
                // o'neil "q" becomes 'o''neil "q"'. Backslashes, tabs and double quotes pass
                // through unchanged.
                for (const char c : text)
                    literal += c == '\'' ? std::string("''") : std::string(1, c);
                criteria.push_back("[" + std::string(column) + "] = '" + literal + "'");
            }
            // Index 0 holds FindKeysOfTexts and index 1 holds FindKeysOfEach on the matching
            // criteria. The two sides must agree on keys, on keys asked about and on rows taken.
            Pairs asked[2], taken[2];
            std::vector<std::vector<std::int64_t>> keys[2];
            for (int side = 0; side < 2; ++side) {
                // Always answers yes, so every found key's row is read.
                const CDaoRecordset::KeyWanted wanted = [&](std::size_t i, std::int64_t key) {
                    asked[side].emplace_back(i, key);
                    return true;
                };
                const CDaoRecordset::RowTaken take = [&](std::size_t i, std::int64_t key,
                                                         std::vector<COleVariant>&& fields) {
                    taken[side].emplace_back(i, key);
                    CDaoRecordset one(&db);
                    one.Open(dbOpenDynaset,
                             "SELECT Type, Value FROM Rows WHERE rowid = " + std::to_string(key));
                    ASSERT_EQ(fields.size(), 2u);
                    ASSERT_FALSE(one.IsEOF());
                    EXPECT_EQ(fields[1].lVal, one.GetFieldValue(1).lVal);
                };
                keys[side] = side == 0 ? rs.FindKeysOfTexts(column, texts, within, wanted, take)
                                       : rs.FindKeysOfEach(criteria, within, wanted, take);
                std::sort(asked[side].begin(), asked[side].end());
                std::sort(taken[side].begin(), taken[side].end());
            }
            ASSERT_EQ(keys[0].size(), texts.size());
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(Sorted(keys[0][i]), Sorted(keys[1][i])) << texts[i];
            EXPECT_EQ(asked[0], asked[1]);
            EXPECT_EQ(taken[0], taken[1]);
        }
    }
    // A recordset with no condition, where within excludes nothing. Uppercase ACME finds all three
    // acme rows: Values 1, 2 and 60.
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Rows");
    EXPECT_EQ(ValuesOf(db, rs.FindKeysOfTexts("Key", {"ACME"}, true, nullptr, nullptr).front()),
              (std::vector<long>{1, 2, 60}));
    // An empty text list gives an empty result, and null callbacks are accepted.
    EXPECT_TRUE(rs.FindKeysOfTexts("Key", {}, true, nullptr, nullptr).empty());
}

TEST_F(KeysOfEachTest, ARowAnotherUserDeletedAfterTheListWasReadIsNotFound)
{
    const std::string path = MakeRows();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Rows");
    // MoveLast reads the whole list before the row is deleted, so the list still held that row
    // when the lookup ran.
    rs.MoveLast();
    {
        // A second connection on the same file stands in for another user. Leaving the block
        // closes it before the lookup.
        CDaoDatabase other;
        other.Open(path);
        other.Execute("DELETE FROM Rows WHERE Value = 2");
    }
    // Whatever the list read, the deleted Value 2 row leaves both the acme result and its own
    // criterion's result.
    const auto found = rs.FindKeysOfEach({"[Key] = 'acme'", "[Value] = 2", "[Value] = 3"});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(ValuesOf(db, found[0]), (std::vector<long>{1, 60}));
    EXPECT_TRUE(found[1].empty());
    EXPECT_EQ(ValuesOf(db, found[2]), (std::vector<long>{3}));
}

TEST_F(KeysOfEachTest, NoCriteriaFindNothingAndABadOneFailsWithItsMessage)
{
    const std::string path = MakeRows();
    CDaoDatabase db;
    db.Open(path);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Rows");
    // No criteria give an empty result, not an error.
    EXPECT_TRUE(rs.FindKeysOfEach({}).empty());
    // The unbalanced parenthesis fails the whole batch, even though the criterion before it is
    // valid.
    EXPECT_NE(ErrorOf([&] { rs.FindKeysOfEach({"[Key] = 'acme'", "[Key] = 'x' AND ("}); }), 0);
    // The recordset still reads after the failure.
    EXPECT_EQ(ValuesOf(db, rs.FindKeysOfEach({"[Key] = 'acme'"}).front()), (std::vector<long>{1, 2, 60}));
}

} // namespace
