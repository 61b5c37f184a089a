/*
 * Judges the text typed into a grid cell against its column. It first checks the column's storage
 * (type and size for time, date and lat-long fields), then the key, config and required rules,
 * then the length, number format and range by field type, the time and date shapes, and finally
 * the column's In and Between validation rules. The first check that fails returns a refused
 * verdict carrying its message, and a default verdict accepts the text. The helpers parse the rule
 * text, trim spaces and count characters.
 */
#include "forms/framework/core/CellValidation.h"

#include "app/core/ValueHelpers.h"

#include <cmath>
#include <cstdio>

namespace {

// Every "%s" in pattern is replaced by the same a, and any other character, including a lone '%',
// is copied. For example, "x%sy" with "A" gives "xAy".
std::string Format(const char* pattern, const std::string& a)
{
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += a;
            ++p;
        } else
            out += *p;
    }
    return out;
}

// Adds the entered and allowed character counts as two lines under head.
std::string LengthMessage(const char* head, int entered, int allowed)
{
    return std::string(head) + "\nCharacters entered = " + std::to_string(entered) +
           "\nMaximum allowed    = " + std::to_string(allowed);
}

// Currency is not counted as numeric here, so Between rules are never checked on currency columns.
bool IsNumericType(int type)
{
    return type == FieldType::Integer || type == FieldType::Long || type == FieldType::Single ||
           type == FieldType::Double;
}

// Hours in the first two characters, minutes in the last two.
bool IsGridTimeText(const std::string& text)
{
    // The text must be exactly five characters and contain a colon before IsValidTimeText judges
    // it. "09:30" can pass, but "9:30" is refused by its length.
    return text.size() == 5 && text.find(':') != std::string::npos && IsValidTimeText(text);
}

// Only valid and message are set; the verdict's other fields keep their defaults.
CellVerdict Refuse(std::string message)
{
    CellVerdict verdict;
    verdict.valid = false;
    verdict.message = std::move(message);
    return verdict;
}

} // namespace

// Only the space character is trimmed, not tabs or newlines. Text made only of spaces gives an
// empty string.
std::string TrimSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). A two-byte "é" therefore
// counts as 1, and lengths are compared in characters, not bytes.
int Utf8Length(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// At most one warning is set. For a Time column, a wrong type hides a size that is too small.
ColumnKindCheck CheckColumnKind(const GridColumn& column)
{
    ColumnKindCheck check;
    check.kind = FieldKindOf(column.name);
    const std::string upper = UpperAscii(column.name);
    switch (check.kind) {
    case FieldKind::Time:
        if (column.type != FieldType::Text)
            check.warning =
                Format("Field type incorrect for \"%s\". Must be \"Text \" !!\n Use menu commands to "
                       "correct.",
                       upper);
        else if (column.size < 5)
            check.warning =
                Format("Minimum Field size incorrect for \"%s\". Must be at\n least = 5!! Use menu "
                       "commands to correct.",
                       upper);
        break;
    case FieldKind::Date:
    case FieldKind::DateTime:
        if (column.type != FieldType::Long)
            check.warning =
                Format("Field type incorrect for \"%s\". Must be \"Long \" !!\n Use menu commands to "
                       "correct.",
                       upper);
        break;
    case FieldKind::LatLong:
        if (column.size < 12)
            check.warning =
                Format("Minimum Field size incorrect for \"%s\". Must be at\n least = 12!! Use menu "
                       "commands to correct.",
                       column.name);
        break;
    case FieldKind::None:
        break;
    }
    return check;
}

// A sign or space after a digit fails unless a point came in between. "-12" passes, while "12-"
// and "1 2" fail. Empty text passes, but ValidateCellText never sends it here.
bool IsNumberText(const std::string& text, bool allowPoint)
{
    bool afterDigit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            afterDigit = true;
            continue;
        }
        if (c == '+' || c == '-' || c == ' ') {
            if (afterDigit) return false;
            continue;
        }
        if (c == '.' && allowPoint) {
            afterDigit = false;
            continue;
        }
        return false;
    }
    return true;
}

bool IsInRule(const std::string& rule)
{
    // Matches only the prefixes "In" and "IN", so "in (...)" is not treated as a rule.
    return rule.rfind("In", 0) == 0 || rule.rfind("IN", 0) == 0;
}

// Takes the text between the first '(' and the next ')', or the end if there is none. Quotes
// become spaces, and the text is split on commas and trimmed. For example, In ("A","B") gives "A"
// and "B", and an empty middle item is kept as an empty string.
std::vector<std::string> InRuleItems(const std::string& rule)
{
    std::vector<std::string> items;
    const auto open = rule.find('(');
    if (open == std::string::npos) return items;
    const auto close = rule.find(')', open + 1);
    std::string inner =
        rule.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    for (char& c : inner)
        if (c == '"') c = ' ';
    size_t start = 0;
    while (true) {
        const auto comma = inner.find(',', start);
        std::string item =
            TrimSpaces(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        items.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // "In ()" has no items at all.
    if (items.size() == 1 && items[0].empty()) items.clear();
    return items;
}

bool IsBetweenRule(const std::string& rule)
{
    return rule.rfind("Between", 0) == 0 || rule.rfind("BETWEEN", 0) == 0;
}

// Skips the first seven characters, which are the length of "Between", and splits at the first
// "AND" in any case. " 1 And 10" gives "1" and "10"; with no AND, both bounds keep their defaults.
BetweenBounds BetweenRuleBounds(const std::string& rule)
{
    BetweenBounds bounds;
    const std::string rest = rule.size() > 7 ? rule.substr(7) : std::string();
    const std::string upper = UpperAscii(rest);
    const auto at = upper.find("AND");
    if (at == std::string::npos) return bounds;
    bounds.low = TrimSpaces(rest.substr(0, at));
    bounds.high = TrimSpaces(rest.substr(at + 3));
    return bounds;
}

CellVerdict ValidateCellText(const GridColumn& column, const std::string& cellText,
                             const CellContext& context)
{
    // Upper-casing comes before trimming, so every later comparison sees the form the cell will
    // hold.
    std::string text = context.upperCase ? UpperAscii(cellText) : cellText;
    text = TrimSpaces(text);
    const int n = Utf8Length(text);

    // A storage problem refuses every entry in the column, whatever the text, and is marked with
    // storageWarning.
    const ColumnKindCheck kindCheck = CheckColumnKind(column);
    if (!kindCheck.warning.empty()) {
        CellVerdict verdict = Refuse(kindCheck.warning);
        verdict.storageWarning = true;
        return verdict;
    }
    const FieldKind kind = kindCheck.kind;

    // An apostrophe is refused only in the first visible column, the key field.
    if (context.firstVisibleColumn && text.find('\'') != std::string::npos)
        return Refuse("ERROR IN DATA ENTERED !!\n\nApostrophes not allowed in a Key Field !!");

    // In the Config table, absolute column 1 holds column names, which may not contain spaces.
    if (column.sourceTable == "Config" && context.absoluteColumn == 1 && text.find(' ') != std::string::npos)
        return Refuse("Spaces not allowed in column names !!");

    // Empty text is accepted unless the column is required; no later check ever sees empty text.
    if (text.empty()) {
        if (column.required) return Refuse("This is a required field !!\nPlease fill this field..");
        return {};
    }

    // Time, date and lat-long kinds need exactly the length MaxTextLength gives. Other Text
    // columns need at most their size, and non-hyperlink Memo columns at most 64000 characters.
    if (kind != FieldKind::None) {
        const int exact = MaxTextLength(kind, int(column.size));
        if (n != exact) return Refuse(LengthMessage("Incorrect field length !!", n, exact));
    } else if (column.type == FieldType::Text) {
        if (n > column.size)
            return Refuse(LengthMessage("Max characters exceed field length !!", n, int(column.size)));
    } else if (column.type == FieldType::Memo && !column.IsHyperlink()) {
        if (n > 64000) return Refuse(LengthMessage("Max characters exceed field length !!", n, 64000));
    }

    // Long columns that hold a date skip the numeric range check, because their text is checked as
    // a date below.
    const bool dateCoded = kind == FieldKind::Date || kind == FieldKind::DateTime;
    switch (column.type) {
    case FieldType::Currency:
        if (!IsNumberText(text, true))
            return Refuse(
                "Not a valid currency format !!\nFormat: decimal number with or without decimal point.");
        break;
    case FieldType::Integer: {
        const double v = ParseAmount(text);
        // The shape of the text and the range of its parsed value are tested separately; either
        // one failing refuses the text.
        if (!IsNumberText(text, false) || v < -32768 || v > 32767)
            return Refuse("Not a Number or out of bounds !!\nValid range : -32768 to 32767");
        break;
    }
    case FieldType::Long:
        if (!dateCoded) {
            const double v = ParseAmount(text);
            if (!IsNumberText(text, false) || v < -2147483647.0 || v > 2147483647.0)
                return Refuse("Not a Number or out of bounds !!\nValid range : -2147483647 to 2147483647");
        }
        break;
    case FieldType::Single: {
        const double a = std::fabs(ParseAmount(text));
        // Zero is allowed, but any other magnitude must lie within the Single range, so 1e-40 is
        // refused.
        if (!IsNumberText(text, true) || (a != 0 && (a < 3.4e-38 || a > 3.4e38)))
            return Refuse("Not a Number or out of bounds !!\nValid range : +/- 3.4e +/- 38 (7 digits)");
        break;
    }
    case FieldType::Double: {
        const double a = std::fabs(ParseAmount(text));
        if (!IsNumberText(text, true) || (a != 0 && (a < 1.7e-308 || a > 1.7e308)))
            return Refuse("Not a Number or out of bounds !!\nValid range : +/- 1.7e +/- 308 (15 digits)");
        break;
    }
    default:
        break;
    }

    // A Time value must be five characters. For DateTime, the time part is whatever follows the
    // first comma, and no comma refuses it.
    if (kind == FieldKind::Time || kind == FieldKind::DateTime) {
        const auto comma = text.find(',');
        bool ok = true;
        if (kind == FieldKind::Time)
            ok = IsGridTimeText(text);
        else
            ok = comma != std::string::npos && IsGridTimeText(text.substr(comma + 1));
        if (!ok) {
            if (kind == FieldKind::Time)
                return Refuse(
                    Format("Time not in correct format or invalid !!\nIf Format not shown, check Regional "
                           "Settings format.\nFormat : %s",
                           TimeFormatHint()));
            return Refuse(
                Format("Time portion not in correct format or invalid !!\nIf Format not shown, check "
                       "Regional Settings format.\nFormat : %s",
                       DateTimeFormatHint(context.dateOrder)));
        }
    }

    // The date part of a DateTime is the text before the first comma and must be ten characters.
    // The time check runs first, so a bad time is reported before a bad date.
    if (kind == FieldKind::Date || kind == FieldKind::DateTime) {
        const auto comma = text.find(',');
        bool ok = true;
        std::string datePart = text;
        if (kind == FieldKind::DateTime) {
            ok = comma != std::string::npos;
            datePart = ok ? text.substr(0, comma) : std::string();
        }
        ok = ok && datePart.size() == 10 && IsValidDateText(datePart, context.dateOrder);
        if (!ok) {
            if (kind == FieldKind::Date)
                return Refuse(
                    Format("Date not in correct format or invalid !!\nIf Format not shown, check Regional "
                           "Settings format.\nFormat : %s",
                           DateFormatHint(context.dateOrder)));
            return Refuse(
                Format("Date portion not in correct format or invalid !!\nIf Format not shown, check "
                       "Regional Settings format.\nFormat : %s",
                       DateTimeFormatHint(context.dateOrder)));
        }
    }

    if (kind == FieldKind::LatLong && !IsValidLatLongText(text))
        return Refuse(
            Format("Latitude not in correct format or invalid !!\nFormat : %s", LatLongFormatHint()));

    // The In rule applies to Text and Boolean columns, but not to time or lat-long kinds. The
    // match is exact and case-sensitive against the trimmed, possibly upper-cased text.
    if (IsInRule(column.validationRule) &&
        (column.type == FieldType::Text || column.type == FieldType::Boolean) && kind != FieldKind::Time &&
        kind != FieldKind::LatLong) {
        bool found = false;
        for (const std::string& item : InRuleItems(column.validationRule))
            if (item == text) {
                found = true;
                break;
            }
        if (!found) return Refuse("Invalid Entry !!\nText not within the Validation Rule defaults.");
    }

    // Integer and Long values and bounds are compared as long, while Single and Double are
    // compared as double. Date-coded Long columns are skipped.
    if (IsNumericType(column.type) && !dateCoded && IsBetweenRule(column.validationRule)) {
        const BetweenBounds bounds = BetweenRuleBounds(column.validationRule);
        bool outside = false;
        if (column.type == FieldType::Integer || column.type == FieldType::Long) {
            const long v = ParseAmountL(text);
            outside = v < ParseAmountL(bounds.low) || v > ParseAmountL(bounds.high);
        } else {
            const double v = ParseAmount(text);
            outside = v < ParseAmount(bounds.low) || v > ParseAmount(bounds.high);
        }
        if (outside) return Refuse("Invalid Entry !!\nNumbr not within the Validation Rule range.");
    }
    return {};
}
