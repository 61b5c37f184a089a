#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include <string>

// A date and time as the platform kept it: days since 30 December 1899 with
// the time of day as the fraction.
class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    double m_dt = 0;
    DateTimeStatus m_status = valid;

    // The dates the program can show: 1 January 100 to 31 December 9999.
    static constexpr double MinDate = -657434.0;
    static constexpr double EndDate = 2958466.0; // 1 January 10000, not included
    static bool InRange(double oleDate) { return oleDate >= MinDate && oleDate < EndDate; }

    COleDateTime() = default;
    // A number outside the range (a file may hold any) is an invalid date.
    explicit COleDateTime(double oleDate) : m_dt(oleDate), m_status(InRange(oleDate) ? valid : invalid) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Sets the value and returns 0, or marks it invalid and returns 1, as the
    // platform did for an impossible date.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetDayOfWeek() const; // 1 = Sunday
    int GetDayOfYear() const;

    // strftime-style format ("%Y-%m-%d %H:%M"); the default gives
    // "yyyy-mm-dd hh:mm:ss", or the date alone when there is no time.
    std::string Format(const char* format = nullptr) const;
    // Reads "yyyy-mm-dd[ hh:mm[:ss]]" or "m/d/yyyy[ hh:mm[:ss]]"; false leaves the value invalid.
    bool ParseDateTime(const std::string& text);

    bool operator==(const COleDateTime& o) const { return m_dt == o.m_dt && m_status == o.m_status; }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
};
