#pragma once
// The SQL text of the record forms. Names read from the database are written
// bracketed and values only as literals, so that nothing a user types or a
// table holds can change the shape of a statement.

#include "forms/framework/core/ColumnCriteria.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Matches no row: a requery that fails or finds nothing is repeated with it.
inline constexpr const char* NeverMatchingCriterion = "= '#$*&!ErE!@%#'";

// A name with ']' or a control character cannot be bracketed safely.
bool IsSafeSqlName(const std::string& name);
// The message that refuses such a name.
std::string UnsafeNameMessage(const std::string& name);
// "[name]"; throws std::invalid_argument for a name IsSafeSqlName refuses.
std::string BracketName(const std::string& name);
// " [name] ": a table name as the statements join it.
std::string PaddedTableName(const std::string& name);

// 'text' with every apostrophe doubled.
std::string TextLiteral(const std::string& text);
// Optional sign, digits with at most one '.', at least one digit; nothing else.
bool IsStrictNumber(const std::string& text);
// Yes, No, True, False, On, Off in any letter case.
bool IsBooleanWord(const std::string& text);
// A value for a column of the given database type: a strict number unquoted,
// a Boolean word of a Boolean column as True or False, anything else quoted.
std::string ValueLiteral(const std::string& value, int daoType);

// "SELECT " + bracketed names joined by ", " + one blank; "SELECT " for none.
std::string BuildSelectList(const std::vector<std::string>& names);

// The SELECT (or DELETE) statement of one table: select list, "FROM", the
// padded table name, then a clause that begins with " ORDER" as it stands,
// any other after "WHERE ". The delete form drops the clause's ORDER BY.
std::string BuildTableSql(const std::string& selectList, const std::string& tableName,
                          const std::string& clause, bool deleteMode);

// The WHERE text of a clause: the clause without its ORDER BY.
std::string ClauseWhere(const std::string& clause);

// "SELECT * FROM" the table of a print: the clause after " WHERE " unless it
// holds only a sort.
std::string BuildPrintSql(const std::string& tableName, const std::string& clause);

struct SearchSortClause
{
    std::string text;
    bool searchActive = false;
    bool sortActive = false;
    // Where the first Like term's "Like" stands in text; npos when none.
    std::size_t firstLike = std::string::npos;
};

// WHERE and ORDER BY text from the criteria of the first columnCount columns
// and the sort order (grid columns, -1 padded).
SearchSortClause BuildSearchSortClause(const ColumnCriteria& block, int columnCount,
                                       const std::array<int, ColumnCriteria::Slots>& sortOrder);

// A clause whose rows are further restricted by the terms (a WHERE text
// without "WHERE "): the terms come first, then the clause's own search and
// sort; where its first Like stands moves with it. No terms: the clause.
SearchSortClause RestrictClause(const std::string& terms, SearchSortClause clause);

// The clause of the second attempt of a requery: cut before the first Like
// term and closed with the never-matching criterion; a clause without a Like
// term is tried again unchanged.
std::string NeverMatchingRetryClause(const SearchSortClause& clause);

// The criterion of a link check: the linked column equal to the key value as
// a literal of the key field's type, followed by one blank.
std::string BuildLinkFilter(const std::string& linkedColumn, const std::string& keyValue, int keyDaoType);

// The criterion that a column holds one of the keys, each a literal of the
// key field's type, followed by one blank; empty for no keys.
std::string BuildKeyListFilter(const std::string& column, const std::vector<std::string>& keys, int keyDaoType);
