/*
 * Builds the record forms' SQL from parts: names pass through BracketName, which throws for a name
 * that cannot be bracketed, and values pass through ValueLiteral. BuildSearchSortClause turns a
 * block's criteria into WHERE terms joined by And, plus an ORDER BY, and records where its first
 * Like stands. RestrictClause puts further terms in front and keeps that position right, and
 * NeverMatchingRetryClause cuts the clause there. BuildTableSql or BuildPrintSql wrap a clause
 * into a statement and recognise a sort-only clause by its leading " ORDER".
 */
#include "forms/framework/core/SqlText.h"

#include <cctype>
#include <stdexcept>

namespace {

std::string Lower(std::string s)
{
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string Trim(const std::string& s)
{
    // Only blanks are trimmed; tabs and other white space stay.
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

bool IsTextType(int daoType)
{
    return daoType == FieldType::Text || daoType == FieldType::Memo;
}

// Where word first stands outside the quoted literals and bracketed names of
// a clause: a criterion may well hold the words the statement is cut at.
std::size_t FindOutsideLiterals(const std::string& text, const std::string& word)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            // A doubled apostrophe stays inside the literal.
            for (++i; i < text.size(); ++i) {
                if (text[i] != '\'') continue;
                if (i + 1 < text.size() && text[i + 1] == '\'')
                    ++i;
                else
                    break;
            }
        } else if (text[i] == '[') {
            const auto close = text.find(']', i);
            // An unclosed bracket hides the rest of the text, so the word is reported as absent.
            if (close == std::string::npos) return std::string::npos;
            i = close;
        } else if (text.compare(i, word.size(), word) == 0) {
            return i;
        }
    }
    return std::string::npos;
}

} // namespace

bool IsSafeSqlName(const std::string& name)
{
    if (name.empty()) return false;
    for (unsigned char ch : name) {
        // A ']' would close the brackets early; control characters are refused as well.
        if (ch == ']' || ch < 0x20 || ch == 0x7f) return false;
    }
    return true;
}

std::string UnsafeNameMessage(const std::string& name)
{
    std::string shown;
    // Control characters are shown as '?' so the message stays readable.
    for (unsigned char ch : name)
        shown += (ch < 0x20 || ch == 0x7f) ? '?' : static_cast<char>(ch);
    return "The name \"" + shown +
           "\" holds a character that cannot be used in a\ntable or column name (']' or a control character) "
           "!!\n"
           "Operation Cancelled !!";
}

std::string BracketName(const std::string& name)
{
    if (!IsSafeSqlName(name)) throw std::invalid_argument(UnsafeNameMessage(name));
    return "[" + name + "]";
}

std::string PaddedTableName(const std::string& name)
{
    return " " + BracketName(name) + " ";
}

std::string TextLiteral(const std::string& text)
{
    std::string out = "'";
    for (char ch : text) {
        out += ch;
        // Example: O'Neil becomes 'O''Neil'.
        if (ch == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

bool IsStrictNumber(const std::string& text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (std::isdigit(ch))
            digit = true;
        else if (ch == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

bool IsBooleanWord(const std::string& text)
{
    const std::string w = Lower(text);
    return w == "yes" || w == "no" || w == "true" || w == "false" || w == "on" || w == "off";
}

std::string ValueLiteral(const std::string& value, int daoType)
{
    if (IsTextType(daoType)) return TextLiteral(value);
    // A strict number stays unquoted for any non-text type: "12.5" gives 12.5 for a Long column
    // but '12.5' for a Text one, and "1e3" is quoted for every type.
    if (IsStrictNumber(value)) return value;
    if (daoType == FieldType::Boolean && IsBooleanWord(value)) {
        // The database layer knows True and False; Yes and On mean the same.
        const std::string w = Lower(value);
        return (w == "yes" || w == "true" || w == "on") ? "True" : "False";
    }
    return TextLiteral(value);
}

std::string BuildSelectList(const std::vector<std::string>& names)
{
    if (names.empty()) return "SELECT ";
    std::string list = "SELECT ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) list += ", ";
        list += BracketName(names[i]);
    }
    return list + " ";
}

std::string ClauseWhere(const std::string& clause)
{
    std::string where = clause;
    const auto order = FindOutsideLiterals(where, "ORDER BY");
    if (order != std::string::npos) where.erase(order);
    return where;
}

std::string BuildTableSql(const std::string& selectList, const std::string& tableName,
                          const std::string& clause, bool deleteMode)
{
    const std::string table = PaddedTableName(tableName);
    if (deleteMode) return "DELETE FROM" + table + "WHERE " + ClauseWhere(clause);
    if (selectList.empty()) return {};
    std::string sql = selectList + "FROM" + table;
    if (!clause.empty()) {
        // A clause that begins with " ORDER" holds only a sort and follows the padded table name
        // directly.
        if (clause.rfind(" ORDER", 0) == 0)
            sql += clause;
        else
            sql += "WHERE " + clause;
    }
    return sql;
}

std::string BuildPrintSql(const std::string& tableName, const std::string& clause)
{
    std::string sql = "SELECT * FROM" + PaddedTableName(tableName);
    if (!clause.empty()) {
        if (clause.rfind(" ORDER", 0) == 0)
            sql += clause;
        else
            sql += " WHERE " + clause;
    }
    return sql;
}

SearchSortClause BuildSearchSortClause(const ColumnCriteria& block, int columnCount,
                                       const std::array<int, ColumnCriteria::Slots>& sortOrder)
{
    SearchSortClause out;
    const int limit = std::min(columnCount, ColumnCriteria::Slots);
    std::string terms;
    for (int c = 0; c < limit; ++c) {
        const std::string& criterion = block.criteria[c];
        if (criterion.empty()) continue;
        out.searchActive = true;
        const std::string name = BracketName(block.columnNames[c]);
        const int type = block.types[c];
        const auto tilde = criterion.find('~');
        if (tilde == std::string::npos) {
            if (IsTextType(type)) {
                // Points at "Like": with terms empty and the name "[Name]", the position is 7, the
                // index of the L in "[Name] Like 'ab*' And ".
                if (out.firstLike == std::string::npos) out.firstLike = terms.size() + name.size() + 1;
                // A value without '~' on a text column matches as a prefix and is not trimmed;
                // other types compare equal to the trimmed value.
                terms += name + " Like " + TextLiteral(criterion + "*") + " And ";
            } else {
                terms += name + " = " + ValueLiteral(Trim(criterion), type) + " And ";
            }
            continue;
        }
        const std::string low = Trim(criterion.substr(0, tilde));
        const std::string high = Trim(criterion.substr(tilde + 1));
        // Either end of a range may be empty: "~10" gives only <= 10, and "~" alone adds no term
        // even though searchActive is already set.
        if (!low.empty()) terms += name + " >= " + ValueLiteral(low, type) + " And ";
        if (!high.empty()) terms += name + " <= " + ValueLiteral(high, type) + " And ";
    }
    // Drops the final "And " but keeps its blank, so the terms end in a blank that " ORDER BY" or
    // a caller's text can follow.
    if (!terms.empty()) terms.erase(terms.size() - 4);

    std::string sort;
    for (int entry : sortOrder) {
        if (entry < 0 || entry >= ColumnCriteria::Slots || block.columnNames[entry].empty()) continue;
        if (sort.empty()) sort = " ORDER BY ";
        // The block's one direction applies to every sort column; entries that are -1 or out of
        // range, and unnamed slots, are skipped.
        sort += BracketName(block.columnNames[entry]) + (block.ascending ? " ASC, " : " DESC, ");
    }
    if (!sort.empty()) {
        sort.erase(sort.size() - 2);
        out.sortActive = true;
    }
    out.text = terms + sort;
    return out;
}

SearchSortClause RestrictClause(const std::string& terms, SearchSortClause clause)
{
    if (terms.empty()) return clause;
    std::string joint;
    // A sort-only or empty clause takes no And; the blank before And is added only when the terms
    // do not already end in one.
    if (!clause.text.empty() && clause.text.rfind(" ORDER", 0) != 0) joint = terms.back() == ' ' ? "And " : " And ";
    // Example: terms "[K] = 5 " (8 characters) placed before a search clause add "And " (4), so
    // firstLike moves by 12.
    if (clause.firstLike != std::string::npos) clause.firstLike += terms.size() + joint.size();
    clause.text = terms + joint + clause.text;
    return clause;
}

std::string NeverMatchingRetryClause(const SearchSortClause& clause)
{
    if (clause.firstLike == std::string::npos || clause.firstLike > clause.text.size()) return clause.text;
    // Keeps the text up to the first Like column's name and its blank, so that column is compared
    // equal to the never-matching criterion; later terms and the sort are dropped.
    return clause.text.substr(0, clause.firstLike) + NeverMatchingCriterion;
}

std::string BuildLinkFilter(const std::string& linkedColumn, const std::string& keyValue, int keyDaoType)
{
    return BracketName(linkedColumn) + " = " + ValueLiteral(keyValue, keyDaoType) + " ";
}

std::string BuildKeyListFilter(const std::string& column, const std::vector<std::string>& keys, int keyDaoType)
{
    if (keys.empty()) return {};
    std::string filter = BracketName(column) + " IN (";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i) filter += ", ";
        // Each key is quoted or left bare on its own, by ValueLiteral's rules for keyDaoType.
        filter += ValueLiteral(keys[i], keyDaoType);
    }
    return filter + ") ";
}
