/*
 * Converts between the integer date codes kept in Long columns and their slash-joined display text
 * in the user's date order, and detects that order from a sample short date. EncodeDateCode and
 * DecodeDateCode do the arithmetic. DateCodeToText and DateTextToCode add the zero-form masks, the
 * minute-of-day split for DateTime and the reading of typed text by fixed positions. AtoL, Piece
 * and Last read numbers and cut text without throwing on short or odd input. Today's date and time
 * are built from a LocalClock the caller passes in, which CurrentLocalClock fills from the system
 * clock.
 */
#include "forms/framework/core/DateCode.h"

#include <cctype>
#include <cstdio>
#include <ctime>

long long EncodeDateCode(int year, int month, int day)
{
    // Example: 20 April 2001 gives 2001 * 416 + 4 * 32 + 20 = 832564. While month is at most 12
    // and day at most 31, month * 32 + day stays at or below 415, so the parts decode back
    // unchanged.
    return static_cast<long long>(year) * 416 + month * 32 + day;
}

long long EncodeDateTimeCode(int year, int month, int day, int hour, int minute)
{
    // Example: 2001-04-20 14:30 gives 832564 * 1440 + 870 = 1198893030, which is beyond int range,
    // hence long long.
    return EncodeDateCode(year, month, day) * 1440 + hour * 60 + minute;
}

CalendarDate DecodeDateCode(long long code)
{
    CalendarDate d;
    d.year = static_cast<int>(code / 416);
    d.month = static_cast<int>((code % 416) / 32);
    // Because 416 is a multiple of 32 and the month adds only multiples of 32, the remainder by 32
    // is the day itself: 832564 % 32 = 20.
    d.day = static_cast<int>(code % 32);
    return d;
}

std::string DetectDateOrder(const std::string& formattedDate)
{
    // Later matches replace earlier ones: 2001/04/20 also starts with "20".
    std::string order;
    // The sample is 20 April 2001: "20/04/2001" starts with "20", "04/20/2001" has it at index 3,
    // and "2001/04/20" ends with it but also starts with it, so the YMD test must come last.
    if (formattedDate.compare(0, 2, "20") == 0) order = DateOrder::DMY;
    if (formattedDate.size() >= 5 && formattedDate.compare(3, 2, "20") == 0) order = DateOrder::MDY;
    if (formattedDate.size() >= 2 && formattedDate.compare(formattedDate.size() - 2, 2, "20") == 0)
        order = DateOrder::YMD;
    return order;
}

namespace {

// atol's reading: leading blanks, an optional sign, then digits.
long long AtoL(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // Text with no digits after the blanks and sign reads as 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > 100000000000000000LL) break; // far beyond any code; stops the overflow
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::string Piece(const std::string& text, std::size_t pos, std::size_t count)
{
    // A start at or past the end gives empty text instead of letting substr throw.
    return pos < text.size() ? text.substr(pos, count) : std::string();
}

std::string Last(const std::string& text, std::size_t count)
{
    // Text shorter than count comes back whole.
    return text.size() >= count ? text.substr(text.size() - count) : text;
}

bool IsZeroForm(const std::string& text)
{
    // These are the stored "0" and the masks DateCodeToText produces, so a zero date goes to a
    // mask and comes back as "0".
    return text == "0" || text == "00/00/0000" || text == "0000/00/00" || text == "0000/00/00,00:00" ||
           text == "00/00/0000,00:00";
}

std::string TwoDigits(long long value)
{
    char buf[32];
    // Pads to at least two digits; larger values keep all their digits.
    std::snprintf(buf, sizeof buf, "%02lld", value);
    return buf;
}

std::string JoinDate(const std::string& dateOrder, const std::string& year, const std::string& month,
                     const std::string& day)
{
    if (dateOrder == DateOrder::DMY) return day + "/" + month + "/" + year;
    if (dateOrder == DateOrder::YMD) return year + "/" + month + "/" + day;
    // MDY and the empty, undetected order both take this form.
    return month + "/" + day + "/" + year;
}

} // namespace

std::string DateCodeToText(const std::string& text, FieldKind kind, const std::string& dateOrder)
{
    if (text.empty() || text == "NULL") return text;
    if (IsZeroForm(text)) {
        // DMY and MDY share one mask shape; only YMD puts the year first.
        std::string mask = dateOrder == DateOrder::YMD ? "0000/00/00" : "00/00/0000";
        if (kind == FieldKind::DateTime) mask += ",00:00";
        return mask;
    }
    const long long n = AtoL(text);
    long long date = n;
    std::string hours = "00", minutes = "00";
    if (kind == FieldKind::DateTime) {
        // Example: 1198893030 % 1440 = 870, which is 14:30, and 1198893030 / 1440 = 832564. A
        // remainder of 0 leaves "00:00".
        const long long ofDay = n % 1440;
        date = n / 1440;
        if (ofDay != 0) {
            hours = TwoDigits(ofDay / 60);
            minutes = TwoDigits(ofDay % 60);
        }
    }
    // Text that reads as 0 without being a zero form, or a DateTime code below 1440, gives empty
    // text rather than a mask.
    if (date == 0) return std::string();
    const CalendarDate d = DecodeDateCode(date);
    // The year is written without padding, unlike GetTodayText, which pads it to four digits.
    std::string result = JoinDate(dateOrder, std::to_string(d.year), TwoDigits(d.month), TwoDigits(d.day));
    if (kind == FieldKind::DateTime) result += "," + hours + ":" + minutes;
    return result;
}

std::string DateTextToCode(const std::string& text, FieldKind kind, const std::string& dateOrder)
{
    if (text.empty()) return text;
    if (IsZeroForm(text)) return "0";
    std::string dateText = text;
    long long ofDay = 0;
    if (kind == FieldKind::DateTime) {
        // The hours are read from characters 11 and 12 and the minutes from the last two. Example:
        // "20/04/2001,14:30" gives 14 * 60 + 30 = 870. Without a comma the date text is empty, so
        // every date part reads 0.
        ofDay = AtoL(Piece(text, 11, 2)) * 60 + AtoL(Last(text, 2));
        const auto comma = text.find(',');
        dateText = comma == std::string::npos ? std::string() : text.substr(0, comma);
    }
    long long year = 0, month = 0, day = 0;
    if (dateOrder == DateOrder::DMY) {
        day = AtoL(Piece(dateText, 0, 2));
        month = AtoL(Piece(dateText, 3, 2));
        // The year is taken from the last four characters, so it does not depend on the width of
        // the day and month.
        year = AtoL(Last(dateText, 4));
    } else if (dateOrder == DateOrder::YMD) {
        year = AtoL(Piece(dateText, 0, 4));
        month = AtoL(Piece(dateText, 5, 2));
        day = AtoL(Last(dateText, 2));
    } else {
        month = AtoL(Piece(dateText, 0, 2));
        day = AtoL(Piece(dateText, 3, 2));
        year = AtoL(Last(dateText, 4));
    }
    // This is the same formula as EncodeDateCode, worked in long long on the values read. Example:
    // "04/20/2001" in MDY gives 832564.
    long long code = year * 416 + month * 32 + day;
    if (kind == FieldKind::DateTime) code = code * 1440 + ofDay;
    return std::to_string(code);
}

std::string GetTodayText(const std::string& dateOrder, const LocalClock& now)
{
    char year[16];
    std::snprintf(year, sizeof year, "%04d", now.year);
    return JoinDate(dateOrder, year, TwoDigits(now.month), TwoDigits(now.day));
}

std::string GetNowTimeText(const LocalClock& now)
{
    return TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
}

LocalClock CurrentLocalClock()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return LocalClock{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}
