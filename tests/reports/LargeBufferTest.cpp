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
