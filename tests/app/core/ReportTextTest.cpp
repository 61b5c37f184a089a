/*
 * Checks ReportText::CleanValue. Each tab, carriage return or newline inside the value becomes one
 * space, so "\r\n" becomes two. Blanks and controls at both ends are removed, and the argument
 * string is left unchanged. Each case runs once with a named string and once with a temporary.
 */
#include "app/core/ReportText.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReportText, CleanValueMakesControlsBlanksAndTrimsTheEnds)
{
    struct Case
    {
        const char* text;
        const char* clean;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"\t\r\n", ""},
        {"Supplier 00001", "Supplier 00001"},
        {"  left", "left"},
        {"right  ", "right"},
        {" \tboth\n ", "both"},
        {"in\tside\r\nit", "in side  it"},
        {"a", "a"},
        {" a very long value that no short string holds  ", "a very long value that no short string holds"},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(ReportText::CleanValue(text), c.clean) << '"' << c.text << '"';
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ReportText::CleanValue(std::string(c.text)), c.clean) << '"' << c.text << '"';
    }
}
