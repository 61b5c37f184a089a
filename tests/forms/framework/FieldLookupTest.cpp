/*
 * Tests FindFieldIndex: a full name matches regardless of case, a partial name must appear inside
 * the upper-cased column name, and a miss gives -1.
 */
#include "GridFixture.h"

#include "forms/framework/RecordValues.h"

#include <gtest/gtest.h>

TEST(FieldLookup, PartialNamesMatchInsideTheUpperCasedColumnName)
{
    GridTestDb data(1);
    auto rs = data.OpenSupplier();
    struct Case
    {
        const char* name;
        bool partial;
        int index;
    } cases[] = {{"rating", false, 1}, {"Rat", false, -1}, {"DATE", true, 3},
                 {"NAME", true, 0},    {"Name", true, -1}, {"TABLEID", true, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(FindFieldIndex(rs.get(), c.name, c.partial), c.index) << c.name;
}
