/*
 * Checks one field's search criterion before a query is built, and converts date criteria between
 * display text and stored codes. ValidateCriterion runs its checks in a fixed order and returns
 * the first failure as a message, or nothing. It tests NUL characters, '~' range marks and
 * lengths, then Like pattern syntax and length, then number format and bounds by database type,
 * and last the time, date and lat/long formats of the kind FieldKindOf gives the field name. A
 * criterion is one value, or a start and an end split at the first '~'. ConvertCriterion only
 * changes Long fields of the Date and DateTime kinds.
 */
#include "forms/framework/core/SearchCriteria.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/core/CellValidation.h"
#include "forms/framework/core/ColumnCriteria.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/FieldKind.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Each "%s" becomes the name, and any other '%' is copied as it is. Because the name is pasted in
// rather than used as a pattern, a '%' inside it is never read as a directive.
std::string Format(const char* pattern, const std::string& name)
{
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += name;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

UserMessage Warn(const std::string& text, const char* caption)
{
    return UserMessage{text, caption, UserMessage::Icon::Warning};
}

UserMessage Plain(const std::string& text)
{
    return UserMessage{text, "", UserMessage::Icon::None};
}

// Only these exact texts stand for a zero date. The test is made on the whole criterion, so a
// range such as "0~0" is not one.
bool IsZeroForm(const std::string& s)
{
    return s == "0" || s == "00/00/0000" || s == "0000/00/00" || s == "0000/00/00,00:00" ||
           s == "00/00/0000,00:00";
}

std::string TrimEnd(const std::string& s)
{
    const auto last = s.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

std::string TrimStart(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

bool InIntRange(const std::string& part, double low, double high)
{
    // Both bounds are inclusive.
    const double v = ParseAmount(part);
    return v >= low && v <= high;
}

bool InFloatRange(const std::string& part, double smallest, double largest)
{
    // Only the magnitude is tested. Zero always passes; any other value must lie between smallest
    // and largest, whatever its sign.
    const double v = std::fabs(ParseAmount(part));
    return v == 0 || (v >= smallest && v <= largest);
}

// One code point of UTF-8 text at i, which moves past it.
char32_t NextCodePoint(const std::string& text, std::size_t& i)
{
    // The lead byte gives the count of continuation bytes and the mask for its payload bits, and
    // reading stops at the end of the text. Example: C3 A9 has one more byte, so 0xC3 & 0x1F = 3,
    // and (3 << 6) | 0x29 = 0xE9.
    const auto lead = static_cast<unsigned char>(text[i++]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more ? lead & (0x3F >> more) : lead;
    for (int k = 0; k < more && i < text.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return c;
}

// Where the Like pattern of a text criterion breaks: a '[' whose set is
// never closed, or a range written backwards. Bracketing a character is how
// the pattern takes it as it stands ([[], [*], [?], [#]).
bool IsLikePatternText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Only '[' opens a set. Any other character outside a set, ']' included, passes.
        if (NextCodePoint(text, i) != '[') continue;
        // A '!' right after '[' negates the set and is not one of its members.
        if (i < text.size() && text[i] == '!') ++i;
        for (;;) {
            if (i >= text.size()) return false;
            const char32_t low = NextCodePoint(text, i);
            // The first ']' closes the set, even right after '[' or "[!", so "[]" passes.
            if (low == ']') break;
            // A '-' right before ']' is taken literally. Otherwise the two ends are compared as
            // code points, so "[a-z]" passes and "[z-a]" fails.
            if (i + 1 < text.size() && text[i] == '-' && text[i + 1] != ']') {
                ++i;
                if (NextCodePoint(text, i) < low) return false;
            }
        }
    }
    return true;
}

} // namespace

bool IsSearchNumberText(const std::string& part, bool pointAllowed)
{
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char ch = part[i];
        const bool digit = std::isdigit(static_cast<unsigned char>(ch)) != 0;
        // The allowed characters are the digits, space, '+', '-' and '~', plus '.' when a point is
        // allowed. No exponent letter is allowed.
        if (!digit && ch != ' ' && ch != '+' && ch != '-' && ch != '~' && !(pointAllowed && ch == '.'))
            return false;
        // A space or sign right after a digit is refused unless a '~' comes later. Example: "- 5"
        // passes, while "5-" and "12 34" fail.
        if ((ch == ' ' || ch == '+' || ch == '-') && i > 0 &&
            std::isdigit(static_cast<unsigned char>(part[i - 1])) &&
            part.find('~', i + 1) == std::string::npos)
            return false;
    }
    return true;
}

std::optional<UserMessage> ValidateCriterion(const std::string& criterion, const std::string& name, int size,
                                             int daoType, const std::string& dateOrder)
{
    // An empty criterion is never checked.
    if (criterion.empty()) return std::nullopt;
    const FieldKind kind = FieldKindOf(name);
    const int maxLength = MaxTextLength(kind, size);
    // Typed or pasted, a NUL ends the text for the database engine: nothing
    // after it would be searched for.
    if (criterion.find('\0') != std::string::npos)
        return Warn(Format("Field \"%s\" holds a character that cannot be searched for !!", name), "ERROR");

    int tildes = 0;
    for (char ch : criterion)
        tildes += ch == '~';
    // Only Text fields that are not of the Time kind reject every '~'. Memo fields are not tested
    // here.
    if (daoType == FieldType::Text && kind != FieldKind::Time && tildes > 0)
        return Warn(Format("Range character not used in field \"%s\" since\npure text field !!", name),
                    "WARNING");
    const bool numeric = daoType == FieldType::Integer || daoType == FieldType::Long ||
                         daoType == FieldType::Single || daoType == FieldType::Double;
    // Long fields of the Date kinds are numeric too, so they also take only one '~'.
    if ((numeric || kind == FieldKind::Time) && tildes > 1)
        return Warn(
            Format("Only x1 Range character allowed in field \"%s\".\nNote: Only true for numeric, date, ot "
                   "time fields !!",
                   name),
            "WARNING");

    const auto tilde = criterion.find('~');
    const bool range = tilde != std::string::npos;
    // Example: "10 ~ 20" gives "10" and "20". "~20" gives an empty start, which is an open range.
    const std::string start = TrimSpaces(range ? criterion.substr(0, tilde) : criterion);
    const std::string end = range ? TrimSpaces(criterion.substr(tilde + 1)) : std::string();

    // The length check covers Text fields, and any field whose name gives a kind, whatever its
    // type.
    if (daoType == FieldType::Text || kind != FieldKind::None) {
        const int startLength = static_cast<int>(start.size());
        const int endLength = static_cast<int>(end.size());
        // An empty part never fails the length check.
        if ((!start.empty() && startLength > maxLength) || (!end.empty() && endLength > maxLength)) {
            char text[512];
            if (!range)
                std::snprintf(text, sizeof text,
                              "Max characters in field \"%s\" exceed field length !!\nCharacters entered = "
                              "%d\nMaximum allowed   = %d",
                              name.c_str(), startLength, maxLength);
            else
                std::snprintf(text, sizeof text,
                              "Max characters in field \"%s\" exceed field length !!\nStartRange characters "
                              "entered = %d\nEndRange characters entered  = %d\nMaximum allowed    = %d",
                              name.c_str(), startLength, endLength, maxLength);
            return Warn(text, "ERROR");
        }
    }

    // A text criterion without a range is a Like pattern (the view appends
    // its '*').
    if ((daoType == FieldType::Text || daoType == FieldType::Memo) && !range && !IsLikePatternText(start))
        return Warn(Format("Unmatched \"[\" in field \"%s\" !!\nTo search for one of the characters [ * ? #\n"
                           "enclose it in brackets: [[] [*] [?] [#]",
                           name),
                    "ERROR");

    // The database engine refuses a Like pattern longer than this; a memo
    // column, unlimited in length, could be given one. Its wildcard
    // characters are written with an escape each.
    if ((daoType == FieldType::Text || daoType == FieldType::Memo) && !range) {
        // Example: "50%_a" is 5 characters, plus 1 for '*', plus 2 escapes, which makes 8. The
        // message leaves out the '*' in both of its numbers.
        int patternLength = static_cast<int>(start.size()) + 1; // the view's '*'
        for (char ch : start)
            patternLength += ch == '%' || ch == '_' || ch == '\\';
        if (patternLength > LikePatternLimit) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "Max characters in field \"%s\" exceed search length !!\nCharacters entered = "
                          "%d\nMaximum allowed   = %d",
                          name.c_str(), patternLength - 1, LikePatternLimit - 1);
            return Warn(text, "ERROR");
        }
    }

    // The result is true when a non-empty part has a character outside the allowed set or fails
    // inRange. Empty parts are skipped, so an open-ended range passes.
    auto numbersFail = [&](bool point, auto inRange) {
        for (const std::string* part : {&start, &end}) {
            if (!part->empty() && (!IsSearchNumberText(*part, point) || !inRange(*part))) return true;
        }
        return false;
    };
    // Currency gets only the character test, with no bounds.
    auto anyValue = [](const std::string&) { return true; };

    if (daoType == FieldType::Currency && numbersFail(true, anyValue))
        return Warn(
            Format(range
                       ? "One of \"%s\" range vals is not in Currency Format !!\nValid Format : Any decimal "
                         "number with or without a decimal point."
                       : "\"%s\" val is not in Currency Format !!\n Valid Format : Any decimal number "
                         "with\n or without a decimal point.",
                   name),
            "ERROR");
    // Example: "40000" is out of Integer bounds, while "-32768" passes.
    if (daoType == FieldType::Integer &&
        numbersFail(false, [](const std::string& p) { return InIntRange(p, -32768, 32767); }))
        return Warn(
            Format(range ? "One of \"%s\" range vals is not a Number or out of bounds !!\n Valid range : "
                           "-32768 to 32767"
                         : "\"%s\" val is not a Number or out of bounds !!\n Valid range : -32768 to 32767",
                   name),
            "ERROR");
    // Long fields of the Date kinds skip the number test here and are checked as dates below.
    if (daoType == FieldType::Long && kind != FieldKind::Date && kind != FieldKind::DateTime &&
        numbersFail(false, [](const std::string& p) { return InIntRange(p, -2147483647.0, 2147483647.0); }))
        return Warn(
            Format(range ? "One of \"%s\" range vals is not a Number or out of bounds !!\nValid range : "
                           "-2147483647 to 2147483647"
                         : "\"%s\" val is not a Number or out of bounds !!\n Valid range : -2147483647 to "
                           "2147483647",
                   name),
            "ERROR");
    // Example: "-0.5" passes, since its magnitude 0.5 lies within the bounds.
    if (daoType == FieldType::Single &&
        numbersFail(true, [](const std::string& p) { return InFloatRange(p, 3.4e-38, 3.4e38); }))
        return Warn(
            Format(range
                       ? "One of \"%s\" vals are not a Number or out of bounds !!\n Valid range : +/- 3.4e "
                         "+/- 38 (7 digits)"
                       : "\"%s\" val is not a Number or out of bounds !!\n Valid range : +/- 3.4e +/- 38 (7 "
                         "digits)",
                   name),
            "ERROR");
    if (daoType == FieldType::Double &&
        numbersFail(true, [](const std::string& p) { return InFloatRange(p, 1.7e-308, 1.7e308); }))
        return Warn(
            Format(range ? "One of \"%s\" vals are not a Number or out of bounds !!\n Valid range : +/- 1.7e "
                           "+/- 308 (15 digits)"
                         : "\"%s\" val is not a Number or out of bounds !!\n Valid range : +/- 1.7e +/- 308 "
                           "(15 digits)",
                   name),
            "ERROR");

    // Times are checked before dates, and the end before the start. For DateTime the time follows
    // the first comma, and a part without a comma fails. Example: "01/02/2020,10:30" checks
    // "10:30".
    if (kind == FieldKind::Time || kind == FieldKind::DateTime) {
        for (const std::string* part : {&end, &start}) {
            if (part->empty()) continue;
            bool valid;
            if (kind == FieldKind::DateTime) {
                const auto comma = part->find(',');
                valid = comma != std::string::npos && IsValidTimeText(part->substr(comma + 1));
            } else {
                valid = IsValidTimeText(*part);
            }
            if (!valid) {
                if (kind == FieldKind::DateTime)
                    return Plain(
                        Format("Time portion of field \"%s\" incorrect format or invalid !!\nIf Format not "
                               "shown, check Regional Settings format.\nFormat : ",
                               name) +
                        DateTimeFormatHint(dateOrder));
                return Plain(
                    Format("Time of field \"%s\" incorrect format or invalid !!\nIf Format not shown, check "
                           "Regional Settings format.\n!!\nFormat : ",
                           name) +
                    TimeFormatHint());
            }
        }
    }
    // For DateTime the date is the text before the first comma.
    if (kind == FieldKind::Date || kind == FieldKind::DateTime) {
        for (const std::string* part : {&end, &start}) {
            if (part->empty()) continue;
            bool valid;
            if (kind == FieldKind::DateTime) {
                const auto comma = part->find(',');
                valid = comma != std::string::npos && IsValidDateText(part->substr(0, comma), dateOrder);
            } else {
                valid = IsValidDateText(*part, dateOrder);
            }
            if (!valid) {
                if (kind == FieldKind::DateTime)
                    return Plain(
                        Format("Date portion of field \"%s\" incorrect format or invalid !!\nIf Format not "
                               "shown, check Regional Settings format.\nFormat : ",
                               name) +
                        DateTimeFormatHint(dateOrder));
                return Plain(
                    Format("Date of field \"%s\" incorrect format or invalid !!\nIf Format not shown, check "
                           "Regional Settings format.\nFormat : ",
                           name) +
                    DateFormatHint(dateOrder));
            }
        }
    }
    // Only the start is checked. It must be exactly 12 characters long and pass
    // IsValidLatLongText.
    if (kind == FieldKind::LatLong && (start.size() != 12 || !IsValidLatLongText(start)))
        return Plain(Format("Latitude of field \"%s\" not in correct format or invalid !!\nFormat : ", name) +
                     LatLongFormatHint());
    return std::nullopt;
}

std::string ConvertCriterion(const std::string& criterion, const std::string& name, int daoType,
                             bool toDisplay, const std::string& dateOrder)
{
    const FieldKind kind = FieldKindOf(name);
    // Every other field, Long or not, gets its criterion back unchanged.
    if (daoType != FieldType::Long || (kind != FieldKind::Date && kind != FieldKind::DateTime))
        return criterion;
    if (criterion.empty()) return criterion;
    // A zero form becomes the display text of code 0, or "0" for storage, and it is never split as
    // a range.
    if (IsZeroForm(criterion)) return toDisplay ? DateCodeToText("0", kind, dateOrder) : std::string("0");

    const auto tilde = criterion.find('~');
    const bool range = tilde != std::string::npos;
    // Only the spaces next to '~' are trimmed here.
    std::string start = TrimEnd(range ? criterion.substr(0, tilde) : criterion);
    std::string end = range ? TrimStart(criterion.substr(tilde + 1)) : std::string();

    auto convert = [&](std::string& part) {
        if (part.empty()) return;
        if (toDisplay) {
            // atoll reads the leading number. A text that does not start with a number, or a code
            // of 0, gives an empty part.
            const long long n = std::atoll(part.c_str());
            part = n == 0 ? std::string() : DateCodeToText(std::to_string(n), kind, dateOrder);
            return;
        }
        const long long code = std::atoll(DateTextToCode(part, kind, dateOrder).c_str());
        // A DateTime code is divided by 1440, the minutes in a day, to find its day. Example: a
        // code of 1439 falls on day 0 and empties the part, while 1440 is kept as "1440".
        const long long date = kind == FieldKind::DateTime ? code / 1440 : code;
        part = date == 0 ? std::string() : std::to_string(code);
    };
    convert(end);
    convert(start);
    // The '~' stays even when one side is empty. Example: "5~" keeps its open end.
    return range ? start + "~" + end : start;
}
