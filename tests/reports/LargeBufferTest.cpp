#include "reports/LargeBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Past its first room, past the size where large pages begin, and moved:
// every byte stays where it was written.
TEST(GrowingText, KeepsEveryByteAsItGrowsAndMoves)
{
    GrowingText text;
    std::string expected;
    for (int i = 0; expected.size() < (std::size_t(5) << 20); ++i) {
        const std::string piece = "line " + std::to_string(i) + std::string(std::size_t(i % 97), 'x') + "\n";
        text.append(piece);
        expected += piece;
    }
    EXPECT_EQ(std::string_view(text), expected);

    GrowingText moved(std::move(text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string_view(moved), expected);
    text = std::move(moved);
    EXPECT_EQ(std::string_view(text), expected);

    text.clear();
    EXPECT_TRUE(text.empty());
    text.append("again");
    EXPECT_EQ(std::string_view(text), "again");
}

// Lines of any length, each growth step of the room taken where the last one
// ended: a line past the heap's first room makes steps that are no multiple
// of a page.
TEST(GrowingText, TakesLinesOfAnyLengthAcrossItsGrowthSteps)
{
    for (const std::size_t length :
         {std::size_t(1), std::size_t(4095), std::size_t(4096), std::size_t(70000), std::size_t(1000000)}) {
        GrowingText text;
        std::size_t lines = 0;
        // Past the heap, then three more doublings of the room set aside.
        while (text.size() < (std::size_t(20) << 20)) {
            const std::string line(length, char('a' + lines % 26));
            text.append(line);
            text.append("\n");
            ++lines;
        }
        const std::string_view all(text);
        ASSERT_EQ(all.size(), lines * (length + 1)) << length;
        for (std::size_t i = 0; i < lines; ++i) {
            const std::string_view line = all.substr(i * (length + 1), length + 1);
            ASSERT_EQ(line.find_first_not_of(char('a' + i % 26)), length) << length << " line " << i;
        }
    }
}
