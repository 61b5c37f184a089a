#include "platform/dao/JetSql.h"
#include "platform/dao/Dao.h"
#include "platform/dao/TextCollation.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(JetSql, ExpressionsAreWrittenInSqlitesWordsWithLiteralsKeptLiteral)
{
    struct Case
    {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"Name = 'O''Brien'", "\"Name\" = 'O''Brien'"},
        {"Name = 'Bravo' And 'Łódź' <> Town", "\"Name\" = 'Bravo' AND 'Łódź' COLLATE CASEFOLD <> \"Town\""},
        {"[Unit Cost] > 5 And Flag = Yes", "\"Unit Cost\" > 5 AND \"Flag\" = -1"},
        {"Ref = \"x'y\" or Off", "\"Ref\" = 'x''y' OR 0"},
        {"Ref = '; DROP TABLE People; --'", "\"Ref\" = '; DROP TABLE People; --'"},
        {"PriceDate < #2024-03-01#", "\"PriceDate\" < 45352.0000000000"},
        {"UCase(Name) Like 'A*'", "upper(\"Name\") LIKE 'A%' ESCAPE '\\'"},
        {"Name Not Like '5_%*'", "\"Name\" NOT LIKE '5\\_\\%%' ESCAPE '\\'"},
        {"Name Like 'a?c\\*'", "\"Name\" LIKE 'a_c\\\\%' ESCAPE '\\'"},
        {"Name Like '[a-c]*' Or Name Like 'Café*' Or Not [Name] Like 'A#'",
         "\"Name\" LIKE '[a-c]*' OR (\"Name\" LIKE 'Café*' AND \"Name\" LIKE 'Caf%' ESCAPE '\\') OR NOT "
         "(\"Name\" LIKE 'A#' AND \"Name\" LIKE 'A%' ESCAPE '\\')"},
        // Where the column stands alone, a run of letters that only ASCII
        // letters fold to narrows the rows, and any other beginning by the
        // index ranges of its spellings, which are the whole match when
        // only runs follow; otherwise the layer matches.
        {"Name Like 'ł*' Or Supplier.Name Like 'Ab#' Or Name Not Like 'Ab#'",
         "((\"Name\" >= 'Ł' COLLATE NOCASE AND \"Name\" < CAST(X'C582' AS TEXT) COLLATE "
         "NOCASE) OR (\"Name\" >= 'ł' COLLATE NOCASE AND \"Name\" < CAST(X'C583' AS TEXT) COLLATE NOCASE)) "
         "OR "
         "\"Supplier\".\"Name\" LIKE 'Ab#' OR \"Name\" NOT LIKE 'Ab#'"},
        {"Name Like 'ł*z'",
         "(\"Name\" LIKE 'ł*z' AND ((\"Name\" >= 'Ł' COLLATE NOCASE AND \"Name\" < CAST(X'C582' AS TEXT) "
         "COLLATE "
         "NOCASE) OR (\"Name\" >= 'ł' COLLATE NOCASE AND \"Name\" < CAST(X'C583' AS TEXT) COLLATE NOCASE)))"},
        {"Town = 'ſ' Or (Town = 'ł' & Name) Or Town = ''",
         "(\"Town\" = 'ſ' COLLATE CASEFOLD AND (\"Town\" COLLATE NOCASE IN ('s', 'ſ'))) OR (\"Town\" = 'ł' "
         "COLLATE "
         "CASEFOLD || \"Name\") OR \"Town\" = ''"},
        // Letters of one spelling and of several in turn: every spelling,
        // in order (the Kelvin sign is a k, the long s an s).
        {"Town = 'Kłos'",
         "(\"Town\" = 'Kłos' COLLATE CASEFOLD AND (\"Town\" COLLATE NOCASE IN ('kŁos', 'kŁoſ', 'kłos', "
         "'kłoſ', '\u212AŁos', '\u212AŁoſ', '\u212Ałos', '\u212Ałoſ')))"},
        {"(Yes Like 'a#')", "(-1 LIKE 'a#')"},
        {"a & b <> 'xy'", "\"a\" || \"b\" <> 'xy'"},
        {"Supplier.Name Is Not Null", "\"Supplier\".\"Name\" IS NOT NULL"},
        {"Qty Between 1 And 5 ORDER BY Qty DESC", "\"Qty\" BETWEEN 1 AND 5 ORDER BY \"Qty\" DESC"},
        {"Status In (\"Open\", 'Lost')", "\"Status\" IN ('Open', 'Lost')"},
        {"Status In ('Open', 'Łódź')", "\"Status\" COLLATE CASEFOLD IN ('Open', 'Łódź')"},
        {"Town Not In ('Łódź', 'Lodz') And Qty In (1, 2)",
         "\"Town\" COLLATE CASEFOLD NOT IN ('Łódź', 'Lodz') AND \"Qty\" IN (1, 2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dao::TranslateExpression(c.jet), c.sqlite) << c.jet;
    // A clause that closes brackets it did not open would end the statement's own.
    for (const char* bad :
         {"Name = 'open", "[Name = 1", "D = #2024-03-01", "Name = {x}", "Name = 'a') Or (1 = 1", "(Qty > 1"})
        EXPECT_THROW(dao::TranslateExpression(bad), CDaoException) << bad;
}

TEST(JetSql, SelectTextIsTakenApart)
{
    dao::SelectParts p = dao::ParseSelect("SELECT SupplName, [E_Mail] AS Mail FROM Supplier WHERE Rating > 5 "
                                          "ORDER BY SupplName;");
    EXPECT_EQ(p.table, "Supplier");
    ASSERT_EQ(p.columns.size(), 2u);
    EXPECT_EQ(p.columns[1].name, "E_Mail");
    EXPECT_EQ(p.columns[1].alias, "Mail");
    EXPECT_EQ(dao::TranslateTokens(p.where), "\"Rating\" > 5");
    EXPECT_EQ(dao::TranslateTokens(p.orderBy), "\"SupplName\"");
    EXPECT_EQ(dao::ParseSelect("Supplier").columns.at(0).name, "*");
    for (const char* bad :
         {"SELECT FROM Supplier", "SELECT * FROM A, B", "SELECT DISTINCT Name FROM A", "UPDATE A SET x = 1",
          "SELECT * FROM A WHERE", "SELECT * FROM A WHERE x = 1) UNION SELECT * FROM B WHERE (1 = 1"})
        EXPECT_THROW(dao::ParseSelect(bad), CDaoException) << bad;
}

} // namespace

TEST(JetSql, LikeAndComparisonsIgnoreCaseInEveryScript)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        // Polish and Czech
        {"łódź*", "Łódź Builders", true},
        {"ŁÓDŹ b*", "łódź Builders", true},
        {"lodz*", "Łódź Builders", false}, // a letter with a mark is a letter of its own
        {"ž*", "Žilina Stavby", true},
        {"*ŘEZ*", "Kamenictví Řezník", true},
        {"[č-ž]*", "Šumperk", true},
        // German: ß and its capital ẞ are one letter, ss two
        {"STRAẞE*", "Straße 5", true},
        {"straße", "STRAẞE", true},
        {"strasse", "Straße", false},
        {"stra?e", "STRAẞE", true},
        {"öl*", "Ölmühle", true},
        // French
        {"école*", "École Centrale", true},
        {"ÉCOLE", "école", true},
        {"ecole", "École", false},
        {"ŒUVRE", "œuvre", true},
        // Russian
        {"б*", "Бетон", true},
        {"БЕТОН", "бетон", true},
        {"[а-я]етон", "Бетон", true},
        {"Ё*", "ёлка", true},
        // Greek, with its final sigma
        {"οδος", "ΟΔΟΣ", true},
        {"ΑΘΉΝΑ*", "Αθήνα", true},
        {"αθηνα", "Αθήνα", false},
        // Turkish: the dotted and the dotless i are i whichever capital was typed
        {"istanbul", "İstanbul", true},
        {"İSTANBUL", "istanbul", true},
        {"ışık*", "IŞIK Yapı", true},
        {"IŞIK", "ışık", true},
        {"işik", "IŞIK", true},
        // letters beyond ASCII that fold to ASCII ones
        {"kelvin", "\u212Aelvin", true},
        {"mas*", "Ma\u017Fter", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dao::JetLikeMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
        // A comparison says the same of the whole text.
        if (!std::strpbrk(c.pattern, "*?[#")) {
            EXPECT_EQ(dao::CompareFolded(c.pattern, c.text) == 0, c.matches) << c.pattern << " = " << c.text;
        }
    }
    EXPECT_LT(dao::CompareFolded("łódź", "ŁÓDŹA"), 0);
    EXPECT_GT(dao::CompareFolded("Żabka", "zabka"), 0);
}

TEST(JetSql, ASortOrdersTextColumnsByTheUnicodeCollation)
{
    const auto isText = [](const std::string& name) { return name == "Name" || name == "Town"; };
    EXPECT_EQ(
        dao::TranslateOrder(dao::TokenizeJet("[Name] DESC, Age, Town asc, UCase(Name), People.Name, Town & "
                                             "Name"),
                            isText),
        "\"Name\" COLLATE UNICODE DESC, \"Age\", \"Town\" COLLATE UNICODE ASC, upper(\"Name\"), "
        "\"People\".\"Name\" COLLATE UNICODE, \"Town\" || \"Name\"");
    EXPECT_EQ(dao::TranslateOrder({}, isText), "");
}
