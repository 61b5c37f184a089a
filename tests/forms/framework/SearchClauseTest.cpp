// Text criteria that pass the checks run as searches on a real file, the
// bracketed characters found as they stand.

#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/SearchCriteria.h"
#include "forms/framework/core/SqlText.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Found(CDaoDatabase& db, const std::string& criterion,
                               const std::string& column = "Description", int type = FieldType::Text)
{
    ColumnCriteria block;
    block.columnNames[0] = column;
    block.types[0] = type;
    block.sizes[0] = type == FieldType::Text ? 30 : 0;
    block.criteria[0] = criterion;
    std::array<int, ColumnCriteria::Slots> order;
    order.fill(-1);
    const SearchSortClause clause = BuildSearchSortClause(block, 1, order);
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM Items WHERE " + clause.text + " ORDER BY Description");
    std::vector<std::string> names;
    for (; !rs.IsEOF(); rs.MoveNext())
        names.push_back(rs.GetFieldValue("Description").strVal);
    return names;
}

} // namespace

TEST(SearchClauseOnFile, BracketedCharactersAreSearchedForAsTheyStand)
{
    TestDatabase file;
    file.AddTable("Items", {{"Description", dbText, 30}});
    for (const char* name : {"a*b", "a?b", "a#b", "a[b", "a]b", "axb", "a1b"})
        file.AddRow("Items", {name});
    struct Case
    {
        const char* criterion;
        std::vector<std::string> found;
    } cases[] = {
        {"a[*]", {"a*b"}},
        {"a[?]", {"a?b"}},
        {"a[#]", {"a#b"}},
        {"a[[]", {"a[b"}},
        {"a]", {"a]b"}},
        {"a#", {"a1b"}},
        // In the order of a sort: punctuation, then digits, then letters.
        {"a?b", {"a?b", "a[b", "a]b", "a*b", "a#b", "a1b", "axb"}},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(ValidateCriterion(c.criterion, "Description", 30, FieldType::Text, DateOrder::DMY))
            << c.criterion;
        EXPECT_EQ(Found(file.Db(), c.criterion), c.found) << c.criterion;
    }
    // What the checks refuse would not have run at all.
    for (const char* refused : {"[", "]x["}) {
        ASSERT_TRUE(ValidateCriterion(refused, "Description", 30, FieldType::Text, DateOrder::DMY))
            << refused;
        EXPECT_THROW(Found(file.Db(), refused), CDaoException) << refused;
    }
}

// A memo column takes criteria of any length, the database engine Like
// patterns of at most 50,000 bytes, each wildcard character of the criterion
// written with an escape: what the checks let through runs, and what they
// refuse would fail.
TEST(SearchClauseOnFile, MemoCriteriaBeyondTheEnginesLikePatternsAreRefused)
{
    TestDatabase file;
    file.AddTable("Items", {{"Description", dbText, 30}, {"Notes", dbMemo, 0}});
    file.AddRow("Items", {"plain", std::string(50010, 'a')});
    file.AddRow("Items", {"percent", std::string(49989, 'a') + "%%%%%" + "tail"});
    struct Case
    {
        std::string criterion;
        std::vector<std::string> found; // empty: refused
    } cases[] = {
        {std::string(49999, 'a'), {"plain"}},
        {std::string(50000, 'a'), {}},
        {std::string(49989, 'a') + "%%%%%", {"percent"}},
        {std::string(49990, 'a') + "%%%%%", {}},
    };
    for (const auto& c : cases) {
        const auto refusal = ValidateCriterion(c.criterion, "Notes", 0, FieldType::Memo, DateOrder::DMY);
        if (c.found.empty()) {
            ASSERT_TRUE(refusal) << c.criterion.size();
            EXPECT_EQ(refusal->caption, "ERROR");
            EXPECT_EQ(refusal->text.rfind("Max characters in field \"Notes\" exceed search length !!\n", 0),
                      0u)
                << refusal->text;
            EXPECT_THROW(Found(file.Db(), c.criterion, "Notes", FieldType::Memo), CDaoException);
        } else {
            ASSERT_FALSE(refusal) << refusal->text;
            EXPECT_EQ(Found(file.Db(), c.criterion, "Notes", FieldType::Memo), c.found) << c.criterion.size();
        }
    }
}
