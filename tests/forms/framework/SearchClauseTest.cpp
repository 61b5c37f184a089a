// Text criteria that pass the checks run as searches on a real file, the
// bracketed characters found as they stand.

#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/SearchCriteria.h"
#include "forms/framework/core/SqlText.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Found(CDaoDatabase& db, const std::string& criterion)
{
    ColumnCriteria block;
    block.columnNames[0] = "Description";
    block.types[0] = FieldType::Text;
    block.sizes[0] = 30;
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
        {"a?b", {"a#b", "a*b", "a1b", "a?b", "a[b", "a]b", "axb"}},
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
