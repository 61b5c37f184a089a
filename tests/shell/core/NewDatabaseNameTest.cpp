/*
 * Checks CheckNewDatabaseName over typed names. In the cases shown, surrounding spaces are trimmed
 * and a .mdb ending in any case is written as .mdb. Template is refused as its own outcome. Empty
 * names, paths, leading dots or hyphens, other dots, shell characters, tabs and non-ASCII letters
 * are all invalid.
 */
#include "shell/core/NewDatabaseName.h"

#include <gtest/gtest.h>

TEST(NewDatabaseName, OnlyABareNameMakesADatabaseFile)
{
    struct Case
    {
        const char* typed;
        NewNameCheck check;
        const char* fileName;
    } cases[] = {
        {"Prices 2027", NewNameCheck::Accepted, "Prices 2027.mdb"},
        {"  site_b-east  ", NewNameCheck::Accepted, "site_b-east.mdb"},
        {"Prices.MDB", NewNameCheck::Accepted, "Prices.mdb"},
        {"Template", NewNameCheck::Template, ""},
        {"template.mdb", NewNameCheck::Template, ""},
        {"", NewNameCheck::Invalid, ""},
        {"   ", NewNameCheck::Invalid, ""},
        {"../prices", NewNameCheck::Invalid, ""},
        {"/tmp/prices", NewNameCheck::Invalid, ""},
        {".hidden", NewNameCheck::Invalid, ""},
        {"-rf", NewNameCheck::Invalid, ""},
        {"a.b", NewNameCheck::Invalid, ""},
        {"prices;rm", NewNameCheck::Invalid, ""},
        {"$(whoami)", NewNameCheck::Invalid, ""},
        {"tab\there", NewNameCheck::Invalid, ""},
        {"caf\xc3\xa9", NewNameCheck::Invalid, ""},
        {".mdb", NewNameCheck::Invalid, ""},
    };
    for (const auto& c : cases) {
        const NewDatabaseName name = CheckNewDatabaseName(c.typed);
        EXPECT_EQ(name.check, c.check) << c.typed;
        EXPECT_EQ(name.fileName, c.fileName) << c.typed;
    }
    // 64 letters are accepted and 65 refused.
    EXPECT_EQ(CheckNewDatabaseName(std::string(64, 'a')).check, NewNameCheck::Accepted);
    EXPECT_EQ(CheckNewDatabaseName(std::string(65, 'a')).check, NewNameCheck::Invalid);
}
