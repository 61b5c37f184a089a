/*
 * Checks CascadeBoxes, which steps each window's box diagonally while keeping its own size cut to
 * the area. Also checks TileBoxes, which splits the area into tiles and grows a tile to its
 * window's minimum without leaving the area.
 */
#include "shell/core/WindowArrangement.h"

#include <gtest/gtest.h>

TEST(WindowArrangement, CascadedWindowsKeepTheirOwnSizeInsideTheArea)
{
    const WindowSize area{1000, 600};
    struct Case
    {
        const char* what;
        std::vector<WindowSize> own;
        std::vector<WindowBox> boxes;
    } cases[] = {
        {"a form and a report", {{792, 435}, {750, 450}}, {{0, 0, 792, 435}, {24, 24, 750, 450}}},
        {"a form larger than the area is cut to it", {{1200, 800}}, {{0, 0, 1000, 600}}},
        {"a window that would reach past the area starts again at the corner",
         {{400, 300}, {400, 300}, {990, 590}},
         {{0, 0, 400, 300}, {24, 24, 400, 300}, {0, 0, 990, 590}}},
    };
    // In the third case, the third box would start at 48,48 and reach 1038 across, past 1000, so
    // it restarts at 0,0.
    for (const auto& c : cases)
        EXPECT_EQ(CascadeBoxes(c.own, area, 24), c.boxes) << c.what;
}

TEST(WindowArrangement, TilesAreNoSmallerThanAWindowCanBeUsedAt)
{
    const WindowSize area{1000, 600};
    struct Case
    {
        const char* what;
        std::vector<WindowSize> minimum;
        std::vector<WindowBox> boxes;
    } cases[] = {
        {"two windows side by side", {{0, 0}, {0, 0}}, {{0, 0, 500, 600}, {500, 0, 500, 600}}},
        {"a form needing more than its tile overlaps its neighbour",
         {{670, 180}, {0, 0}, {0, 0}},
         {{0, 0, 670, 300}, {500, 0, 500, 300}, {0, 300, 500, 300}}},
        {"a tile's growth stays inside the area",
         {{0, 0}, {700, 400}},
         {{0, 0, 500, 600}, {300, 0, 700, 600}}},
    };
    // In the growth case, the second tile, 700 wide at 500, would end at 1200, so it shifts to 300
    // and ends at 1000.
    for (const auto& c : cases)
        EXPECT_EQ(TileBoxes(c.minimum, area), c.boxes) << c.what;
}
