#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

// The program's SQL (the dialect of the engine it was written for) turned into
// SQLite's. Literals stay literals: nothing in a value can become SQL.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dao {

struct JetToken
{
    enum Kind
    {
        Ident,   // plain name or keyword
        Bracket, // [name]
        String,  // 'text' or "text", unquoted
        Number,
        Date, // #...#, unquoted
        Op,   // = < > <= >= <> & + - / * (as operator) etc.
        LParen,
        RParen,
        Comma,
        Dot,
        Star,
        Semicolon,
    } kind;
    std::string text;
};

std::vector<JetToken> TokenizeJet(const std::string& sql);

struct SelectColumn
{
    std::string name;  // the table's column, or "*"
    std::string alias; // empty when none
};

struct SelectParts
{
    std::string table;
    std::vector<SelectColumn> columns;
    std::vector<JetToken> where;
    std::vector<JetToken> orderBy;
};

// "SELECT cols FROM table [WHERE ...] [ORDER BY ...]" or a bare table name.
SelectParts ParseSelect(const std::string& sql);

// An expression, WHERE clause or ORDER BY list in SQLite's words. With
// values, text and whole-number literals are taken out, in order, and a '?'
// stands in their place, so that statements differing only in such values
// share one prepared form; Like patterns stay (SQLite reads a literal
// pattern to use an index), as do other numbers (SQLite reads their text).
std::string TranslateTokens(const std::vector<JetToken>& tokens, std::vector<JetToken>* values = nullptr);
std::string TranslateExpression(const std::string& jet);

// An ORDER BY list in SQLite's words, where a column isText names is put in
// the order of the Unicode collation: a sort the user asks for, or a report
// prints in, reads as a dictionary does in every script.
std::string TranslateOrder(const std::vector<JetToken>& tokens,
                           const std::function<bool(const std::string&)>& isText);

// The engine's Like: * any run, ? one character, # one digit, [abc] [a-z] [!a]
// a set; a % or _ is an ordinary character; letters match ignoring case
// (FoldCase).
// Returns false for a malformed pattern with *malformed set.
bool JetLikeMatch(std::string_view pattern, std::string_view text, bool* malformed = nullptr);

// A Like pattern read once, for matching many texts.
class JetLikePattern
{
public:
    // Null for a malformed pattern.
    static std::unique_ptr<JetLikePattern> Compile(std::string_view pattern);
    ~JetLikePattern();
    bool Matches(std::string_view text) const;

    struct Element;

private:
    JetLikePattern();
    std::vector<Element> elements;
};

// The pattern for SQLite's own LIKE with ESCAPE '\', when that means exactly
// what the engine's Like means: text that FoldsLikeAscii, * and ? only
// (SQLite folds the case of ASCII letters alone; sets and # are the
// engine's). SQLite can then answer a prefix from an index. Empty when the
// layer must match itself.
std::optional<std::string> SqliteLikePattern(std::string_view pattern);

// SQLite's LIKE pattern (ESCAPE '\') of the leading run of the pattern's
// letters that such a LIKE reads alike, and then any run: every text the
// pattern matches, it matches too. Empty when there is no such run.
std::string LikePrefix(std::string_view pattern);

// Digits alone that fit a 64-bit integer.
bool IsWholeNumber(const std::string& text);

// Whether the text is one of True/False/Yes/No/On/Off; value -1 or 0.
bool JetBooleanWord(const std::string& word, int& value);

} // namespace dao
