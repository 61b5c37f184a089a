#include "platform/dao/JetSql.h"
#include "platform/dao/Dao.h"

#include <gtest/gtest.h>

namespace {

TEST(JetSql, ExpressionsAreWrittenInSqlitesWordsWithLiteralsKeptLiteral)
{
    struct Case
    {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"Name = 'O''Brien'", "\"Name\" = 'O''Brien'"},
        {"[Unit Cost] > 5 And Flag = Yes", "\"Unit Cost\" > 5 AND \"Flag\" = -1"},
        {"Ref = \"x'y\" or Off", "\"Ref\" = 'x''y' OR 0"},
        {"Ref = '; DROP TABLE People; --'", "\"Ref\" = '; DROP TABLE People; --'"},
        {"PriceDate < #2024-03-01#", "\"PriceDate\" < 45352.0000000000"},
        {"UCase(Name) Like 'A*'", "upper(\"Name\") LIKE 'A%' ESCAPE '\\'"},
        {"Name Not Like '5_%*'", "\"Name\" NOT LIKE '5\\_\\%%' ESCAPE '\\'"},
        {"Name Like 'a?c\\*'", "\"Name\" LIKE 'a_c\\\\%' ESCAPE '\\'"},
        {"Name Like '[a-c]*' Or Name Like 'Café*' Or Name Like 'A#'",
         "\"Name\" LIKE '[a-c]*' OR \"Name\" LIKE 'Café*' OR \"Name\" LIKE 'A#'"},
        {"a & b <> 'xy'", "\"a\" || \"b\" <> 'xy'"},
        {"Supplier.Name Is Not Null", "\"Supplier\".\"Name\" IS NOT NULL"},
        {"Qty Between 1 And 5 ORDER BY Qty DESC", "\"Qty\" BETWEEN 1 AND 5 ORDER BY \"Qty\" DESC"},
        {"Status In (\"Open\", 'Lost')", "\"Status\" IN ('Open', 'Lost')"},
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
