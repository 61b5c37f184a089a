#include "app/core/ReportRowSource.h"

#include "app/core/ReportText.h"
#include "app/core/ValueHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::string FixedText(double value, int decimals)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

std::string IntegerText(double value)
{
    return std::to_string(static_cast<long long>(value));
}

std::string NumberLiteral(double value, ReportFieldType type)
{
    switch (type) {
    case ReportFieldType::Byte:
    case ReportFieldType::Integer:
    case ReportFieldType::Long:
        if (value == std::floor(value)) return IntegerText(value);
        break;
    default:
        break;
    }
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

void AppendQuoted(std::string& out, const std::string& text)
{
    out += '\'';
    for (std::size_t from = 0;;) {
        const std::size_t quote = text.find('\'', from);
        out.append(text, from, quote == std::string::npos ? std::string::npos : quote + 1 - from);
        if (quote == std::string::npos) break;
        out += '\'';
        from = quote + 1;
    }
    out += '\'';
}

std::string QuotedLiteral(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    AppendQuoted(out, text);
    return out;
}

// The literal of a key value for the linked field; empty when no value of
// that field can equal it.
std::string KeyLiteral(const LinkKeyPart& part)
{
    const ReportValue& v = part.Value;
    if (v.IsNull) return {};
    const ReportFieldType target = part.LinkedField.Type;
    if (IsNumericField(target)) {
        if (IsNumericField(v.Type) || v.Type == ReportFieldType::Boolean)
            return NumberLiteral(v.Number, target);
        double n = 0;
        if (!ParseStrictNumber(ReportText::CleanValue(v.Text), n)) return {};
        return NumberLiteral(n, target);
    }
    if (target == ReportFieldType::Boolean) {
        if (v.Type == ReportFieldType::Boolean || IsNumericField(v.Type))
            return v.Number != 0 ? "True" : "False";
        const std::string t = ReportText::Upper(ReportText::CleanValue(v.Text));
        if (t == "ON" || t == "YES" || t == "TRUE" || t == "-1" || t == "1") return "True";
        if (t == "OFF" || t == "NO" || t == "FALSE" || t == "0") return "False";
        return {};
    }
    return QuotedLiteral(ValueDisplayText(v));
}

// A Currency value's whole cents, half away from zero; Jet keeps four
// decimals exactly, so the nudge only guards the binary representation.
double CurrencyCents(double number)
{
    return std::floor(std::fabs(number) * 100 + 0.5 + 1e-7);
}

// The types whose display text is the value's own text.
bool ShowsItsText(ReportFieldType type)
{
    return !IsNumericField(type) && type != ReportFieldType::Boolean && type != ReportFieldType::LongBinary;
}

} // namespace

bool IsNumericField(ReportFieldType type)
{
    switch (type) {
    case ReportFieldType::Byte:
    case ReportFieldType::Integer:
    case ReportFieldType::Long:
    case ReportFieldType::Currency:
    case ReportFieldType::Single:
    case ReportFieldType::Double:
        return true;
    default:
        return false;
    }
}

bool ParseStrictNumber(const std::string& text, double& number)
{
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0 || i != n) return false;
    const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
    auto r = std::from_chars(begin, text.c_str() + n, number);
    return r.ec == std::errc() && r.ptr == text.c_str() + n;
}

std::string ValueDisplayText(const ReportValue& value)
{
    if (value.IsNull) return "NULL";
    switch (value.Type) {
    case ReportFieldType::Boolean:
        return value.Number != 0 ? "ON" : "OFF";
    case ReportFieldType::Byte:
    case ReportFieldType::Integer:
    case ReportFieldType::Long:
        return IntegerText(value.Number);
    case ReportFieldType::Currency: {
        const double cents = CurrencyCents(value.Number);
        const std::string text = FixedText(cents / 100, 2);
        return value.Number < 0 && cents != 0 ? "-" + text : text;
    }
    case ReportFieldType::Single:
        return FixedText(value.Number, 2);
    case ReportFieldType::Double:
        return FixedText(value.Number, 4);
    case ReportFieldType::LongBinary:
        return {};
    default:
        return value.Text;
    }
}

bool SameDisplayText(const ReportValue& a, const ReportValue& b)
{
    if (a.IsNull || b.IsNull) {
        if (a.IsNull && b.IsNull) return true;
    } else if (a.Type == b.Type) {
        if (ShowsItsText(a.Type)) return a.Text == b.Text;
        // A number's text is made from the number alone (a zero's sign too).
        if (a.Number == b.Number && std::signbit(a.Number) == std::signbit(b.Number)) return true;
    }
    // Nulls print as a word, and unequal numbers may print alike.
    return ValueDisplayText(a) == ValueDisplayText(b);
}

double CurrencyShownAmount(double number)
{
    // Below a trillion the cents divided by a hundred are the nearest
    // number to the two-decimal text, which is what reading it back gives.
    if (std::fabs(number) < 1e12) {
        const double cents = CurrencyCents(number);
        return number < 0 && cents != 0 ? -(cents / 100) : cents / 100;
    }
    return ParseAmount(ValueDisplayText(ReportValue::OfNumber(number, ReportFieldType::Currency)));
}

std::string LinkKeyPart::Literal() const
{
    return KeyLiteral(*this);
}

bool LinkKeyPart::IsMatchable() const
{
    if (Value.IsNull) return false;
    // Any value makes a quoted literal of a text field, as of any field that
    // is neither a number nor a Boolean: only those may find no literal.
    const ReportFieldType target = LinkedField.Type;
    if (!IsNumericField(target) && target != ReportFieldType::Boolean) return true;
    if (IsNumericField(Value.Type) || Value.Type == ReportFieldType::Boolean) return true;
    return !KeyLiteral(*this).empty();
}

bool LinkCriterion::IsMatchable() const
{
    for (const LinkKeyPart& p : Parts)
        if (!p.IsMatchable()) return false;
    return !Parts.empty();
}

std::string LinkCriterion::Text() const
{
    // Written in place: a print writes a criterion for every key it asks
    // the database for.
    std::string out;
    for (const LinkKeyPart& p : Parts) {
        if (!out.empty()) out += " AND ";
        out += '[';
        out += p.LinkedField.Name;
        out += "] = ";
        const ReportFieldType target = p.LinkedField.Type;
        if (!p.Value.IsNull && p.Value.Type == ReportFieldType::Text && !IsNumericField(target) &&
            target != ReportFieldType::Boolean)
            AppendQuoted(out, p.Value.Text);
        else
            out += KeyLiteral(p);
    }
    return out;
}

void ReportRowSource::ReadColumnValues(int column, int width,
                                       const std::function<bool(long place, const ReportValue* values)>& row)
{
    std::vector<ReportValue> values(static_cast<std::size_t>(width > 0 ? width : 0));
    long place = 0;
    for (MoveFirst(); !IsEOF(); MoveNext()) {
        for (std::size_t j = 0; j < values.size(); ++j)
            values[j] = Value(column + static_cast<int>(j));
        if (!row(place++, values.data())) return;
    }
}
