/*
 * Tests the tender setup helpers. IsTaxPercentText judges a tax percent text while it is being
 * typed, and ParseTaxPercent turns finished text into a number or nullopt. SelectWithMarkupColumn
 * appends the markup column to a SELECT list.
 */
#include "forms/tender/core/TenderSetup.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

TEST(TenderSetup, TaxPercentCharactersWhileTyping)
{
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"", true},      {"14", true},    {"14.50", true}, {" 12", true}, {"+5", true}, {"-.5", true},
        {"+.-", true},   {"12a", false},  {"12 ", false},  {"1 2", false}, {"12+", false}, {"1-", false},
        {"1,000", false}, {"%", false},
    };
    // While typing, a leading space, one leading sign and unfinished forms such as "+.-" pass. A
    // trailing or inner space, letters, commas, '%' and a sign after digits are all refused.
    for (const auto& c : cases)
        EXPECT_EQ(IsTaxPercentText(c.text), c.accepted) << '"' << c.text << '"';
}

TEST(TenderSetup, OnlyAWholeNumberIsAPercentage)
{
    const struct
    {
        const char* text;
        std::optional<double> percent;
    } cases[] = {
        {"14.00", 14.0},  {" 15 ", 15.0},  {"", 0.0},        {"   ", 0.0},         {"+7.5", 7.5},
        {"-2", -2.0},     {".5", 0.5},     {"1,000", 1000.0}, {"+.-", std::nullopt}, {"1.2.3", std::nullopt},
        {"-", std::nullopt}, {"12a", std::nullopt}, {"1 2", std::nullopt},
    };
    // Parsing is looser than typing: surrounding blanks are dropped, blank text gives 0 and
    // "1,000" gives 1000. A text that is not one complete number, such as "-" or "1.2.3", gives
    // nullopt.
    for (const auto& c : cases) {
        const std::optional<double> got = ParseTaxPercent(c.text);
        ASSERT_EQ(got.has_value(), c.percent.has_value()) << '"' << c.text << '"';
        if (got) { EXPECT_DOUBLE_EQ(*got, *c.percent) << '"' << c.text << '"'; }
    }
}

// The markup column goes after the last shown column under whatever name is passed. The list is
// left alone when that name is already shown, when the query reads "SELECT *" or when the name is
// empty. A name holding ']' throws invalid_argument.
TEST(TenderSetup, TheMarkupColumnIsAddedOnceUnderItsOwnName)
{
    const std::vector<std::string> shown{"ProjNo", "ClientID", "ProjectTitle"};
    const std::string select = "SELECT [ProjNo], [ClientID], [ProjectTitle] ";
    EXPECT_EQ(SelectWithMarkupColumn(select, shown, "ProjMarkup"),
              "SELECT [ProjNo], [ClientID], [ProjectTitle], [ProjMarkup] ");
    EXPECT_EQ(SelectWithMarkupColumn(select, shown, "Markup"),
              "SELECT [ProjNo], [ClientID], [ProjectTitle], [Markup] ");
    // Already selected, or every column read: the list stays as it is.
    EXPECT_EQ(SelectWithMarkupColumn(select, {"ProjNo", "Markup"}, "Markup"), select);
    EXPECT_EQ(SelectWithMarkupColumn("SELECT * ", {}, "Markup"), "SELECT * ");
    EXPECT_EQ(SelectWithMarkupColumn(select, shown, ""), select);
    EXPECT_THROW(SelectWithMarkupColumn(select, shown, "Mark]up"), std::invalid_argument);
}

} // namespace
