/*
 * Tests two report-row helpers. SameDisplayText must agree, in both argument orders, with
 * comparing the ValueDisplayText strings. CurrencyShownAmount must equal the bits ParseAmount
 * reads back from a Currency value's display text. The Number and Text helpers build ReportValue
 * objects of a chosen field type, and Text defaults to the Text type.
 */
#include "app/core/ReportRowSource.h"
#include "app/core/ValueHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <vector>

namespace {

ReportValue Number(double n, ReportFieldType type)
{
    return ReportValue::OfNumber(n, type);
}

ReportValue Text(const char* text, ReportFieldType type = ReportFieldType::Text)
{
    return ReportValue::OfText(text, type);
}

} // namespace

// Two keys are the same when they print alike: the values answer where they
// can, and never otherwise than their texts would.
TEST(ReportValues, SameDisplayTextAnswersAsTheTextsWould)
{
    using F = ReportFieldType;
    // The field type decides the answer. Single and Double keep the sign of zero apart, while Long
    // does not. Currency compares at two decimals, so 1.004 and 0.996 match. Integer and Long of
    // equal value match. Boolean 1 and 2 match each other and the text "ON". NaN matches NaN, and
    // any two LongBinary values match. Null matches the text "NULL" but not the empty text.
    struct Case
    {
        ReportValue a, b;
        bool same;
    } cases[] = {
        {ReportValue::Null(), ReportValue::Null(), true},
        {ReportValue::Null(), Text("NULL"), true},
        {ReportValue::Null(), Text(""), false},
        {Text("Supplier A"), Text("Supplier A"), true},
        {Text("Supplier A"), Text("SUPPLIER A"), false},
        {Text("7"), Number(7, F::Long), true},
        {Text("7.00"), Number(7, F::Currency), true},
        {Text("x", F::Memo), Text("x"), true},
        {Text("20/04/2001", F::Date), Text("20/04/2001"), true},
        {Number(0, F::Single), Number(-0.0, F::Single), false},
        {Number(0, F::Double), Number(-0.0, F::Double), false},
        {Number(0, F::Long), Number(-0.0, F::Long), true},
        {Number(1.00001, F::Double), Number(1.00002, F::Double), true},
        {Number(1.004, F::Currency), Number(0.996, F::Currency), true},
        {Number(-0.001, F::Currency), Number(0, F::Currency), true},
        {Number(3, F::Integer), Number(3, F::Long), true},
        {Number(3, F::Integer), Number(4, F::Integer), false},
        {Number(1, F::Boolean), Number(2, F::Boolean), true},
        {Number(1, F::Boolean), Text("ON"), true},
        {Number(std::numeric_limits<double>::quiet_NaN(), F::Double),
         Number(std::numeric_limits<double>::quiet_NaN(), F::Double), true},
        {Number(1, F::LongBinary), Number(2, F::LongBinary), true},
    };
    // Comparing the display strings first proves each expected answer is what the texts give. The
    // table is therefore checked against the texts, and SameDisplayText against both.
    for (const auto& c : cases) {
        const std::string texts = ValueDisplayText(c.a) + " / " + ValueDisplayText(c.b);
        EXPECT_EQ(ValueDisplayText(c.a) == ValueDisplayText(c.b), c.same) << texts;
        EXPECT_EQ(SameDisplayText(c.a, c.b), c.same) << texts;
        EXPECT_EQ(SameDisplayText(c.b, c.a), c.same) << texts;
    }
}

// A Currency cell is counted as it prints: to the bit, the number read back
// from its display text, up to the amounts whose cents no double holds.
TEST(ReportValues, CurrencyShownAmountIsTheDisplayTextReadBack)
{
    // The fixed values sit at the half-cent boundary, at 2.675 (which no double holds exactly),
    // around 1e12 where cents still fit, and at 1e15 and beyond where they no longer do. Infinity
    // and NaN are included too.
    std::vector<double> values = {0,
                                  -0.0,
                                  0.004999,
                                  0.005,
                                  -0.005,
                                  0.125,
                                  2.675,
                                  1e12,
                                  -1e12,
                                  1e12 - 0.005,
                                  999999999999.995,
                                  1e15,
                                  1e300,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Adds 60001 steps each of 1/10000, 1234.5678 and 33333333.33335. With the 16 fixed values
    // that makes 180019 amounts in all.
    for (long k = -30000; k <= 30000; ++k) {
        values.push_back(static_cast<double>(k) / 10000);
        values.push_back(static_cast<double>(k) * 1234.5678);
        values.push_back(static_cast<double>(k) * 33333333.33335);
    }
    // Comparing bit patterns instead of using == means -0.0 must stay -0.0, and a NaN must read
    // back as the very same NaN bits.
    for (const double v : values)
        EXPECT_EQ(
            std::bit_cast<std::uint64_t>(CurrencyShownAmount(v)),
            std::bit_cast<std::uint64_t>(ParseAmount(ValueDisplayText(Number(v, ReportFieldType::Currency)))))
            << std::setprecision(17) << v;
}
