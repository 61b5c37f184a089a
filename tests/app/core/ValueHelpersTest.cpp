/*
 * Tests the value helpers in several groups. Date codes are encoded, decoded and converted to and
 * from text in DMY, MDY or YMD order, or with no order. Field kinds are told from column names,
 * and text is validated per kind. Money is formatted and parsed, with FormattedAmount kept bit for
 * bit equal to FormatAmount's text read back. Database variants are turned into display text and
 * key literals. CommaDecimalLocale sets a C locale with a comma decimal so the money texts can be
 * shown not to follow it.
 */
#include "app/core/ValueHelpers.h"
#include "forms/framework/core/DateCode.h"
#include "forms/framework/core/FieldKind.h"
#include "support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <optional>
#include <vector>

// The codes are fixed stored numbers: encoding must give exactly these, and decoding must give
// back year, month and day.
TEST(DateCode, EncodesAndDecodesTheStoredNumbers)
{
    EXPECT_EQ(EncodeDateCode(2001, 4, 20), 832564);
    EXPECT_EQ(EncodeDateTimeCode(2001, 4, 20, 14, 35), 1198893035);
    EXPECT_EQ(EncodeDateTimeCode(2099, 12, 31, 23, 59), 1257983999);
    const CalendarDate d = DecodeDateCode(832564);
    EXPECT_EQ(d.year, 2001);
    EXPECT_EQ(d.month, 4);
    EXPECT_EQ(d.day, 20);
}

// The order is read from a sample formatted date. A leading four-digit year means YMD, a first
// part over 12 means DMY, and a second part over 12 means MDY. Dots count as separators and
// two-digit years are accepted. A one-digit part or empty text gives no order.
TEST(DateCode, DetectsTheOrderFromTheFormattedDate)
{
    struct Case
    {
        const char* formatted;
        const char* order;
    } cases[] = {
        {"20/04/2001", DateOrder::DMY}, {"20.04.2001", DateOrder::DMY},
        {"04/20/2001", DateOrder::MDY}, {"2001/04/20", DateOrder::YMD},
        {"2001-04-20", DateOrder::YMD}, {"4/20/2001", ""},
        {"20.04.01", DateOrder::DMY},   {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectDateOrder(c.formatted), c.order) << c.formatted;
}

// An empty order prints like MDY. Code "0" prints as an all-zero date in the order's layout, with
// ",00:00" added for DateTime. Texts that are not codes, such as "00/00/0000", "" or "NULL", pass
// through unchanged.
TEST(DateCode, CodeToTextInEachOrder)
{
    struct Case
    {
        const char* text;
        FieldKind kind;
        const char* order;
        const char* expected;
    } cases[] = {
        {"832564", FieldKind::Date, DateOrder::DMY, "20/04/2001"},
        {"832564", FieldKind::Date, DateOrder::MDY, "04/20/2001"},
        {"832564", FieldKind::Date, DateOrder::YMD, "2001/04/20"},
        {"832564", FieldKind::Date, "", "04/20/2001"},
        {"1198893035", FieldKind::DateTime, DateOrder::DMY, "20/04/2001,14:35"},
        {"1198892160", FieldKind::DateTime, DateOrder::DMY, "20/04/2001,00:00"},
        {"0", FieldKind::Date, DateOrder::YMD, "0000/00/00"},
        {"0", FieldKind::Date, DateOrder::DMY, "00/00/0000"},
        {"0", FieldKind::Date, DateOrder::MDY, "00/00/0000"},
        {"0", FieldKind::Date, "", "00/00/0000"},
        {"0", FieldKind::DateTime, DateOrder::YMD, "0000/00/00,00:00"},
        {"00/00/0000", FieldKind::Date, DateOrder::DMY, "00/00/0000"},
        {"", FieldKind::Date, DateOrder::DMY, ""},
        {"NULL", FieldKind::Date, DateOrder::DMY, "NULL"},
        {"35", FieldKind::DateTime, DateOrder::DMY, ""}, // no date: the time goes too
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateCodeToText(c.text, c.kind, c.order), c.expected) << c.text << " " << c.order;
}

// The reverse conversion also reads an empty order as MDY, and all-zero date texts give code "0";
// empty text stays empty.
TEST(DateCode, TextToCodeInEachOrder)
{
    struct Case
    {
        const char* text;
        FieldKind kind;
        const char* order;
        const char* expected;
    } cases[] = {
        {"04/20/2001", FieldKind::Date, DateOrder::MDY, "832564"},
        {"20/04/2001", FieldKind::Date, DateOrder::DMY, "832564"},
        {"2001/04/20", FieldKind::Date, DateOrder::YMD, "832564"},
        {"04/20/2001", FieldKind::Date, "", "832564"},
        {"20/04/2001,14:35", FieldKind::DateTime, DateOrder::DMY, "1198893035"},
        {"2001/04/20,14:35", FieldKind::DateTime, DateOrder::YMD, "1198893035"},
        {"00/00/0000", FieldKind::Date, DateOrder::DMY, "0"},
        {"0000/00/00,00:00", FieldKind::DateTime, DateOrder::YMD, "0"},
        {"", FieldKind::Date, DateOrder::DMY, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTextToCode(c.text, c.kind, c.order), c.expected) << c.text << " " << c.order;
}

// Valid texts from year 1000 to 2099 survive text → code → text unchanged; "02/29/1000" passes
// because validation does no leap-year check.
TEST(DateCode, ValidTextsRoundTripInTheirOrder)
{
    struct Case
    {
        const char* text;
        FieldKind kind;
        const char* order;
    } cases[] = {
        {"31/12/2099", FieldKind::Date, DateOrder::DMY},
        {"02/29/1000", FieldKind::Date, DateOrder::MDY},
        {"1999/01/01", FieldKind::Date, DateOrder::YMD},
        {"31/12/2099,23:59", FieldKind::DateTime, DateOrder::DMY},
        {"2024/03/28,00:00", FieldKind::DateTime, DateOrder::YMD},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(IsValidKindText(c.kind, c.text, c.order)) << c.text;
        EXPECT_EQ(DateCodeToText(DateTextToCode(c.text, c.kind, c.order), c.kind, c.order), c.text);
    }
}

// LocalClock fixes the time so the texts can be predicted. An empty order prints like MDY, and the
// time is hh:mm with leading zeros.
TEST(DateCode, TodayAndTimeTextFollowTheOrder)
{
    const LocalClock clock{2001, 4, 20, 9, 5};
    EXPECT_EQ(GetTodayText(DateOrder::DMY, clock), "20/04/2001");
    EXPECT_EQ(GetTodayText(DateOrder::YMD, clock), "2001/04/20");
    EXPECT_EQ(GetTodayText(DateOrder::MDY, clock), "04/20/2001");
    EXPECT_EQ(GetTodayText("", clock), "04/20/2001");
    EXPECT_EQ(GetNowTimeText(clock), "09:05");
}

// Time and DateTime are found in any letter case ("opentime", "LASTORDERDATETIME"), but LatLong
// needs "Lat" or "Long" as written, so "latitude" gives None. DateTime beats Time and Date, and
// LatLong beats Date, so "LatestDate" is LatLong. "LastUpdate" is Date through the "date" in
// "Update".
TEST(FieldKind, IsToldByTheNameInItsOrderOfPrecedence)
{
    struct Case
    {
        const char* name;
        FieldKind kind;
    } cases[] = {
        {"StartTime", FieldKind::Time},
        {"OrderDateTime", FieldKind::DateTime},
        {"Latitude", FieldKind::LatLong},
        {"LongDescription", FieldKind::LatLong},
        {"DeliveryDate", FieldKind::Date},
        {"LastUpdate", FieldKind::Date},
        {"LatestDate", FieldKind::LatLong},
        {"Remarks", FieldKind::None},
        {"opentime", FieldKind::Time},
        {"latitude", FieldKind::None},
        {"LASTORDERDATETIME", FieldKind::DateTime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldKindOf(c.name), c.kind) << c.name;
    // MaxTextLength gives 16 for DateTime whatever length is passed, which is the length of
    // "dd/mm/yyyy,hh:mm", and passes the given length through for None.
    EXPECT_TRUE(HoldsDateCode(FieldKind::Date, true));
    EXPECT_FALSE(HoldsDateCode(FieldKind::Date, false));
    EXPECT_FALSE(HoldsDateCode(FieldKind::Time, true));
    EXPECT_EQ(MaxTextLength(FieldKind::DateTime, 4), 16);
    EXPECT_EQ(MaxTextLength(FieldKind::None, 40), 40);
    EXPECT_EQ(DateTimeFormatHint(DateOrder::DMY), "dd/mm/yyyy,hh:mm");
}

// Time is h:mm or hh:mm up to 23:59, or empty. A Date needs two-digit day and month joined by '/',
// in the order given, months up to 12 and days up to 31, with 31/02 refused. The year must be four
// digits from 1000 to 2099, or 0000 only in the all-zero date, and with no order any text passes.
// DateTime needs a comma before the time. LatLong needs degrees under 90, minutes and seconds
// under 60, then a space and an upper-case letter.
TEST(FieldKind, ValidTextRules)
{
    struct Case
    {
        FieldKind kind;
        const char* text;
        const char* order;
        bool valid;
    } cases[] = {
        {FieldKind::Time, "", "", true},
        {FieldKind::Time, "23:59", "", true},
        {FieldKind::Time, "24:00", "", false},
        {FieldKind::Time, "12:60", "", false},
        {FieldKind::Time, "1230", "", false},
        {FieldKind::Time, "9:05", "", true},
        {FieldKind::Date, "31/02/2001", DateOrder::DMY, false},
        {FieldKind::Date, "29/02/2001", DateOrder::DMY, true}, // no leap-year check
        {FieldKind::Date, "31/04/2001", DateOrder::DMY, true}, // no 30-day check
        {FieldKind::Date, "00/00/0000", DateOrder::DMY, true},
        {FieldKind::Date, "20/04/0999", DateOrder::DMY, false},
        {FieldKind::Date, "20/04/2100", DateOrder::DMY, false},
        {FieldKind::Date, "20-04-2001", DateOrder::DMY, false},
        {FieldKind::Date, "20/04/01", DateOrder::DMY, false},
        {FieldKind::Date, "04/20/2001", DateOrder::DMY, false},
        {FieldKind::Date, "04/20/2001", DateOrder::MDY, true},
        {FieldKind::Date, "2001/04/20", DateOrder::YMD, true},
        {FieldKind::Date, "2001/13/20", DateOrder::YMD, false},
        {FieldKind::Date, "abcdefghij", "", true},
        {FieldKind::DateTime, "20/04/2001,14:35", DateOrder::DMY, true},
        {FieldKind::DateTime, "20/04/2001 14:35", DateOrder::DMY, false},
        {FieldKind::DateTime, "20/04/2001,25:00", DateOrder::DMY, false},
        {FieldKind::LatLong, "33:55:12.5 S", "", true},
        {FieldKind::LatLong, "89:59:59.9 E", "", true},
        {FieldKind::LatLong, "90:00:00.0 N", "", false},
        {FieldKind::LatLong, "33:60:12.5 S", "", false},
        {FieldKind::LatLong, "33:55:60.0 S", "", false},
        {FieldKind::LatLong, "33:55:12.5 s", "", false},
        {FieldKind::LatLong, "33:55:12.5S", "", false},
        {FieldKind::None, "anything", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidKindText(c.kind, c.text, c.order), c.valid) << c.text << " " << c.order;
}

// Only the third decimal decides the rounding, and digits after it are ignored. A 6 or more rounds
// up (12.996 → "13.00"), a 5 or less rounds down (12.995 → "12.99", 12.3456 → "12.34"). A tiny
// negative keeps its sign as "-0.00".
TEST(ValueHelpers, FormatAmountRoundsOnTheThirdDecimal)
{
    struct Case
    {
        double value;
        const char* text;
    } cases[] = {
        {12.995, "12.99"},  {12.996, "13.00"},          {-12.996, "-13.00"},        {0.00005, "0.00"},
        {99.999, "100.00"}, {12.345, "12.34"},          {12.346, "12.35"},          {12.3456, "12.34"},
        {0.996, "1.00"},    {-0.996, "-1.00"},          {1234.5, "1234.50"},        {0, "0.00"},
        {-0.001, "-0.00"},  {1e12, "1000000000000.00"}, {999999.996, "1000000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAmount(c.value), c.text) << c.value;
}

// Totals and markups are counted as they print: the number FormattedAmount
// gives is, to the bit, the one read back from FormatAmount's text, where
// the rounding turns and where the digits run long.
TEST(ValueHelpers, FormattedAmountIsTheFormattedTextReadBack)
{
    // The fixed values sit on the rounding turns, near zero and subnormal, past 2^53 where doubles
    // skip integers, and at the largest and infinite magnitudes and NaN. The loop adds 40001
    // values each of thousandths, thousandths plus half, multiples of 10.0006, k/64, and k/65536
    // above 1e9.
    const double huge = std::numeric_limits<double>::max();
    std::vector<double> values = {0,
                                  -0.0,
                                  0.005,
                                  0.0055,
                                  0.0059,
                                  0.006,
                                  -0.006,
                                  12.995,
                                  12.996,
                                  99.996,
                                  -99.996,
                                  999.9951,
                                  9999.996,
                                  0.00005,
                                  -0.001,
                                  1e-300,
                                  std::numeric_limits<double>::denorm_min(),
                                  1e12 + 0.006,
                                  123456789.125,
                                  9007199254740993.0,
                                  1e22,
                                  -1e300,
                                  huge,
                                  -huge,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    for (long k = -20000; k <= 20000; ++k) {
        values.push_back(static_cast<double>(k) / 1000);
        values.push_back(static_cast<double>(k) * 0.001 + 0.0005);
        values.push_back(static_cast<double>(k) * 10.0006);
        values.push_back(std::ldexp(static_cast<double>(k), -6));
        values.push_back(std::ldexp(static_cast<double>(k), -16) + 1e9);
    }
    // Bit comparison makes -0.0 against 0 and NaN against NaN count as differences.
    for (const double v : values)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(FormattedAmount(v)),
                  std::bit_cast<std::uint64_t>(ParseAmount(FormatAmount(v))))
            << std::setprecision(17) << v;
}

TEST(ValueHelpers, MoneyTextIgnoresTheCLocale)
{
    // Qt sets the C locale from the environment; a ',' decimal must not leak in.
    CommaDecimalLocale locale;
    // The test fails with the Missing message when no comma-decimal locale can be set. ParseAmount
    // still treats ',' as a thousands separator under that locale.
    ASSERT_TRUE(locale.Active()) << CommaDecimalLocale::Missing;
    EXPECT_EQ(FormatAmount(1234.5), "1234.50");
    EXPECT_EQ(FormattedAmount(1234.565), 1234.56);
    EXPECT_EQ(FormatAmount(0.125, true), "0.125000");
    EXPECT_DOUBLE_EQ(ParseAmount("1,234.50"), 1234.5);
    EXPECT_EQ(FormatCurrencyText("1234.5"), "1234.50");
    EXPECT_EQ(VariantToText(DbValue{VarType::R8, 0, 2.5, {}}), "2.5");
    EXPECT_EQ(VariantToText(DbValue{VarType::R4, 0, 0.125, {}}), "0.125");
    EXPECT_EQ(VariantToText(DbValue{VarType::CY, 0, 2.5, {}}), "2.5");
    EXPECT_EQ(KeyLiteralText(DbValue{VarType::R8, 0, -1e-7, {}}), "-1e-07");
}

// ParseAmount reads the leading number and ignores what follows. Commas inside it are dropped
// ("1,2,3" → 123), and leading spaces, a sign and an exponent are accepted. "NULL" in either case,
// non-numbers, "inf" and "nan" give 0. ParseAmountL cuts the fraction and caps at 2147483647.
TEST(ValueHelpers, ParseAmountTakesTheNumericPrefix)
{
    struct Case
    {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},          {"NULL", 0}, {"null", 0},    {"1,234.50", 1234.5}, {"12kg", 12},
        {"  -3.5", -3.5}, {"+7", 7},   {".5", 0.5},    {"abc", 0},           {"1e3", 1000},
        {"5.", 5},        {"-", 0},    {"1,2,3", 123}, {"inf", 0},           {"nan", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseAmount(c.text), c.value) << c.text;
    EXPECT_EQ(ParseAmountL("1,234.9"), 1234);
    EXPECT_EQ(ParseAmountL("-12"), -12);
    EXPECT_EQ(ParseAmountL("NULL"), 0);
    EXPECT_EQ(ParseAmountL("99999999999"), 2147483647L);
}

// FormatCurrencyText rewrites a plain number with two decimals, rounding on the third decimal and
// dropping '+' and leading zeros. Unlike FormatAmount it prints "-0.001" as "0.00" with no sign.
// Text with commas or letters comes back unchanged, and empty stays empty.
TEST(ValueHelpers, CurrencyTextIsThePlainTwoDecimalForm)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1234.5", "1234.50"},    {"-12.5", "-12.50"}, {"+3", "3.00"},  {"12.345", "12.35"},
        {"12.344", "12.34"},      {"0.995", "1.00"},   {"", ""},        {"abc", "abc"},
        {"1,234.50", "1,234.50"}, {"-0.001", "0.00"},  {"007", "7.00"}, {"99.999", "100.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCurrencyText(c.text), c.expected) << c.text;
}

// A trailing underscore becomes '>', and when there is one, the underscore before it becomes '<'.
// Otherwise only the first underscore becomes '-', as "Qty-In_Stock" shows.
TEST(ValueHelpers, ColumnCaptionsAndOnOff)
{
    EXPECT_EQ(ColumnCaption("Unit_Cost"), "Unit-Cost");
    EXPECT_EQ(ColumnCaption("Cost_Rand_"), "Cost<Rand>");
    EXPECT_EQ(ColumnCaption("Qty_In_Stock"), "Qty-In_Stock");
    EXPECT_EQ(ColumnCaption("Price_"), "Price>");
    EXPECT_EQ(ColumnCaption("Remarks"), "Remarks");
    EXPECT_EQ(OnOffText(true), "ON");
    EXPECT_EQ(OnOffText(false), "OFF");
}

// Empty and Null print "NULL", integers print in decimal, floats print shortest, Bool prints ON or
// OFF, and UI1 prints as 0x with two hex digits. Other types print their type name, with "Array of
// " and "Pointer to " prefixes for the flags, and an unknown base type gives an empty name. Dates
// inside the calendar print as yyyy-mm-dd; beyond it they print as the bare number.
TEST(ValueHelpers, VariantTextByType)
{
    struct Case
    {
        DbValue value;
        const char* text;
    } cases[] = {
        {{VarType::Empty, 0, 0, {}}, "NULL"},
        {{VarType::Null, 0, 0, {}}, "NULL"},
        {{VarType::I2, -7, 0, {}}, "-7"},
        {{VarType::I4, 832564, 0, {}}, "832564"},
        {{VarType::R4, 0, 2.345, {}}, "2.345"},
        {{VarType::R8, 0, 2.5, {}}, "2.5"},
        {{VarType::CY, 0, 1234.5, {}}, "1234.5"},
        {{VarType::CY, 0, -12.25, {}}, "-12.25"},
        {{VarType::CY, 0, 3, {}}, "3"},
        {{VarType::BStr, 0, 0, "Acme"}, "Acme"},
        {{VarType::Bool, 1, 0, {}}, "ON"},
        {{VarType::Bool, 0, 0, {}}, "OFF"},
        {{VarType::UI1, 10, 0, {}}, "0x0A"},
        {{VarType::Dispatch, 0, 0, {}}, "VT_DISPATCH"},
        {{VarType::CLSID, 0, 0, {}}, "VT_CLSID"},
        {{VarType::I4 | VarType::Array | VarType::ByRef, 0, 0, {}}, "Array of Pointer to VT_I4"},
        {{VarType::BStr | VarType::Array, 0, 0, {}}, "Array of VT_BSTR"},
        {{VarType::CY | VarType::ByRef, 0, 0, {}}, "Pointer to VT_CY"},
        {{99 | VarType::ByRef, 0, 0, {}}, "Pointer to "},
        {{99, 0, 0, {}}, ""},
        {{VarType::Date, 0, 37001, {}}, "2001-04-20"},
        // What a file may hold in a date field, beyond any calendar.
        {{VarType::Date, 0, 2958465.5, {}}, "9999-12-31"},
        {{VarType::Date, 0, -657434, {}}, "0100-01-01"},
        {{VarType::Date, 0, 1e26, {}}, "1e+26"},
        {{VarType::Date, 0, -1e300, {}}, "-1e+300"},
        {{VarType::Date, 0, 2147483648.0 * 86400, {}}, "185542587187200"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantToText(c.value), c.text) << c.text;
    // The callback, when given, formats an in-range date from year, month and day; the time
    // fraction .5 does not appear.
    const DbValue date{VarType::Date, 0, 37001.5, {}};
    EXPECT_EQ(VariantToText(date,
                            [](int y, int m, int d) {
                                return std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
                            }),
              "20.4.2001");
}

// Each double's text must parse back with from_chars to the same value, using up the whole string,
// and its key literal must match that text. A single's text must parse back to the same float, but
// its key literal must be the float widened to double.
TEST(ValueHelpers, NumberTextReadsBackAsTheSameValue)
{
    const double doubles[] = {
        0.1,    0.1 + 0.2, 0.12345,           1.0 / 3, -2.5, 1e-7, 1e300, -0.0, 123456789.123456789,
        5e-324, 1e16,      4503599627370497.0};
    for (double d : doubles) {
        const std::string text = VariantToText(DbValue{VarType::R8, 0, d, {}});
        double back = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
        EXPECT_EQ(back, d) << text;
        EXPECT_EQ(KeyLiteralText(DbValue{VarType::R8, 0, d, {}}), text);
    }
    const float singles[] = {0.1f, 2.345f, 1.0f / 3, 3.4e38f, 1e-45f, -7.25f};
    for (float f : singles) {
        const std::string text = VariantToText(DbValue{VarType::R4, 0, f, {}});
        float back = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
        EXPECT_EQ(back, f) << text;
        // A key literal is compared with the single as the column keeps it: a double.
        const std::string literal = KeyLiteralText(DbValue{VarType::R4, 0, f, {}}).value();
        double stored = 0;
        std::from_chars(literal.data(), literal.data() + literal.size(), stored);
        EXPECT_EQ(stored, static_cast<double>(f)) << literal;
    }
}

// Strings come back as their text and Bool as True or False. UI1 prints in decimal, and currency
// keeps every digit. Dates, Null, Empty and arrays give no literal at all.
TEST(ValueHelpers, KeyLiteralTextByType)
{
    struct Case
    {
        DbValue value;
        std::optional<std::string> text;
    } cases[] = {
        {{VarType::BStr, 0, 0, "O'Brien"}, "O'Brien"},
        {{VarType::I2, -7, 0, {}}, "-7"},
        {{VarType::I4, 832564, 0, {}}, "832564"},
        {{VarType::UI1, 10, 0, {}}, "10"},
        {{VarType::Bool, 1, 0, {}}, "True"},
        {{VarType::Bool, 0, 0, {}}, "False"},
        {{VarType::CY, 0, -12.0625, {}}, "-12.0625"},
        {{VarType::CY, 0, -0.5, {}}, "-0.5"},
        {{VarType::Date, 0, 37001, {}}, std::nullopt},
        {{VarType::Null, 0, 0, {}}, std::nullopt},
        {{VarType::Empty, 0, 0, {}}, std::nullopt},
        {{VarType::I4 | VarType::Array, 0, 0, {}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyLiteralText(c.value), c.text) << c.text.value_or("(none)");
}
