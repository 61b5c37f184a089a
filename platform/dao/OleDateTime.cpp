/*
 * Turns calendar dates and times into the OLE double (whole days from 1899-12-30, with the time of
 * day as the fraction) and back, and formats and parses them. Every conversion goes through a day
 * count from 1970-01-01 (DaysFromCivil, CivilFromDays), shifted by kOleEpoch. Each getter splits
 * m_dt again through Split, so no derived fields are kept. SetDateTime validates its input and
 * sets m_status, and ParseDateTime reads text into the same call.
 */
#include "platform/dao/OleDateTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // Years start in March, so January and February count in the year before and a leap day falls
    // last. For example, 2000-01-15 is computed as 1999.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from March 1. For example, March 1 gives (153*0+2)/5+0 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080 = 719468,
    // so the result is 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    // The offset makes integer division round down for negative day counts, so dates before the
    // era start land in the right era.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the era's leap days so that dividing by 365 gives the year within the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

constexpr long kOleEpoch = -25569; // 1899-12-30 in days from 1970-01-01

bool ValidDate(int year, int month, int day)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    int max = days[month - 1];
    // Gregorian leap years: every fourth year, except centuries not divisible by 400.
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) max = 29;
    return day <= max;
}

// Whole days and seconds of the day; an OLE date before the epoch keeps its
// time as a positive fraction after the minus sign.
void Split(double dt, long& days, long& seconds)
{
    if (!COleDateTime::InRange(dt)) dt = 0; // an invalid date: never converted to a day count
    double whole = std::trunc(dt);
    double frac = std::fabs(dt - whole);
    days = static_cast<long>(whole);
    // Rounds to the nearest second, so a fraction within half a second of midnight becomes 86400
    // and is carried below.
    seconds = static_cast<long>(std::llround(frac * 86400.0));
    // For example, 2.9999999 gives 86400 seconds, which becomes day 3 at 0 seconds. For negative
    // dates the carry moves away from zero.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += dt < 0 ? -1 : 1;
    }
}

// Year, month and day of an OLE date.
void CivilOf(double dt, int& y, int& m, int& d)
{
    long days, seconds;
    Split(dt, days, seconds);
    CivilFromDays(days + kOleEpoch, y, m, d);
}

} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        m_status = invalid;
        m_dt = 0;
        return 1;
    }
    long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kOleEpoch;
    double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the time is subtracted so that it stays a positive fraction after the sign.
    // For example, 1899-12-29 12:00 gives days = -1 and m_dt = -1.5.
    m_dt = days >= 0 ? days + frac : days - frac;
    m_status = valid;
    return 0;
}

int COleDateTime::GetYear() const
{
    int y, m, d;
    CivilOf(m_dt, y, m, d);
    return y;
}

int COleDateTime::GetMonth() const
{
    int y, m, d;
    CivilOf(m_dt, y, m, d);
    return m;
}

int COleDateTime::GetDay() const
{
    int y, m, d;
    CivilOf(m_dt, y, m, d);
    return d;
}

int COleDateTime::GetHour() const
{
    long days, secs;
    Split(m_dt, days, secs);
    return static_cast<int>(secs / 3600);
}

int COleDateTime::GetMinute() const
{
    long days, secs;
    Split(m_dt, days, secs);
    return static_cast<int>(secs / 60 % 60);
}

int COleDateTime::GetDayOfWeek() const
{
    long days, secs;
    Split(m_dt, days, secs);
    // 30 Dec 1899 was a Saturday (7).
    long w = (days + 6) % 7;
    // C++ % keeps the sign, so days = -1 gives w = -1 % 7 = -1, then 6, which is Friday.
    if (w < 0) w += 7;
    return static_cast<int>(w + 1);
}

int COleDateTime::GetDayOfYear() const
{
    long days, secs;
    Split(m_dt, days, secs);
    int y, m, d;
    CivilFromDays(days + kOleEpoch, y, m, d);
    return static_cast<int>(days + kOleEpoch - DaysFromCivil(y, 1, 1) + 1);
}

std::string COleDateTime::Format(const char* format) const
{
    if (m_status == null) return "";
    if (m_status == invalid) return "Invalid DateTime";
    long days, secs;
    Split(m_dt, days, secs);
    std::tm tm{};
    int y, m, d;
    CivilFromDays(days + kOleEpoch, y, m, d);
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = static_cast<int>(secs / 3600);
    tm.tm_min = static_cast<int>(secs / 60 % 60);
    tm.tm_sec = static_cast<int>(secs % 60);
    // GetDayOfWeek runs 1 (Sunday) to 7, while tm_wday runs 0 to 6.
    tm.tm_wday = GetDayOfWeek() - 1;
    tm.tm_yday = GetDayOfYear() - 1;
    // With no format given, the time is left out when it is exactly midnight.
    const char* f = format ? format : (secs ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d");
    char buf[256];
    // strftime returns 0 when the result does not fit, so an over-long output comes back empty.
    std::size_t n = std::strftime(buf, sizeof buf, f, &tm);
    return std::string(buf, n);
}

bool COleDateTime::ParseDateTime(const std::string& text)
{
    int a = 0, b = 0, c = 0, h = 0, mi = 0, s = 0;
    char sep1 = 0, sep2 = 0;
    int consumed = 0;
    m_status = invalid;
    // Three numbers joined by the same separator. %c accepts any character, so the separator is
    // checked below.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &a, &sep1, &b, &sep2, &c, &consumed) < 5 || sep1 != sep2)
        return false;
    std::string rest = text.substr(static_cast<std::size_t>(consumed));
    std::size_t p = rest.find_first_not_of(" T");
    rest = p == std::string::npos ? "" : rest.substr(p);
    if (!rest.empty()) {
        int n = 0;
        // %n appears twice so that n marks the end of either H:M or H:M:S. The text must be used
        // up entirely, or the parse fails.
        int got = std::sscanf(rest.c_str(), "%d:%d%n:%d%n", &h, &mi, &n, &s, &n);
        if (got < 2 || static_cast<std::size_t>(n) != rest.size()) return false;
    }
    int year, month, day;
    if (sep1 == '-') {
        year = a, month = b, day = c;
    } else if (sep1 == '/') {
        month = a, day = b, year = c; // the engine's literal order
    } else {
        return false;
    }
    return SetDateTime(year, month, day, h, mi, s) == 0;
}
