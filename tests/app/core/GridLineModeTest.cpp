/*
 * Checks that a fresh GridLineMode starts Dotted and that choosing the mode already set falls back
 * to Dotted. After any pair of choices, exactly one of the five modes must report itself set.
 */
#include "app/core/GridLineMode.h"

#include <gtest/gtest.h>

namespace {

TEST(GridLineMode, ChoosingTheSetModeReturnsToDotted)
{
    struct Case
    {
        GridLine first;
        GridLine second;
        GridLine result;
    } cases[] = {
        {GridLine::Solid, GridLine::Solid, GridLine::Dotted},
        {GridLine::Solid, GridLine::None, GridLine::None},
        {GridLine::ColumnOnly, GridLine::ColumnOnly, GridLine::Dotted},
        {GridLine::Dotted, GridLine::Dotted, GridLine::Dotted}, // dotted while set changes nothing
        {GridLine::ColumnAndHeader, GridLine::Dotted, GridLine::Dotted},
    };
    for (const auto& c : cases) {
        GridLineMode mode;
        EXPECT_TRUE(mode.IsSet(GridLine::Dotted)) << "every run starts dotted";
        mode.Choose(c.first);
        mode.Choose(c.second);
        EXPECT_EQ(mode.Mode(), c.result);
        int set = 0;
        // The five GridLine values are taken as 0 to 4, so summing IsSet over them counts every
        // set mode; a second set mode would push the count above one.
        for (int i = 0; i < 5; ++i)
            set += mode.IsSet(static_cast<GridLine>(i));
        EXPECT_EQ(set, 1) << "exactly one mode is set";
    }
}

} // namespace
