/*
 * Checks the text builders that turn a grid's per-column search criteria and sort order into SQL
 * fragments, and the helpers that wrap those fragments into select, delete and print statements. A
 * ColumnCriteria block filled by SupplierBlock goes through BuildSearchSortClause, and that result
 * feeds NeverMatchingRetryClause and RestrictClause. BuildTableSql and BuildPrintSql then put the
 * table around a clause. The cases pin the exact blanks each piece leaves, how quotes are doubled,
 * and that a value is written bare only when it passes IsStrictNumber. A last test checks which
 * hyperlink cells yield an address to open.
 */
#include "forms/framework/core/SqlText.h"

#include <gtest/gtest.h>

namespace {

// Builds a six-column block whose indexes 0 to 5 are the column numbers the cases below use (0
// SupplName, 1 Rating, 2 Preferred, 3 OpenTime, 4 Notes, 5 Price). Its criteria stay empty, so
// each test sets only the ones it needs.
ColumnCriteria SupplierBlock()
{
    ColumnCriteria b;
    const struct
    {
        const char* name;
        int type;
    } columns[] = {{"SupplName", FieldType::Text},    {"Rating", FieldType::Long},
                   {"Preferred", FieldType::Boolean}, {"OpenTime", FieldType::Text},
                   {"Notes", FieldType::Memo},        {"Price", FieldType::Currency}};
    int i = 0;
    for (const auto& c : columns) {
        b.columnNames[i] = c.name;
        b.types[i] = c.type;
        ++i;
    }
    return b;
}

// Every entry is -1, which marks no sort column, so clauses built with it keep sortActive false.
std::array<int, 16> NoSort()
{
    std::array<int, 16> order;
    order.fill(-1);
    return order;
}

} // namespace

// Each case sets one criterion on a fresh block. Text and Memo columns get Like with '*' appended,
// and a quote is doubled, so O'Brien becomes 'O''Brien*' and the injected quotes in the Notes case
// stay inside one literal. On the Long column a value that is not a strict number is quoted rather
// than written bare. Yes and off become True and False only on the Boolean column. In "a~b" either
// end may be empty, and a lone "~" writes nothing yet still sets searchActive.
TEST(SearchSortClause, WritesEachCriterionWithItsExactBlanksAndSafeLiterals)
{
    struct Case
    {
        int column;
        const char* criterion;
        const char* clause;
    } cases[] = {
        {0, "Smi", "[SupplName] Like 'Smi*' "},
        {0, "*mi", "[SupplName] Like '*mi*' "},
        {0, "O'Brien", "[SupplName] Like 'O''Brien*' "},
        {4, "x' Or 'a'='a", "[Notes] Like 'x'' Or ''a''=''a*' "},
        {1, "5", "[Rating] = 5 "},
        {1, "-12.5", "[Rating] = -12.5 "},
        {1, "1 Or 1=1", "[Rating] = '1 Or 1=1' "},
        {1, "1; DROP TABLE Supplier", "[Rating] = '1; DROP TABLE Supplier' "},
        {1, "Yes", "[Rating] = 'Yes' "}, // Boolean words only for Boolean columns
        {2, "Yes", "[Preferred] = True "},
        {2, "off", "[Preferred] = False "},
        {2, "maybe", "[Preferred] = 'maybe' "},
        {1, "10~20", "[Rating] >= 10 And [Rating] <= 20 "},
        {1, " 10 ~", "[Rating] >= 10 "},
        {1, "~20", "[Rating] <= 20 "},
        {1, "~", ""},
        {1, "1e5~2", "[Rating] >= '1e5' And [Rating] <= 2 "},
        {3, "08:00~17:00", "[OpenTime] >= '08:00' And [OpenTime] <= '17:00' "},
        {5, "1.2.3", "[Price] = '1.2.3' "},
    };
    // A fresh block per case keeps a criterion from an earlier case out of the next one.
    for (const auto& c : cases) {
        auto block = SupplierBlock();
        block.criteria[c.column] = c.criterion;
        // The 6 is how many columns the grid shows; criteria at or past it are ignored, as the
        // beyond-the-grid test shows.
        const auto clause = BuildSearchSortClause(block, 6, NoSort());
        EXPECT_EQ(clause.text, c.clause) << c.criterion;
        EXPECT_TRUE(clause.searchActive) << c.criterion;
        EXPECT_FALSE(clause.sortActive) << c.criterion;
    }
}

// Terms are joined with " And " in column order. Each term ends in a blank and the sort starts
// with one, hence the two blanks before ORDER BY. The ascending flag sets one direction for every
// sort column, and the order array lists column indexes by precedence up to the first -1.
TEST(SearchSortClause, JoinsTermsInColumnOrderAndAppendsTheSortInOneDirection)
{
    auto block = SupplierBlock();
    block.criteria[0] = "Smi";
    block.criteria[1] = "10~20";
    std::array<int, 16> order = NoSort();
    order[0] = 0;
    auto clause = BuildSearchSortClause(block, 6, order);
    EXPECT_EQ(clause.text,
              "[SupplName] Like 'Smi*' And [Rating] >= 10 And [Rating] <= 20  ORDER BY [SupplName] ASC");
    EXPECT_TRUE(clause.searchActive);
    EXPECT_TRUE(clause.sortActive);

    block.criteria = {};
    block.ascending = false;
    // Traced: 3 is OpenTime, 0 is SupplName and 1 is Rating, written in that order, each with DESC
    // because ascending is false.
    order = {3, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    clause = BuildSearchSortClause(block, 6, order);
    EXPECT_EQ(clause.text, " ORDER BY [OpenTime] DESC, [SupplName] DESC, [Rating] DESC");
    EXPECT_FALSE(clause.searchActive);
}

// With a column count of 5, Price at index 5 lies outside the grid, so its "12" writes no term and
// search stays inactive.
TEST(SearchSortClause, IgnoresCriteriaOfColumnsBeyondTheGrid)
{
    auto block = SupplierBlock();
    block.criteria[5] = "12";
    const auto clause = BuildSearchSortClause(block, 5, NoSort());
    EXPECT_EQ(clause.text, "");
    EXPECT_FALSE(clause.searchActive);
}

// The delete form drops the select list and cuts the clause where the builder's sort begins. In
// the 'x ORDER BY*' case the words inside the quoted value are passed over, and the cut keeps the
// blanks that came before the sort. An empty select list yields an empty statement.
TEST(TableSql, JoinsItsPiecesWithTheirBlanks)
{
    const std::string select = BuildSelectList({"a", "b"});
    EXPECT_EQ(select, "SELECT [a], [b] ");
    EXPECT_EQ(BuildTableSql(select, "Supplier", "", false), "SELECT [a], [b] FROM [Supplier] ");
    EXPECT_EQ(BuildTableSql(select, "Supplier", "[a] = 1 ", false),
              "SELECT [a], [b] FROM [Supplier] WHERE [a] = 1 ");
    EXPECT_EQ(BuildTableSql(select, "Supplier", " ORDER BY [a] ASC", false),
              "SELECT [a], [b] FROM [Supplier]  ORDER BY [a] ASC");
    EXPECT_EQ(BuildTableSql(select, "Supplier", "[a] = 1  ORDER BY [a] ASC", true),
              "DELETE FROM [Supplier] WHERE [a] = 1  ");
    // The delete is cut at the sort the builder wrote, not at the words inside a value.
    EXPECT_EQ(BuildTableSql(select, "Supplier", "[a] Like 'x ORDER BY*'  ORDER BY [a] ASC", true),
              "DELETE FROM [Supplier] WHERE [a] Like 'x ORDER BY*'  ");
    EXPECT_EQ(BuildTableSql(select, "Supplier", "[a] Like 'O''Brien ORDER BY*' ", true),
              "DELETE FROM [Supplier] WHERE [a] Like 'O''Brien ORDER BY*' ");
    EXPECT_EQ(BuildTableSql("SELECT * ", "Materials", "", false), "SELECT * FROM [Materials] ");
    EXPECT_EQ(BuildTableSql("", "Supplier", "", false), "");
}

// " WHERE " goes in front only of a clause that is more than a sort. The table name keeps a blank
// on each side, hence the two blanks after [Supplier].
TEST(TableSql, PrintClauseGetsWhereOnlyWhenItIsNotASortAlone)
{
    EXPECT_EQ(BuildPrintSql("Supplier", ""), "SELECT * FROM [Supplier] ");
    EXPECT_EQ(BuildPrintSql("Supplier", "[a] = 1 "), "SELECT * FROM [Supplier]  WHERE [a] = 1 ");
    // A lone "~" criterion marks the search active but writes no term.
    EXPECT_EQ(BuildPrintSql("Supplier", " ORDER BY [a] ASC"), "SELECT * FROM [Supplier]  ORDER BY [a] ASC");
}

// The retry keeps everything before the first Like term the builder wrote and turns that term into
// an equality on a fixed literal, dropping all later terms. The first case cuts at SupplName, so
// the LikeCount and Notes terms go. With SupplName cleared, the first Like term is Notes, so
// "[LikeCount] = 3 And " survives.
TEST(NeverMatchingRetry, CutsBeforeTheFirstLikeTermTheBuilderWrote)
{
    auto block = SupplierBlock();
    // A column name and a value that hold the word Like must not be cut at.
    block.columnNames[1] = "LikeCount";
    block.criteria[1] = "3";
    block.criteria[0] = "Like it";
    block.criteria[4] = "x";
    auto clause = BuildSearchSortClause(block, 6, NoSort());
    EXPECT_EQ(clause.text, "[SupplName] Like 'Like it*' And [LikeCount] = 3 And [Notes] Like 'x*' ");
    EXPECT_EQ(NeverMatchingRetryClause(clause), "[SupplName] = '#$*&!ErE!@%#'");

    block.criteria[0].clear();
    clause = BuildSearchSortClause(block, 6, NoSort());
    EXPECT_EQ(NeverMatchingRetryClause(clause), "[LikeCount] = 3 And [Notes] = '#$*&!ErE!@%#'");
}

// Range terms and a sort hold no Like, so the retry text equals the clause text. A default clause
// gives an empty retry.
TEST(NeverMatchingRetry, RepeatsAClauseWithoutLikeUnchanged)
{
    auto block = SupplierBlock();
    block.criteria[1] = "10~20";
    std::array<int, 16> order = NoSort();
    order[0] = 1;
    const auto clause = BuildSearchSortClause(block, 6, order);
    EXPECT_EQ(NeverMatchingRetryClause(clause), clause.text);
    EXPECT_EQ(NeverMatchingRetryClause(SearchSortClause{}), "");
}

// RestrictClause puts the link terms first and joins them to any search terms with And. The retry
// cut falls only inside the search terms, so the link filter always survives. In the third case
// the cut also drops the sort, as in the retry tests above.
TEST(RestrictedClause, PutsTheTermsBeforeTheSearchAndSortAndKeepsTheRetryCut)
{
    auto block = SupplierBlock();
    const std::string terms = BuildLinkFilter("SupplName", "O'Neil", FieldType::Text);
    std::array<int, 16> order = NoSort();
    order[0] = 3;
    struct Case
    {
        const char* criterion;
        bool sorted;
        const char* text;
        const char* retry;
    };
    const Case cases[] = {
        {"", false, "[SupplName] = 'O''Neil' ", "[SupplName] = 'O''Neil' "},
        {"", true, "[SupplName] = 'O''Neil'  ORDER BY [OpenTime] ASC",
         "[SupplName] = 'O''Neil'  ORDER BY [OpenTime] ASC"},
        {"Ba", true, "[SupplName] = 'O''Neil' And [OpenTime] Like 'Ba*'  ORDER BY [OpenTime] ASC",
         "[SupplName] = 'O''Neil' And [OpenTime] = '#$*&!ErE!@%#'"},
    };
    for (const auto& c : cases) {
        block.criteria[3] = c.criterion;
        const auto clause = RestrictClause(terms, BuildSearchSortClause(block, 6, c.sorted ? order : NoSort()));
        EXPECT_EQ(clause.text, c.text);
        EXPECT_EQ(NeverMatchingRetryClause(clause), c.retry);
    }
    block.criteria[3] = "Ba";
    const auto alone = BuildSearchSortClause(block, 6, NoSort());
    // An empty restriction leaves the clause text exactly as it was.
    EXPECT_EQ(RestrictClause("", alone).text, alone.text);
}

// A name holding ']', a tab or a newline is refused, and so is an empty name. BracketName throws
// std::invalid_argument on such a name, and PaddedTableName puts a blank on each side of the
// brackets.
TEST(SqlNames, RefusesNamesThatCannotBeBracketed)
{
    for (const char* bad : {"a]b", "Tab\tle", "new\nline", ""})
        EXPECT_FALSE(IsSafeSqlName(bad)) << bad;
    for (const char* good : {"Supplier", "E_Mail", "Unit Cost"})
        EXPECT_TRUE(IsSafeSqlName(good)) << good;
    EXPECT_THROW(BracketName("x]; DROP"), std::invalid_argument);
    EXPECT_EQ(PaddedTableName("Supplier"), " [Supplier] ");
}

// The cases accept an optional sign, digits and at most one point, with a digit needed on at least
// one side of it: ".5" and "1." pass but "." fails. Blanks, commas, exponents and hex all fail.
// ValueLiteral quotes a Text value even when it is all digits, and BuildLinkFilter writes a Long
// value bare only when it is strict.
TEST(SqlLiterals, WriteNumbersByAStrictGrammarOnly)
{
    struct Case
    {
        const char* text;
        bool number;
    } cases[] = {{"12", true},     {"-12", true},    {"+5", true},   {"12.50", true}, {".5", true},
                 {"1.", true},     {"", false},      {"-", false},   {".", false},    {"1.2.3", false},
                 {"1 000", false}, {"1,000", false}, {"1e5", false}, {"0x10", false}, {" 1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsStrictNumber(c.text), c.number) << c.text;
    EXPECT_EQ(ValueLiteral("123", FieldType::Text), "'123'");
    EXPECT_EQ(BuildLinkFilter("Supplier", "O'Neil", FieldType::Text), "[Supplier] = 'O''Neil' ");
    EXPECT_EQ(BuildLinkFilter("MatBillID", "17", FieldType::Long), "[MatBillID] = 17 ");
    EXPECT_EQ(BuildLinkFilter("MatBillID", "17 Or 1=1", FieldType::Long), "[MatBillID] = '17 Or 1=1' ");
}

#include "forms/framework/core/HyperlinkAddress.h"

TEST(HyperlinkCells, OpenOnlyWebAndMailAddresses)
{
    struct Case
    {
        const char* cell;
        const char* address; // "" none
    } cases[] = {
        {"Acme#https://www.acmebuild.example#", "https://www.acmebuild.example"},
        {"www.coastaltimber.example", "http://www.coastaltimber.example"},
        {"metrosteel.example", "http://www.metrosteel.example"},
        {"HTTP://Example.ORG/Path", "http://example.org/path"},
        {"Mail us#mailto:info@acme.example#", "mailto:info@acme.example"},
        {"", ""},
        {"NULL", ""},
        {"file:///etc/passwd", ""},
        {"Run#javascript://alert(1)#", ""},
        {"ftp://files.example", ""},
        {"a b.example", ""},
        {"Text#   #", ""},
    };
    for (const auto& c : cases) {
        const auto address = HyperlinkAddress(c.cell);
        // value_or("") lets a missing address compare equal to the "" the table uses for none.
        EXPECT_EQ(address.value_or(""), c.address) << c.cell;
    }
}
