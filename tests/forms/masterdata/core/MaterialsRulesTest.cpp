/*
 * Checks the text LinkedTablesText gives for the bill-list and components values: -1 reads like 0,
 * and with neither at 1 the text is empty.
 */
#include "forms/masterdata/core/MaterialsLinks.h"

#include <gtest/gtest.h>

TEST(MaterialsLinks, NamesTheLinkedTables)
{
    struct Case
    {
        int bill, components;
        const char* text;
    } cases[] = {
        {1, 1, "Materials Bill List and Components."},
        {1, 0, "Materials Bill List only."},
        {0, 1, "Components only."},
        {-1, 1, "Components only."},
        {0, 0, ""},
        {0, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkedTablesText(c.bill, c.components), c.text) << c.bill << c.components;
}
