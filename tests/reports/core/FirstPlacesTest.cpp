// The print's table of each key's first row, against a map of its own in a
// seeded random walk: keys given again keep their first place, keys that
// share a prefix or differ in their length alone stay apart, and the table
// grows from empty or from a reserve too small for what it is given.
#include "reports/core/FirstPlaces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

namespace {

TEST(FirstPlaces, EachTextKeepsTheFirstPlaceGivenItAsAMapDoes)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        FirstPlaces table;
        std::unordered_map<std::string, long> reference;
        const auto text = [&] {
            // A few letters from a few: many texts alike, some empty.
            std::string t;
            const int length = static_cast<int>(random() % 6);
            for (int i = 0; i < length; ++i)
                t += static_cast<char>("ab\0:"[random() % 4]);
            return t;
        };
        if (seed == 2) table.Reserve(3);
        for (long step = 0; step < 4000; ++step) {
            const std::string t = text();
            if (random() % 3 == 0) {
                const auto at = reference.find(t);
                ASSERT_EQ(table.Find(t), at == reference.end() ? -1 : at->second) << step;
                continue;
            }
            const auto at = reference.emplace(t, step).first;
            // Half the time the place the text then has is asked for too.
            if (step % 2)
                ASSERT_EQ(table.PlaceOrAdd(t, step), at->second) << step;
            else
                ASSERT_TRUE(table.Add(t, step));
            if (step == 2000 && seed == 3) {
                table.Clear();
                reference.clear();
                EXPECT_EQ(table.Find(t), -1);
            }
        }
        for (const auto& [t, place] : reference)
            EXPECT_EQ(table.Find(t), place);
    }
}

TEST(FirstPlaces, APlaceBeyondWhatATableHoldsIsRefused)
{
    FirstPlaces table;
    EXPECT_FALSE(table.Add("far", 5'000'000'000L));
    EXPECT_FALSE(table.Add("before", -1));
    EXPECT_EQ(table.PlaceOrAdd("far", 5'000'000'000L), -1);
    EXPECT_EQ(table.Find("far"), -1);
    EXPECT_TRUE(table.Add("near", 7));
    EXPECT_EQ(table.Find("near"), 7);
}

} // namespace
