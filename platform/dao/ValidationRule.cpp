/*
 * Parses a field's validation rule into a tree and judges values against it with three-valued
 * logic. Parser works by recursive descent over the tokens from TokenizeJet: Or over And over Not
 * over predicates. A predicate is a comparison, Between, In, Like, Is [Not] Null or a bare value.
 * Dates and boolean words become numbers, and the NULL word stays a Null literal. Evaluate gives
 * Unknown for a Null or Empty value in any predicate except Is Null, and Accepts rejects a value
 * only on False.
 */
#include "platform/dao/ValidationRule.h"

#include "platform/dao/DaoInternal.h"
#include "platform/dao/JetSql.h"
#include "platform/dao/OleDateTime.h"
#include "platform/dao/TextCollation.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace dao {

// A literal from the rule: number holds numbers, dates as day counts and boolean words; Null is
// the NULL keyword.
struct RuleValue
{
    enum Kind
    {
        Null,
        Number,
        Text
    } kind = Null;
    double number = 0;
    std::string text;
};

// And and Or use left and right, Not uses left only. Predicates keep their literals in values: one
// for Compare and Like, low then high for Between, one or more for In.
struct RuleNode
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare,
        Between,
        In,
        Like,
        IsNull
    } kind;
    std::string op; // for Compare
    // Set for Not In, Not Like and Not Between, and for Is Not Null.
    bool negated = false;
    std::vector<RuleValue> values;
    std::unique_ptr<RuleNode> left, right;
};

namespace {

enum class Tri
{
    False,
    True,
    Unknown
};

class Parser
{
public:
    // A tokenizer failure is rethrown through Fail, so the error names the rule and the field.
    Parser(const std::string& text, const std::string& field) : m_text(text), m_field(field)
    {
        try {
            m_tokens = TokenizeJet(text);
        } catch (const CDaoException&) {
            Fail("it cannot be read");
        }
    }

    std::unique_ptr<RuleNode> ParseAll()
    {
        auto node = ParseOr();
        // Every token must be used: "> 0 1" stops at "1" and fails.
        if (m_pos != m_tokens.size()) Fail("unexpected '" + m_tokens[m_pos].text + "'");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& why)
    {
        Throw(daoErrBadValidationRule,
              "The validation rule '" + m_text + "' of the field '" + m_field + "' cannot be used: " + why +
                  ". A rule compares the value (=, <, >, <=, >=, <>) or uses In (...), "
                  "Between ... And ..., Like, Is Null, And, Or and Not.");
    }

    // Matches identifier tokens only, ignoring case; a quoted 'and' is a String token and never
    // matches.
    bool Word(const char* w) const
    {
        return m_pos < m_tokens.size() && m_tokens[m_pos].kind == JetToken::Ident &&
               UpperAscii(m_tokens[m_pos].text) == w;
    }

    bool WordAt(std::size_t p, const char* w) const
    {
        return p < m_tokens.size() && m_tokens[p].kind == JetToken::Ident &&
               UpperAscii(m_tokens[p].text) == w;
    }

    // Left-associative, and And binds tighter: "> 1 And < 5 Or = 9" becomes Or(And(>1, <5), =9).
    std::unique_ptr<RuleNode> ParseOr()
    {
        auto left = ParseAnd();
        while (Word("OR")) {
            ++m_pos;
            auto node = std::make_unique<RuleNode>();
            node->kind = RuleNode::Or;
            node->left = std::move(left);
            node->right = ParseAnd();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<RuleNode> ParseAnd()
    {
        auto left = ParseNot();
        while (Word("AND")) {
            ++m_pos;
            auto node = std::make_unique<RuleNode>();
            node->kind = RuleNode::And;
            node->left = std::move(left);
            node->right = ParseNot();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<RuleNode> ParseNot()
    {
        // A Not followed by In, Like or Between is left to ParsePredicate as that predicate's own
        // negation, as in "Not In (1,2)". Any other Not wraps what follows, recursively.
        if (Word("NOT") && !WordAt(m_pos + 1, "IN") && !WordAt(m_pos + 1, "LIKE") &&
            !WordAt(m_pos + 1, "BETWEEN")) {
            ++m_pos;
            auto node = std::make_unique<RuleNode>();
            node->kind = RuleNode::Not;
            node->left = ParseNot();
            return node;
        }
        return ParsePredicate();
    }

    // A bracketed name always counts here and is checked against the field later; a bare
    // identifier counts only when it equals the field name, ignoring case.
    bool IsFieldName(std::size_t p) const
    {
        return p < m_tokens.size() &&
               (m_tokens[p].kind == JetToken::Bracket ||
                (m_tokens[p].kind == JetToken::Ident && EqualsNoCase(m_tokens[p].text, m_field)));
    }

    std::unique_ptr<RuleNode> ParsePredicate()
    {
        if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == JetToken::LParen) {
            ++m_pos;
            auto inner = ParseOr();
            if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != JetToken::RParen)
                Fail("a bracket is not closed");
            ++m_pos;
            return inner;
        }
        if (IsFieldName(m_pos)) {
            // "[Other] > 0" is refused, not quietly read as this field.
            if (m_tokens[m_pos].kind == JetToken::Bracket && !EqualsNoCase(m_tokens[m_pos].text, m_field))
                Fail("it names another field, [" + m_tokens[m_pos].text + "]");
            ++m_pos;
        }
        auto node = std::make_unique<RuleNode>();
        if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == JetToken::Op) {
            std::string op = m_tokens[m_pos].text;
            if (op != "=" && op != "<" && op != ">" && op != "<=" && op != ">=" && op != "<>")
                Fail("the operator '" + op + "' is not a comparison");
            ++m_pos;
            node->kind = RuleNode::Compare;
            node->op = op;
            node->values.push_back(ParseValue());
            return node;
        }
        bool negated = false;
        // Reached from "[F] Not In (...)", or from ParseNot when In, Like or Between follows.
        if (Word("NOT")) {
            negated = true;
            ++m_pos;
        }
        node->negated = negated;
        if (Word("BETWEEN")) {
            ++m_pos;
            node->kind = RuleNode::Between;
            node->values.push_back(ParseValue());
            // Between takes its own And, so in "Between 1 And 5 And < 3" the second And joins the
            // conditions.
            if (!Word("AND")) Fail("Between needs And");
            ++m_pos;
            node->values.push_back(ParseValue());
            return node;
        }
        if (Word("IN")) {
            ++m_pos;
            node->kind = RuleNode::In;
            if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != JetToken::LParen)
                Fail("In needs a list in brackets");
            ++m_pos;
            // At least one value is needed: "In ()" fails when ')' is read as a value.
            while (true) {
                node->values.push_back(ParseValue());
                if (m_pos < m_tokens.size() && m_tokens[m_pos].kind == JetToken::Comma) {
                    ++m_pos;
                    continue;
                }
                break;
            }
            if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != JetToken::RParen)
                Fail("the list of In is not closed");
            ++m_pos;
            return node;
        }
        if (Word("LIKE")) {
            ++m_pos;
            node->kind = RuleNode::Like;
            RuleValue v = ParseValue();
            if (v.kind != RuleValue::Text) Fail("Like needs a pattern in quotes");
            bool malformed = false;
            // Matching the pattern once against empty text checks its form, so a bad pattern fails
            // when the rule is parsed.
            JetLikeMatch(v.text, "", &malformed);
            if (malformed) Fail("the pattern of Like is malformed");
            node->values.push_back(v);
            return node;
        }
        // "Not Is Null" is refused; negation is accepted only after Is.
        if (!negated && Word("IS")) {
            ++m_pos;
            node->kind = RuleNode::IsNull;
            if (Word("NOT")) {
                node->negated = true;
                ++m_pos;
            }
            if (!Word("NULL")) Fail("Is must be followed by Null or Not Null");
            ++m_pos;
            return node;
        }
        if (negated) Fail("Not must be followed by In, Like, Between or a condition");
        // A bare value means equality, as the engine read it.
        node->kind = RuleNode::Compare;
        // A bare value means equality: "5" is read as "= 5".
        node->op.assign(1, '=');
        node->values.push_back(ParseValue());
        return node;
    }

    RuleValue ParseValue()
    {
        if (m_pos >= m_tokens.size()) Fail("a value is missing");
        const JetToken& t = m_tokens[m_pos];
        RuleValue v;
        bool minus = false;
        // A sign is accepted only before a Number token; "+" leaves the value as it is.
        if (t.kind == JetToken::Op && (t.text == "-" || t.text == "+")) {
            minus = t.text == "-";
            ++m_pos;
            if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != JetToken::Number)
                Fail("a sign must be followed by a number");
        }
        const JetToken& u = m_tokens[m_pos];
        int b = 0;
        switch (u.kind) {
        case JetToken::Number: {
            // The rule text is the user's: a number too large for a double
            // is a rule that cannot be stored, not a crash.
            double d = 0;
            if (!ParseNumberText(u.text, d)) Fail("'" + u.text + "' is not a number the rule can hold");
            v.kind = RuleValue::Number;
            v.number = minus ? -d : d;
            break;
        }
        case JetToken::String:
            v.kind = RuleValue::Text;
            v.text = u.text;
            break;
        // The text between the # marks is read by COleDateTime and kept as its day count, so
        // #1/1/1900# is 2 and compares as a number with date values.
        case JetToken::Date: {
            COleDateTime dt;
            if (!dt.ParseDateTime(Trim(u.text))) Fail("the date #" + u.text + "# is not a date");
            v.kind = RuleValue::Number;
            v.number = dt.m_dt;
            break;
        }
        case JetToken::Ident:
            // Boolean words become their numbers and NULL becomes a Null literal. Any other
            // identifier, such as a function or another field, falls through to the error.
            if (JetBooleanWord(u.text, b)) {
                v.kind = RuleValue::Number;
                v.number = b;
                break;
            }
            if (UpperAscii(u.text) == "NULL") {
                v.kind = RuleValue::Null;
                break;
            }
            [[fallthrough]];
        default:
            Fail("'" + u.text +
                 "' is not a value (text needs quotes; functions and other fields cannot be used)");
        }
        // Moves past the value token; a sign before it was skipped earlier.
        ++m_pos;
        return v;
    }

    std::string m_text, m_field;
    std::vector<JetToken> m_tokens;
    std::size_t m_pos = 0;
};

// -1, 0, 1 or 2 when the two cannot be compared.
int CompareValues(const COleVariant& value, const RuleValue& lit)
{
    // A Null literal compares with nothing, so "= Null" never decides.
    if (lit.kind == RuleValue::Null) return 2;
    double number = 0;
    // A value that is not text but reads as a number compares as a number. A text literal must
    // read as a number or as a boolean word: 5 against '10' gives -1, and against 'abc' gives 2.
    if (value.vt != VT_BSTR && VariantNumber(value, number)) {
        double other = lit.number;
        if (lit.kind == RuleValue::Text) {
            COleVariant t(lit.text);
            if (!VariantNumber(t, other)) {
                std::string text = UpperAscii(lit.text);
                int b = 0;
                if (JetBooleanWord(text, b))
                    other = b;
                else
                    return 2;
            }
        }
        return number < other ? -1 : number > other ? 1 : 0;
    }
    // Text that reads as a number meets a number literal as a number: '007' against 7 gives 0.
    if (lit.kind == RuleValue::Number) {
        double an = 0;
        if (VariantNumber(value, an)) return an < lit.number ? -1 : an > lit.number ? 1 : 0;
    }
    // Otherwise both are compared as text, ignoring case, with a number literal turned into text:
    // 'abc' against 'ABC' gives 0.
    const std::string b = lit.kind == RuleValue::Text ? lit.text : VariantText(COleVariant(lit.number));
    const int c = CompareFolded(VariantText(value), b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Both sides of And and Or are always evaluated. False And Unknown is False, True Or Unknown is
// True, and Not Unknown stays Unknown.
Tri Evaluate(const RuleNode& n, const COleVariant& value)
{
    const bool isNull = value.IsNullOrEmpty();
    switch (n.kind) {
    case RuleNode::And: {
        Tri a = Evaluate(*n.left, value), b = Evaluate(*n.right, value);
        if (a == Tri::False || b == Tri::False) return Tri::False;
        return a == Tri::True && b == Tri::True ? Tri::True : Tri::Unknown;
    }
    case RuleNode::Or: {
        Tri a = Evaluate(*n.left, value), b = Evaluate(*n.right, value);
        if (a == Tri::True || b == Tri::True) return Tri::True;
        return a == Tri::False && b == Tri::False ? Tri::False : Tri::Unknown;
    }
    case RuleNode::Not: {
        Tri a = Evaluate(*n.left, value);
        return a == Tri::Unknown ? a : a == Tri::True ? Tri::False : Tri::True;
    }
    case RuleNode::IsNull:
        // Decides even for a Null value and is never Unknown.
        return (isNull != n.negated) ? Tri::True : Tri::False;
    default:
        break;
    }
    // Every other predicate is Unknown for a Null or Empty value, so such a value passes the rule.
    if (isNull) return Tri::Unknown;
    bool result = false;
    switch (n.kind) {
    case RuleNode::Compare: {
        int c = CompareValues(value, n.values[0]);
        // A literal that cannot be compared gives False, so "= 'abc'" fails for a number value,
        // while a Null literal leaves the rule undecided.
        if (c == 2) return n.values[0].kind == RuleValue::Null ? Tri::Unknown : Tri::False;
        const std::string& op = n.op;
        result = op == "="    ? c == 0
                 : op == "<>" ? c != 0
                 : op == "<"  ? c < 0
                 : op == ">"  ? c > 0
                 : op == "<=" ? c <= 0
                              : c >= 0;
        break;
    }
    case RuleNode::Between: {
        int lo = CompareValues(value, n.values[0]);
        int hi = CompareValues(value, n.values[1]);
        // Returns before negation is applied, so Not Between is False here too.
        if (lo == 2 || hi == 2) return Tri::False;
        // The bounds are inclusive: 5 Between 1 And 5 is True. With reversed bounds, as in Between
        // 5 And 1, no value can be both >= 5 and <= 1.
        result = lo >= 0 && hi <= 0;
        break;
    }
    case RuleNode::In:
        for (const RuleValue& v : n.values)
            if (CompareValues(value, v) == 0) result = true;
        break;
    case RuleNode::Like:
        result = JetLikeMatch(n.values[0].text, VariantText(value));
        break;
    default:
        break;
    }
    // Only Between, In and Like are negated here; Compare never sets negated.
    if (n.negated) result = !result;
    return result ? Tri::True : Tri::False;
}

} // namespace

// Defined here, where RuleNode is complete, because unique_ptr must see the full type to destroy
// it.
ValidationRule::ValidationRule() = default;
ValidationRule::~ValidationRule() = default;
ValidationRule::ValidationRule(ValidationRule&&) noexcept = default;
ValidationRule& ValidationRule::operator=(ValidationRule&&) noexcept = default;

ValidationRule ValidationRule::Parse(const std::string& text, const std::string& fieldName)
{
    ValidationRule rule;
    // Blank or whitespace-only text gives an empty rule, which accepts every value.
    if (Trim(text).empty()) return rule;
    Parser p(text, fieldName);
    rule.m_root = p.ParseAll();
    return rule;
}

bool ValidationRule::Accepts(const COleVariant& value) const
{
    if (!m_root) return true;
    // Unknown passes: only a definite False rejects a value.
    return Evaluate(*m_root, value) != Tri::False;
}

} // namespace dao
