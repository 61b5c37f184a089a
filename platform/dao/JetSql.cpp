#include "platform/dao/JetSql.h"

#include "platform/dao/DaoInternal.h"
#include "platform/dao/OleDateTime.h"
#include "platform/dao/TextCollation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>

namespace dao {

namespace {

[[noreturn]] void SyntaxError(const std::string& what, const std::string& sql)
{
    Throw(daoErrSyntax, "Syntax error (" + what + ") in the SQL statement.", sql);
}

bool IsIdentStart(unsigned char c)
{
    return std::isalpha(c) || c == '_' || c >= 0x80;
}

bool IsIdentChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 0x80;
}

const std::set<std::string>& Keywords()
{
    static const std::set<std::string> k = {
        "AND", "OR",     "NOT",    "XOR",    "LIKE",     "BETWEEN", "IN",     "IS",          "NULL",
        "ASC", "DESC",   "SELECT", "FROM",   "WHERE",    "ORDER",   "BY",     "DELETE",      "UPDATE",
        "SET", "INSERT", "INTO",   "VALUES", "DISTINCT", "AS",      "ESCAPE", "DISTINCTROW",
    };
    return k;
}

bool IsComparison(const JetToken& t)
{
    return t.kind == JetToken::Op && (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == ">" ||
                                      t.text == "<=" || t.text == ">=");
}

// Whether a text compared with keeps SQLite's NOCASE, and with it the
// column's index: plain ASCII does. A key looked up by its text (a link
// check, a cascade, a row found again) must read the index, so such a text
// gives up only its match with the few letters beyond ASCII that fold to an
// ASCII letter (the Kelvin sign, the long s, the Turkish dotted and dotless
// I); a search by Like still makes it.
bool ComparesByNocase(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether tokens at `at` are a bracketed list of texts alone, one of
// which does not compare by NOCASE.
bool FoldedTextList(const std::vector<JetToken>& tokens, std::size_t at)
{
    if (at >= tokens.size() || tokens[at].kind != JetToken::LParen) return false;
    bool folded = false;
    for (std::size_t i = at + 1; i < tokens.size(); i += 2) {
        if (tokens[i].kind != JetToken::String) return false;
        folded = folded || !ComparesByNocase(tokens[i].text);
        if (i + 1 < tokens.size() && tokens[i + 1].kind == JetToken::RParen) return folded;
        if (i + 1 >= tokens.size() || tokens[i + 1].kind != JetToken::Comma) return false;
    }
    return false;
}

// The words between which a term stands alone.
const std::set<std::string>& LogicWords()
{
    static const std::set<std::string> k = {"AND", "OR", "NOT", "XOR", "WHERE"};
    return k;
}

// The text of one code point.
std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The spellings NOCASE tells apart of one letter: each of its case forms,
// an ASCII capital as its small letter.
void CaseSpellings(char32_t letter, std::vector<std::string>& spellings)
{
    spellings.clear();
    for (char32_t form : CaseForms(letter)) {
        if (form >= 'A' && form <= 'Z') form += 32;
        std::string spelt = Utf8(form);
        if (std::find(spellings.begin(), spellings.end(), spelt) == spellings.end())
            spellings.push_back(std::move(spelt));
    }
}

// The same, the ASCII letters' asked once; any other's written into `forms`.
const std::vector<std::string>& SpellingsOf(char32_t c, std::vector<std::string>& forms)
{
    static const std::vector<std::vector<std::string>> ascii = [] {
        std::vector<std::vector<std::string>> all(0x80);
        for (char32_t a = 0; a < 0x80; ++a)
            CaseSpellings(a, all[a]);
        return all;
    }();
    if (c < 0x80) return ascii[c];
    CaseSpellings(c, forms);
    return forms;
}

// The rows of a text column that can begin as `text` begins, its letters
// folded, as ranges the column's NOCASE index answers. NOCASE orders by bytes
// with only the ASCII letters folded, so the texts that begin with one
// spelling of a beginning stand together, from that spelling up to the bytes
// one past it. The beginning is spelt with every case form of each of its
// letters (an ASCII letter's two cases are one to NOCASE), and taken only as
// long as the spellings stay few; a key spelt whole is looked up by its
// spellings alone. The comparisons name NOCASE, so that the
// ranges hold whatever the column's own collation; a text that is not plain
// UTF-8 is not narrowed. Empty when nothing narrows. *exact, when given,
// tells whether the ranges hold exactly the rows a pattern matches: a
// pattern of letters spelt whole and then only runs (*).
std::string PrefixRanges(const std::string& column, std::string_view text, bool pattern,
                         bool* exact = nullptr)
{
    if (exact) *exact = false;
    bool whole = true;
    bool onlyRuns = false; // after the letters spelt
    constexpr std::size_t MaxSpellings = 32;
    std::vector<std::string> spellings{std::string()};
    std::vector<std::string> formsBeyondAscii;
    std::vector<std::string> longer;
    for (std::size_t i = 0; i < text.size();) {
        if (pattern && std::strchr("*?#[", text[i])) {
            whole = false;
            onlyRuns = text.find_first_not_of('*', i) == std::string_view::npos;
            break;
        }
        std::size_t next = i;
        const char32_t c = NextCodePoint(text, next);
        if (Utf8(c) != text.substr(i, next - i)) return {};
        const std::vector<std::string>& forms = SpellingsOf(c, formsBeyondAscii);
        if (spellings.size() * forms.size() > MaxSpellings) {
            whole = false;
            break;
        }
        // Most letters are spelt one way: each spelling grows where it
        // stands, and only a letter of several forms copies them.
        if (forms.size() == 1) {
            for (std::string& s : spellings)
                s += forms.front();
        } else {
            longer.clear();
            for (const std::string& s : spellings)
                for (const std::string& f : forms)
                    longer.push_back(s + f);
            spellings.swap(longer);
        }
        i = next;
    }
    if (spellings.front().empty()) return {};
    if (exact) *exact = onlyRuns;
    // A key spelt whole is one of its spellings: each is looked up alone.
    if (whole && !pattern) {
        std::string out = "(" + column + " COLLATE NOCASE IN (";
        for (std::size_t k = 0; k < spellings.size(); ++k)
            out += (k ? ", " : "") + QuoteText(spellings[k]);
        return out + "))";
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const std::string& from : spellings) {
        std::string past = from;
        ++past.back();
        // Past a '@' comes the first byte above the ASCII capitals, which NOCASE never holds.
        if (past.back() >= 'A' && past.back() <= 'Z') past.back() = '[';
        std::string pastHex;
        for (const char b : past) {
            pastHex += hex[(static_cast<unsigned char>(b) >> 4) & 0xF];
            pastHex += hex[static_cast<unsigned char>(b) & 0xF];
        }
        out += out.empty() ? "(" : " OR ";
        out += "(" + column + " >= " + QuoteText(from) + " COLLATE NOCASE AND " + column + " < CAST(X'" +
               pastHex + "' AS TEXT) COLLATE NOCASE)";
    }
    return out + ")";
}

// Whether tokens[i] ends the term it is in: nothing after it binds to it.
bool EndsTerm(const std::vector<JetToken>& tokens, std::size_t i)
{
    if (i + 1 >= tokens.size()) return true;
    const JetToken& next = tokens[i + 1];
    return next.kind == JetToken::RParen || next.kind == JetToken::Semicolon ||
           (next.kind == JetToken::Ident && LogicWords().count(UpperAscii(next.text)) &&
            UpperAscii(next.text) != "NOT");
}

// Whether tokens[i] is a column name standing alone as the left side of a
// comparison or Like: at the start of a term, not part of a longer name or
// expression.
bool StandsAlone(const std::vector<JetToken>& tokens, std::size_t i)
{
    if (tokens[i].kind != JetToken::Bracket &&
        !(tokens[i].kind == JetToken::Ident && !Keywords().count(UpperAscii(tokens[i].text))))
        return false;
    return i == 0 || tokens[i - 1].kind == JetToken::LParen ||
           (tokens[i - 1].kind == JetToken::Ident && LogicWords().count(UpperAscii(tokens[i - 1].text)));
}

std::string FunctionName(const std::string& upper)
{
    if (upper == "UCASE") return "upper";
    if (upper == "LCASE") return "lower";
    if (upper == "LEN") return "length";
    if (upper == "MID") return "substr";
    if (upper == "NZ") return "ifnull";
    static const std::set<std::string> plain = {"UPPER", "LOWER",  "TRIM",   "LTRIM",  "RTRIM",   "ABS",
                                                "ROUND", "LENGTH", "SUBSTR", "IFNULL", "COALESCE"};
    if (plain.count(upper)) return upper;
    return "";
}

} // namespace

bool IsWholeNumber(const std::string& text)
{
    std::int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

namespace {

// The tokens written out again, for a message.
std::string JoinTokens(const std::vector<JetToken>& tokens)
{
    std::string out;
    for (const JetToken& t : tokens) {
        if (!out.empty()) out += ' ';
        out += t.kind == JetToken::String    ? QuoteText(t.text)
               : t.kind == JetToken::Bracket ? "[" + t.text + "]"
               : t.kind == JetToken::Date    ? "#" + t.text + "#"
                                             : t.text;
    }
    return out;
}

} // namespace

bool JetBooleanWord(const std::string& word, int& value)
{
    std::string up = UpperAscii(word);
    if (up == "TRUE" || up == "YES" || up == "ON") {
        value = -1;
        return true;
    }
    if (up == "FALSE" || up == "NO" || up == "OFF") {
        value = 0;
        return true;
    }
    return false;
}

std::vector<JetToken> TokenizeJet(const std::string& sql)
{
    std::vector<JetToken> out;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == static_cast<char>(c)) {
                    if (i + 1 < n && sql[i + 1] == static_cast<char>(c)) {
                        text += static_cast<char>(c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += sql[i++];
            }
            if (!closed) SyntaxError("missing closing quote", sql);
            out.push_back({JetToken::String, text});
            continue;
        }
        if (c == '[') {
            std::size_t end = sql.find(']', i + 1);
            if (end == std::string::npos) SyntaxError("missing ]", sql);
            out.push_back({JetToken::Bracket, sql.substr(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (c == '#') {
            std::size_t end = sql.find('#', i + 1);
            if (end == std::string::npos) SyntaxError("missing # of a date", sql);
            out.push_back({JetToken::Date, sql.substr(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (std::isdigit(c) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
            std::size_t b = i;
            while (i < n && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.'))
                ++i;
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                std::size_t e = i + 1;
                if (e < n && (sql[e] == '+' || sql[e] == '-')) ++e;
                if (e < n && std::isdigit(static_cast<unsigned char>(sql[e]))) {
                    i = e;
                    while (i < n && std::isdigit(static_cast<unsigned char>(sql[i])))
                        ++i;
                }
            }
            out.push_back({JetToken::Number, sql.substr(b, i - b)});
            continue;
        }
        if (IsIdentStart(c)) {
            std::size_t b = i;
            while (i < n && IsIdentChar(static_cast<unsigned char>(sql[i])))
                ++i;
            out.push_back({JetToken::Ident, sql.substr(b, i - b)});
            continue;
        }
        switch (c) {
        case '(':
            out.push_back({JetToken::LParen, "("});
            ++i;
            continue;
        case ')':
            out.push_back({JetToken::RParen, ")"});
            ++i;
            continue;
        case ',':
            out.push_back({JetToken::Comma, ","});
            ++i;
            continue;
        case '.':
            out.push_back({JetToken::Dot, "."});
            ++i;
            continue;
        case ';':
            out.push_back({JetToken::Semicolon, ";"});
            ++i;
            continue;
        case '*':
            out.push_back({JetToken::Star, "*"});
            ++i;
            continue;
        case '<':
            if (i + 1 < n && (sql[i + 1] == '>' || sql[i + 1] == '=')) {
                out.push_back({JetToken::Op, sql.substr(i, 2)});
                i += 2;
            } else {
                out.push_back({JetToken::Op, "<"});
                ++i;
            }
            continue;
        case '>':
            if (i + 1 < n && sql[i + 1] == '=') {
                out.push_back({JetToken::Op, ">="});
                i += 2;
            } else {
                out.push_back({JetToken::Op, ">"});
                ++i;
            }
            continue;
        case '!':
            if (i + 1 < n && sql[i + 1] == '=') {
                out.push_back({JetToken::Op, "<>"});
                i += 2;
                continue;
            }
            break;
        case '=':
        case '&':
        case '+':
        case '-':
        case '/':
        case '\\':
        case '^':
            out.push_back({JetToken::Op, std::string(1, static_cast<char>(c))});
            ++i;
            continue;
        default:
            break;
        }
        SyntaxError(std::string("unexpected character '") + static_cast<char>(c) + "'", sql);
    }
    return out;
}

std::string TranslateTokens(const std::vector<JetToken>& tokens, std::vector<JetToken>* values)
{
    // A clause goes between brackets of the statement it joins (a filter, a
    // find): one that closes more brackets than it opens would end them.
    int depth = 0;
    for (const JetToken& t : tokens) {
        depth += t.kind == JetToken::LParen ? 1 : t.kind == JetToken::RParen ? -1 : 0;
        if (depth < 0) break;
    }
    if (depth != 0)
        Throw(daoErrSyntax, "Syntax error (unbalanced brackets) in the SQL expression.", JoinTokens(tokens));
    std::string out;
    auto emit = [&out](const std::string& piece, bool glue = false) {
        if (!glue && !out.empty() && out.back() != '(' && out.back() != '.') out += ' ';
        out += piece;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const JetToken& t = tokens[i];
        const bool nextParen = i + 1 < tokens.size() && tokens[i + 1].kind == JetToken::LParen;
        switch (t.kind) {
        case JetToken::Ident: {
            std::string up = UpperAscii(t.text);
            int b = 0;
            if (up == "LIKE" && i + 1 < tokens.size() && tokens[i + 1].kind == JetToken::String) {
                // A pattern SQLite reads the same way goes to its own LIKE
                // (the three-argument form, which the layer leaves alone),
                // which can use an index; the others to the layer's like().
                if (auto pattern = SqliteLikePattern(tokens[i + 1].text)) {
                    emit("LIKE " + QuoteText(*pattern) + " ESCAPE '\\'");
                    ++i;
                    break;
                }
                // The others go to the layer's like(), which reads every
                // row it is given, unless the pattern begins with letters
                // that only ASCII letters fold to: SQLite's LIKE of that
                // beginning, which an index can answer, then narrows the
                // rows. Where the column stands alone, so that the two stay
                // one term.
                const std::string prefix = LikePrefix(tokens[i + 1].text);
                const bool alone = i >= 1 &&
                                   (tokens[i - 1].kind == JetToken::Bracket ||
                                    (tokens[i - 1].kind == JetToken::Ident &&
                                     !Keywords().count(UpperAscii(tokens[i - 1].text)))) &&
                                   (i < 2 || tokens[i - 2].kind == JetToken::LParen ||
                                    (tokens[i - 2].kind == JetToken::Ident &&
                                     LogicWords().count(UpperAscii(tokens[i - 2].text))));
                const std::string column = alone ? QuoteIdent(tokens[i - 1].text) : std::string();
                // The name as written just now (not a word it stands for).
                const bool written = alone && out.size() >= column.size() &&
                                     out.compare(out.size() - column.size(), column.size(), column) == 0;
                if (!prefix.empty() && written) {
                    out.erase(out.size() - column.size());
                    out += "(" + column + " LIKE " + QuoteText(tokens[i + 1].text) + " AND " + column +
                           " LIKE " + QuoteText(prefix) + " ESCAPE '\\')";
                    ++i;
                    break;
                }
                // A pattern that begins with a letter beyond ASCII, or with
                // one an ASCII letter shares its fold with: the rows that
                // begin as the pattern does, its letters in any of their cases.
                // When the pattern is a beginning and runs alone, the
                // ranges are its rows and the layer's like() is not asked.
                const std::string& pattern = tokens[i + 1].text;
                bool exact = false;
                const std::string ranges = prefix.empty() && written && EndsTerm(tokens, i + 1)
                                               ? PrefixRanges(column, pattern, true, &exact)
                                               : "";
                if (!ranges.empty()) {
                    out.erase(out.size() - column.size());
                    out += exact ? ranges
                                 : "(" + column + " LIKE " + QuoteText(pattern) + " AND " + ranges + ")";
                    ++i;
                    break;
                }
            }
            // A list of texts is compared with as one text is.
            if ((up == "IN" ||
                 (up == "NOT" && i + 1 < tokens.size() && tokens[i + 1].kind == JetToken::Ident &&
                  UpperAscii(tokens[i + 1].text) == "IN")) &&
                !(up == "IN" && i > 0 && tokens[i - 1].kind == JetToken::Ident &&
                  UpperAscii(tokens[i - 1].text) == "NOT") &&
                FoldedTextList(tokens, up == "IN" ? i + 1 : i + 2))
                emit(std::string("COLLATE ") + kCaseFoldCollation);
            if (Keywords().count(up)) {
                emit(up == "DISTINCTROW" ? "" : up);
            } else if (up == "MOD") {
                emit("%");
            } else if (JetBooleanWord(t.text, b)) {
                emit(std::to_string(b));
            } else if (nextParen && !FunctionName(up).empty()) {
                emit(FunctionName(up));
            } else {
                emit(QuoteIdent(t.text), !out.empty() && out.back() == '.');
            }
            break;
        }
        case JetToken::Bracket:
            emit(QuoteIdent(t.text), !out.empty() && out.back() == '.');
            break;
        case JetToken::String: {
            // A column equal to a text beyond ASCII: its folded comparison
            // reads no index, so the rows that can begin as the text does
            // are taken from the column's index first.
            const bool narrowed = i >= 2 && !t.text.empty() && !ComparesByNocase(t.text) &&
                                  tokens[i - 1].kind == JetToken::Op && tokens[i - 1].text == "=" &&
                                  StandsAlone(tokens, i - 2) && EndsTerm(tokens, i);
            std::string column = narrowed ? QuoteIdent(tokens[i - 2].text) : std::string();
            const std::string written = column + " =";
            const std::string ranges = narrowed ? PrefixRanges(column, t.text, false) : "";
            if (!ranges.empty() && out.size() >= written.size() &&
                out.compare(out.size() - written.size(), written.size(), written) == 0) {
                out.erase(out.size() - written.size());
                out += "(" + written;
            } else {
                column.clear();
            }
            if (values) {
                values->push_back(t);
                emit("?");
            } else {
                emit(QuoteText(t.text));
            }
            // A text compared with ignores case in every script.
            if (((i > 0 && IsComparison(tokens[i - 1])) ||
                 (i + 1 < tokens.size() && IsComparison(tokens[i + 1]))) &&
                !ComparesByNocase(t.text))
                emit(std::string("COLLATE ") + kCaseFoldCollation);
            if (!column.empty()) out += " AND " + ranges + ")";
            break;
        }
        case JetToken::Number:
            if (values && IsWholeNumber(t.text)) {
                values->push_back(t);
                emit("?");
            } else {
                emit(t.text);
            }
            break;
        case JetToken::Date: {
            COleDateTime dt;
            if (!dt.ParseDateTime(Trim(t.text)))
                Throw(daoErrSyntax, "Syntax error in date in query expression '#" + t.text + "#'.");
            emit(FixedNumberText(dt.m_dt, 10));
            break;
        }
        case JetToken::Op:
            emit(t.text == "&" ? "||" : t.text == "\\" ? "/" : t.text);
            break;
        case JetToken::LParen:
            emit("(", !out.empty() && i > 0 && tokens[i - 1].kind == JetToken::Ident &&
                          !Keywords().count(UpperAscii(tokens[i - 1].text)));
            break;
        case JetToken::RParen:
            out += ")";
            break;
        case JetToken::Comma:
            out += ",";
            break;
        case JetToken::Dot:
            out += ".";
            break;
        case JetToken::Star:
            emit("*");
            break;
        case JetToken::Semicolon:
            break;
        }
    }
    return out;
}

std::string TranslateExpression(const std::string& jet)
{
    return TranslateTokens(TokenizeJet(jet));
}

std::string TranslateOrder(const std::vector<JetToken>& tokens,
                           const std::function<bool(const std::string&)>& isText)
{
    std::string out;
    std::vector<JetToken> term;
    const auto flush = [&] {
        if (term.empty()) return;
        std::size_t n = term.size();
        const bool direction =
            n > 1 && term[n - 1].kind == JetToken::Ident &&
            (UpperAscii(term[n - 1].text) == "ASC" || UpperAscii(term[n - 1].text) == "DESC");
        if (direction) --n;
        // A column named alone, perhaps after its table's name.
        const std::size_t at = n == 3 && term[1].kind == JetToken::Dot ? 2 : 0;
        const JetToken& name = term[at];
        const bool column = (n == 1 || at == 2) &&
                            (name.kind == JetToken::Bracket ||
                             (name.kind == JetToken::Ident && !Keywords().count(UpperAscii(name.text))));
        std::string text = TranslateTokens(std::vector<JetToken>(term.begin(), term.begin() + n));
        if (column && isText(name.text)) text += std::string(" COLLATE ") + kSortCollation;
        if (direction) text += " " + UpperAscii(term.back().text);
        out += (out.empty() ? "" : ", ") + text;
        term.clear();
    };
    int depth = 0;
    for (const JetToken& t : tokens) {
        depth += t.kind == JetToken::LParen ? 1 : t.kind == JetToken::RParen ? -1 : 0;
        if (t.kind == JetToken::Comma && depth == 0)
            flush();
        else
            term.push_back(t);
    }
    flush();
    return out;
}

SelectParts ParseSelect(const std::string& sql)
{
    std::vector<JetToken> tokens = TokenizeJet(sql);
    while (!tokens.empty() && tokens.back().kind == JetToken::Semicolon)
        tokens.pop_back();
    SelectParts parts;
    auto isWord = [&](std::size_t i, const char* word) {
        return i < tokens.size() && tokens[i].kind == JetToken::Ident && UpperAscii(tokens[i].text) == word;
    };
    auto isName = [&](std::size_t i) {
        return i < tokens.size() &&
               (tokens[i].kind == JetToken::Ident || tokens[i].kind == JetToken::Bracket);
    };
    if (tokens.empty()) SyntaxError("empty statement", sql);
    if (!isWord(0, "SELECT")) {
        // A bare table name opens the whole table.
        if (tokens.size() == 1 && isName(0)) {
            parts.table = tokens[0].text;
            parts.columns.push_back({"*", ""});
            return parts;
        }
        SyntaxError("a query must begin with SELECT", sql);
    }
    std::size_t i = 1;
    if (isWord(i, "DISTINCTROW") || isWord(i, "ALL")) ++i;
    if (isWord(i, "DISTINCT") || isWord(i, "TOP"))
        Throw(daoErrSyntax, "The query cannot be opened as an updatable recordset (DISTINCT or TOP).", sql);
    // Column list up to FROM.
    while (true) {
        SelectColumn col;
        std::size_t start = i;
        if (isName(i) && i + 2 < tokens.size() && tokens[i + 1].kind == JetToken::Dot)
            i += 2; // table-qualified; a single-table query needs no qualifier
        if (i < tokens.size() && tokens[i].kind == JetToken::Star) {
            col.name = "*";
            ++i;
        } else if (isName(i) &&
                   !(tokens[i].kind == JetToken::Ident && UpperAscii(tokens[i].text) == "FROM")) {
            col.name = tokens[i].text;
            ++i;
        } else {
            SyntaxError(start < tokens.size() ? "unexpected '" + tokens[start].text + "' in the column list"
                                              : "missing FROM",
                        sql);
        }
        if (isWord(i, "AS")) {
            if (!isName(i + 1)) SyntaxError("missing name after AS", sql);
            col.alias = tokens[i + 1].text;
            i += 2;
        }
        parts.columns.push_back(col);
        if (i < tokens.size() && tokens[i].kind == JetToken::Comma) {
            ++i;
            continue;
        }
        break;
    }
    if (!isWord(i, "FROM"))
        SyntaxError(i < tokens.size() ? "unexpected '" + tokens[i].text + "'" : "missing FROM", sql);
    ++i;
    if (!isName(i)) SyntaxError("missing table name after FROM", sql);
    parts.table = tokens[i].text;
    ++i;
    if (i < tokens.size() && !isWord(i, "WHERE") && !isWord(i, "ORDER"))
        Throw(daoErrSyntax,
              "The query names more than one table or has clauses the database layer does not support.", sql);
    int depth = 0;
    enum
    {
        None,
        Where,
        Order
    } section = None;
    for (; i < tokens.size(); ++i) {
        const JetToken& t = tokens[i];
        if (t.kind == JetToken::LParen) ++depth;
        if (t.kind == JetToken::RParen && --depth < 0) SyntaxError("unbalanced brackets", sql);
        if (depth == 0 && isWord(i, "WHERE") && section == None) {
            section = Where;
            continue;
        }
        if (depth == 0 && isWord(i, "ORDER") && isWord(i + 1, "BY") && section != Order) {
            section = Order;
            ++i;
            continue;
        }
        if (depth == 0 && (isWord(i, "GROUP") || isWord(i, "HAVING") || isWord(i, "UNION")))
            Throw(daoErrSyntax, "The query cannot be opened as an updatable recordset.", sql);
        if (section == Where)
            parts.where.push_back(t);
        else if (section == Order)
            parts.orderBy.push_back(t);
    }
    if (depth != 0) SyntaxError("unbalanced brackets", sql);
    if (section == Where && parts.where.empty()) SyntaxError("missing condition after WHERE", sql);
    return parts;
}

// ---- Like -----------------------------------------------------------------

struct JetLikePattern::Element
{
    enum Kind
    {
        AnyRun,
        One,
        Digit,
        Set,
        Literal
    } kind;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    char32_t ch = 0;
};

namespace {

using LikeElem = JetLikePattern::Element;

bool ParseLike(std::string_view p, std::vector<LikeElem>& out)
{
    std::size_t i = 0;
    while (i < p.size()) {
        char32_t c = NextCodePoint(p, i);
        LikeElem e;
        if (c == '*') {
            e.kind = LikeElem::AnyRun;
        } else if (c == '?') {
            e.kind = LikeElem::One;
        } else if (c == '#') {
            e.kind = LikeElem::Digit;
        } else if (c == '[') {
            e.kind = LikeElem::Set;
            if (i < p.size() && p[i] == '!') {
                e.negated = true;
                ++i;
            }
            bool closed = false;
            bool first = true;
            while (i < p.size()) {
                char32_t a = NextCodePoint(p, i);
                if (a == ']' && !first) {
                    closed = true;
                    break;
                }
                if (a == ']' && first) {
                    // "[]" is the empty set, as the engine reads it.
                    closed = true;
                    break;
                }
                first = false;
                char32_t b = a;
                if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']') {
                    ++i;
                    b = NextCodePoint(p, i);
                    if (b < a) return false;
                }
                e.ranges.emplace_back(FoldCase(a), FoldCase(b));
            }
            if (!closed) return false;
            if (e.ranges.empty() && !e.negated) {
                // "[]" matches the empty string: no element.
                continue;
            }
        } else {
            e.kind = LikeElem::Literal;
            e.ch = FoldCase(c);
        }
        out.push_back(std::move(e));
    }
    return true;
}

bool MatchOne(const LikeElem& e, char32_t c)
{
    switch (e.kind) {
    case LikeElem::One:
        return true;
    case LikeElem::Digit:
        return c >= '0' && c <= '9';
    case LikeElem::Literal:
        return FoldCase(c) == e.ch;
    case LikeElem::Set: {
        char32_t f = FoldCase(c);
        bool in = false;
        for (auto& r : e.ranges)
            if (f >= r.first && f <= r.second) in = true;
        return in != e.negated;
    }
    default:
        return false;
    }
}

} // namespace

JetLikePattern::JetLikePattern() = default;
JetLikePattern::~JetLikePattern() = default;

std::unique_ptr<JetLikePattern> JetLikePattern::Compile(std::string_view pattern)
{
    std::unique_ptr<JetLikePattern> compiled(new JetLikePattern);
    if (!ParseLike(pattern, compiled->elements)) return nullptr;
    return compiled;
}

bool JetLikePattern::Matches(std::string_view text) const
{
    // Backtracking over the text's bytes: a run (*) restarts one code point
    // further on when what follows it fails.
    const std::vector<Element>& elems = elements;
    std::size_t pi = 0, ti = 0, starP = std::string::npos, starT = 0;
    // Letters before the first run never go back: most patterns are a
    // beginning and a run, and most texts fail in that beginning.
    for (; pi < elems.size() && elems[pi].kind == Element::Literal; ++pi)
        if (ti >= text.size() || FoldCase(NextCodePoint(text, ti)) != elems[pi].ch) return false;
    while (ti < text.size()) {
        std::size_t next = ti;
        const char32_t c = NextCodePoint(text, next);
        if (pi < elems.size() && elems[pi].kind != Element::AnyRun && MatchOne(elems[pi], c)) {
            ++pi;
            ti = next;
        } else if (pi < elems.size() && elems[pi].kind == Element::AnyRun) {
            starP = ++pi;
            starT = ti;
        } else if (starP != std::string::npos) {
            pi = starP;
            NextCodePoint(text, starT);
            ti = starT;
        } else {
            return false;
        }
    }
    while (pi < elems.size() && elems[pi].kind == Element::AnyRun)
        ++pi;
    return pi == elems.size();
}

bool JetLikeMatch(std::string_view pattern, std::string_view text, bool* malformed)
{
    const auto compiled = JetLikePattern::Compile(pattern);
    if (malformed) *malformed = !compiled;
    return compiled && compiled->Matches(text);
}

std::string LikePrefix(std::string_view pattern)
{
    std::size_t n = 0;
    while (n < pattern.size() && !std::strchr("*?#[", pattern[n]) && FoldsLikeAscii(pattern.substr(n, 1)))
        ++n;
    if (n == 0) return {};
    return SqliteLikePattern(std::string(pattern.substr(0, n)) + "*").value_or("");
}

std::optional<std::string> SqliteLikePattern(std::string_view pattern)
{
    if (!FoldsLikeAscii(pattern)) return std::nullopt;
    std::string out;
    out.reserve(pattern.size() + 2);
    for (const char c : pattern) {
        if (c == '#' || c == '[') return std::nullopt;
        if (c == '*')
            out += '%';
        else if (c == '?')
            out += '_';
        else {
            if (c == '%' || c == '_' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

} // namespace dao
