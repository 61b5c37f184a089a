/*
 * Tells a column's kind from its field name, gives each kind's longest text and format hint, and
 * checks typed Time, Date, DateTime and LatLong text by fixed character positions. IsValidKindText
 * sends the text to the check for its kind, and the DateTime check splits at the comma and reuses
 * the date and time checks. LeadingDigits and Piece read numbers at given positions without
 * throwing on short text.
 */
#include "forms/framework/core/FieldKind.h"

#include "app/core/ValueHelpers.h"
#include "forms/framework/core/DateCode.h"

#include <cctype>

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

FieldKind FieldKindOf(const std::string& fieldName)
{
    const std::string upper = UpperAscii(fieldName);
    // The TIME and DATE tests ignore case. Example: "UpdateTime" holds both "TIME" and "DATE" (in
    // "upDATE"), so it is DateTime.
    const bool hasTime = upper.find("TIME") != std::string::npos;
    const bool hasDate = upper.find("DATE") != std::string::npos;
    if (hasTime && !hasDate) return FieldKind::Time;
    if (hasTime && hasDate) return FieldKind::DateTime;
    // Case-sensitive on purpose, and before the Date test: LatestDate is LatLong.
    if (fieldName.find("Lat") != std::string::npos || fieldName.find("Long") != std::string::npos)
        return FieldKind::LatLong;
    if (hasDate) return FieldKind::Date;
    return FieldKind::None;
}

bool HoldsDateCode(FieldKind kind, bool isLongColumn)
{
    return isLongColumn && (kind == FieldKind::Date || kind == FieldKind::DateTime);
}

int MaxTextLength(FieldKind kind, int fieldSize)
{
    // These lengths fit the shapes "hh:mm", "dd/mm/yyyy", "dd/mm/yyyy,hh:mm" and "dd:mm:ss.t D".
    switch (kind) {
    case FieldKind::Time:
        return 5;
    case FieldKind::DateTime:
        return 16;
    case FieldKind::LatLong:
        return 12;
    case FieldKind::Date:
        return 10;
    case FieldKind::None:
        break;
    }
    return fieldSize;
}

std::string DateFormatHint(const std::string& dateOrder)
{
    return dateOrder;
}
std::string TimeFormatHint()
{
    return "hh:mm";
}
std::string DateTimeFormatHint(const std::string& dateOrder)
{
    return dateOrder + ",hh:mm";
}
std::string LatLongFormatHint()
{
    return "deg:min:sec.tenths direction <dd:mm:ss.t [N;S;E;W]>";
}

namespace {

// The number at the start of a piece of text, read from its leading digits;
// no digit reads as 0.
int LeadingDigits(const std::string& text)
{
    int value = 0;
    for (char c : text) {
        // Reading stops at the first character that is not a digit; a sign is never read, so the
        // result is never negative.
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string Piece(const std::string& text, std::size_t pos, std::size_t count)
{
    return pos < text.size() ? text.substr(pos, count) : std::string();
}

} // namespace

bool IsValidTimeText(const std::string& text)
{
    if (text.empty()) return true;
    // Any colon is enough. The hours come from the first two characters and the minutes from the
    // last two. Example: "9:05" reads "9:" as 9 and "05" as 5, so it passes.
    if (text.find(':') == std::string::npos) return false;
    const int hours = LeadingDigits(Piece(text, 0, 2));
    const int minutes = LeadingDigits(text.size() >= 2 ? text.substr(text.size() - 2) : text);
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

bool IsValidDateText(const std::string& text, const std::string& dateOrder)
{
    if (text.empty()) return true;
    if (text.size() != 10) return false;
    int year = 0, month = 0, day = 0;
    // In both orders the numbers sit at indexes 0, 3 and 6; only which of the first two is the day
    // changes.
    if (dateOrder == DateOrder::DMY || dateOrder == DateOrder::MDY) {
        if (text[2] != '/' || text[5] != '/') return false;
        const int first = LeadingDigits(text.substr(0, 2));
        const int second = LeadingDigits(text.substr(3, 2));
        day = dateOrder == DateOrder::DMY ? first : second;
        month = dateOrder == DateOrder::DMY ? second : first;
        year = LeadingDigits(text.substr(6));
    } else if (dateOrder == DateOrder::YMD) {
        if (text[4] != '/' || text[7] != '/') return false;
        year = LeadingDigits(text.substr(0, 4));
        month = LeadingDigits(text.substr(5, 2));
        day = LeadingDigits(text.substr(8));
    } else {
        // No detected order: nothing can be read, so any 10 characters pass.
        return true;
    }
    // The all-zero form "00/00/0000" or "0000/00/00" passes.
    if (year == 0 && month == 0 && day == 0) return true;
    if (year < 1000 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    // Only February gets a tighter day limit, 29, in every year.
    return month != 2 || day <= 29;
}

bool IsValidDateTimeText(const std::string& text, const std::string& dateOrder)
{
    if (text.empty()) return true;
    const auto comma = text.find(',');
    if (comma == std::string::npos) return false;
    // Example: "20/04/2001,14:30" checks "20/04/2001" as a date, which must be exactly 10
    // characters, and "14:30" as a time.
    return IsValidDateText(text.substr(0, comma), dateOrder) && IsValidTimeText(text.substr(comma + 1));
}

bool IsValidLatLongText(const std::string& text)
{
    if (text.empty()) return true;
    // Example: "45:30:12.5 N" gives 45 degrees and 30 minutes, reads "12.5" with ParseAmount, and
    // has N as its direction, so it passes.
    if (text.size() != 12 || text[2] != ':' || text[5] != ':' || text[8] != '.' || text[10] != ' ')
        return false;
    const int degrees = LeadingDigits(text.substr(0, 2));
    const int minutes = LeadingDigits(text.substr(3, 2));
    const double seconds = ParseAmount(text.substr(6, 4));
    const char direction = text[11];
    return degrees >= 0 && degrees <= 89 && minutes >= 0 && minutes <= 59 && seconds >= 0 && seconds < 60 &&
           (direction == 'N' || direction == 'S' || direction == 'E' || direction == 'W');
}

bool IsValidKindText(FieldKind kind, const std::string& text, const std::string& dateOrder)
{
    switch (kind) {
    case FieldKind::Time:
        return IsValidTimeText(text);
    case FieldKind::DateTime:
        return IsValidDateTimeText(text, dateOrder);
    case FieldKind::LatLong:
        return IsValidLatLongText(text);
    case FieldKind::Date:
        return IsValidDateText(text, dateOrder);
    case FieldKind::None:
        break;
    }
    // Kind None accepts any text.
    return true;
}
