#pragma once
// Dates kept in Long columns: year * 416 + month * 32 + day (416 = 13 * 32),
// and date-times as that number * 1440 + minutes of the day. 0 means no date.
// Text forms always join the parts with '/', in the user's date order.

#include "forms/framework/core/FieldKind.h"

#include <string>

namespace DateOrder {
// The three orders a regional short date can have. The empty text means the
// order could not be detected; it is written and read as month/day/year.
inline constexpr const char* DMY = "dd/mm/yyyy";
inline constexpr const char* MDY = "mm/dd/yyyy";
inline constexpr const char* YMD = "yyyy/mm/dd";
} // namespace DateOrder

struct CalendarDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

struct LocalClock
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

long long EncodeDateCode(int year, int month, int day);
long long EncodeDateTimeCode(int year, int month, int day, int hour, int minute);
CalendarDate DecodeDateCode(long long code);

// formattedDate is 20 April 2001 as the user's regional short-date format writes it.
std::string DetectDateOrder(const std::string& formattedDate);

// Between the stored decimal text of a Date or DateTime value and its display text.
std::string DateCodeToText(const std::string& text, FieldKind kind, const std::string& dateOrder);
std::string DateTextToCode(const std::string& text, FieldKind kind, const std::string& dateOrder);

// Today's date in the date order with two-digit day and month, and the time
// as "hh:mm"; the clock is given so that the callers choose where it comes from.
std::string GetTodayText(const std::string& dateOrder, const LocalClock& now);
std::string GetNowTimeText(const LocalClock& now);
LocalClock CurrentLocalClock();
