/*
 * Turns amounts and database values into the program's text forms and back, the same in every
 * locale because it works through to_chars and from_chars. FormatAmount rounds to cents from the
 * five-decimal text of a value. FormattedAmount returns the number ParseAmount would read from
 * that text, mostly by integer arithmetic. ParseAmount reads an amount back from typed or shown
 * text. FormatCurrencyText tidies text typed into a currency field, while VariantToText and
 * KeyLiteralText render a DbValue by its VarType tag, the one for display and the other for
 * link-key literals.
 */
#include "app/core/ValueHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Adds one to a string of decimal digits.
std::string Increment(std::string digits)
{
    // Carries from the last digit: "199" becomes "200", and all-nines "99" turns to "00" and gains
    // a leading 1, giving "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    return "1" + digits;
}

// Fixed-point text of |value| with the given decimals; never depends on the
// C locale (Qt sets it from the environment, and a ',' would corrupt the text).
std::string FixedDigits(double value, int decimals)
{
    // Only the magnitude is written, and callers add the sign. On failure the text is zero with
    // the asked number of decimals.
    char buf[512];
    const auto result =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0." + std::string(static_cast<std::size_t>(decimals), '0');
    return std::string(buf, result.ptr);
}

// The longest prefix of text (from pos) that reads as a decimal number.
std::size_t NumberLength(const std::string& text, std::size_t pos)
{
    // Example: "-12.5e-3x" from 0 gives 8. A mantissa without digits such as "-." gives 0, and an
    // 'e' with no exponent digits after it is left out, so "1e" gives 1.
    std::size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1, fraction = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j, ++fraction;
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j > start) i = j;
    }
    return i - pos;
}

std::string WithoutCommas(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

// Blanks here are the space and the control characters from tab through carriage return.
std::size_t SkipBlanks(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    return i;
}

} // namespace

// Example: 2.346 gives "2.34600", whose cents 34 are raised to 35 for "2.35"; 2.345 gives "2.34";
// 9.996 carries through Increment to "10.00".
std::string FormatAmount(double value)
{
    if (!std::isfinite(value)) return "0.00";
    const std::string fixed = FixedDigits(value, 5);
    const auto point = fixed.find('.');
    std::string integer = fixed.substr(0, point);
    // Only three decimals are kept; the third decides, and 5 rounds down.
    const std::string decimals = fixed.substr(point + 1, 3);
    int cents = (decimals[0] - '0') * 10 + (decimals[1] - '0');
    if (decimals[2] >= '6') {
        if (++cents == 100) {
            cents = 0;
            integer = Increment(integer);
        }
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02d", cents);
    return (value < 0 ? "-" : "") + integer + tail;
}

namespace {

// |value| in hundred-thousandths, rounded half to even as the five-decimal
// text of the exact binary value is; false where the number is too large
// for the shortcut.
bool HundredThousandths(double magnitude, unsigned long long& units)
{
    // The shortcut covers magnitudes below 1e12; larger ones take the text path in
    // FormattedAmount.
    if (!(magnitude < 1e12)) return false;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    // frexp gives a fraction in [0.5, 1), so mantissa is exactly the value's 53-bit integer
    // significand. Example: 0.5 gives exponent 0, mantissa 2^52 and shift 53, and scaled >> 53 is
    // 50000.
    const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 53));
    // magnitude = mantissa / 2^shift, and below 2^40 the shift is at least 13.
    const int shift = 53 - exponent;
    // mantissa is below 2^53 and 100000 below 2^17, so scaled stays under 2^70 and the 128-bit
    // product cannot overflow.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 100000u;
    if (shift > 71) {
        // Below half a unit, as scaled < 2^70.
        units = 0;
        return true;
    }
    const unsigned __int128 one = 1;
    unsigned __int128 whole = scaled >> shift;
    const unsigned __int128 rest = scaled & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    units = static_cast<unsigned long long>(whole);
    return true;
}

} // namespace

// Gives the number ParseAmount would read from FormatAmount's text, and does not build that text
// where the shortcut applies. Example: 2.346 gives units 234600, thousandths 2346 and cents 234 +
// 1 = 235, so the result is 2.35.
double FormattedAmount(double value)
{
    if (!std::isfinite(value)) return 0;
    unsigned long long units = 0;
    if (HundredThousandths(std::fabs(value), units)) {
        // FormatAmount keeps three decimals and raises the cents on a third of 6 or more.
        const unsigned long long thousandths = units / 100;
        const unsigned long long cents = thousandths / 10 + (thousandths % 10 >= 6 ? 1 : 0);
        // The text "whole.cc" reads back as the nearest number, cents / 100.
        const double amount = static_cast<double>(cents) / 100;
        return value < 0 ? -amount : amount;
    }
    // The digits FormatAmount rounds from, in a buffer of the size it uses.
    char buf[512];
    // The last 8 bytes of the buffer are kept free so that a carry can shift the digits right by
    // one.
    const auto result =
        std::to_chars(buf, buf + sizeof buf - 8, std::fabs(value), std::chars_format::fixed, 5);
    char* end = result.ptr;
    if (result.ec != std::errc()) {
        std::memcpy(buf, "0.00000", 7);
        end = buf + 7;
    }
    char* point = std::find(buf, end, '.');
    const char* decimals = point + 1;
    int cents = (decimals[0] - '0') * 10 + (decimals[1] - '0');
    // Example: whole digits 9999999999999 with the cents carried turn every 9 to 0, going back
    // from the point; with no digit left to raise, the digits shift right and a 1 goes in front.
    if (decimals[2] >= '6' && ++cents == 100) {
        cents = 0;
        // The whole digits plus one, as Increment adds it.
        char* digit = point;
        while (digit != buf && *(digit - 1) == '9')
            *--digit = '0';
        if (digit != buf) {
            ++*(digit - 1);
        } else {
            std::memmove(buf + 1, buf, static_cast<std::size_t>(point - buf));
            buf[0] = '1';
            *++point = '.';
        }
    }
    // The two cents digits overwrite the first two decimals, so the text ends at point + 3 as
    // "whole.cc".
    point[1] = static_cast<char>('0' + cents / 10);
    point[2] = static_cast<char>('0' + cents % 10);
    // ParseAmount reads the text with from_chars, the sign apart.
    double amount = 0;
    std::from_chars(buf, point + 3, amount);
    return value < 0 ? -amount : amount;
}

// The six-decimal form is cut from twelve decimals, not rounded: 1.2345678 gives "1.234567".
std::string FormatAmount(double value, bool sixDecimals)
{
    if (!sixDecimals) return FormatAmount(value);
    if (!std::isfinite(value)) return "0.000000";
    const std::string fixed = FixedDigits(value, 12);
    const auto point = fixed.find('.');
    return (value < 0 ? "-" : "") + fixed.substr(0, point + 7);
}

double ParseAmount(const std::string& text)
{
    // Commas are dropped wherever they are, leading blanks are skipped, and only the longest
    // number prefix is read. Example: " 1,234.5 kg" gives 1234.5 and "-12abc" gives -12. Text with
    // no number gives 0, and so does a number beyond double's range, because from_chars then
    // leaves value unwritten.
    if (text.empty() || text == "NULL") return 0;
    const std::string plain = WithoutCommas(text);
    const std::size_t start = SkipBlanks(plain);
    std::size_t length = NumberLength(plain, start);
    if (length == 0) return 0;
    std::size_t from = start;
    bool negative = false;
    // The sign is taken off here and applied at the end, so from_chars reads only the unsigned
    // digits.
    if (plain[from] == '+' || plain[from] == '-') {
        negative = plain[from] == '-';
        ++from;
        --length;
    }
    double value = 0;
    std::from_chars(plain.data() + from, plain.data() + from + length, value);
    return negative ? -value : value;
}

long ParseAmountL(const std::string& text)
{
    // The result is clamped to the 32-bit range and truncated toward zero: 3.9 gives 3, -3.9 gives
    // -3 and 5e9 gives 2147483647.
    const double value = ParseAmount(text);
    if (value >= 2147483647.0) return 2147483647L;
    if (value <= -2147483648.0) return -2147483647L - 1;
    return static_cast<long>(value);
}

// Example: "12.345" splits into "12" and "345", and the third decimal 5 raises the cents to 35,
// giving "12.35". ".999" carries to "1.00", "007.5" gives "7.50", "-0.001" rounds to zero and
// loses its sign, and "12a" comes back as typed.
std::string FormatCurrencyText(const std::string& text)
{
    std::string number = text;
    if (number.find('+') != std::string::npos) number.erase(0, 1);
    // The currency formatter takes only digits, one '.', and a leading '-';
    // anything else stays as typed.
    std::size_t i = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (negative) ++i;
    std::string integer, fraction;
    bool point = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c >= '0' && c <= '9')
            (point ? fraction : integer) += c;
        else if (c == '.' && !point)
            point = true;
        else
            return text;
    }
    if (integer.empty() && fraction.empty()) return text;
    if (integer.empty()) integer = "0";
    // Padding to at least three digits lets fraction[0] to fraction[2] be read with no length
    // checks: "5" becomes "500".
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');
    // Decimal rounding on the digits themselves: half away from zero.
    int cents = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    if (fraction[2] >= '5' && ++cents == 100) {
        cents = 0;
        integer = Increment(integer);
    }
    const auto first = integer.find_first_not_of('0');
    integer = first == std::string::npos ? "0" : integer.substr(first);
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02d", cents);
    const bool zero = integer == "0" && cents == 0;
    return (negative && !zero ? "-" : "") + integer + tail;
}

std::string OnOffText(bool flag)
{
    return flag ? "ON" : "OFF";
}

// Only the first underscore is replaced: "Unit_Price" shows as "Unit-Price", and "_Qty_" shows as
// "<Qty>" because a name ending in '_' gets angle brackets at its first and last underscore.
std::string ColumnCaption(const std::string& name)
{
    std::string caption = name;
    const auto first = caption.find('_');
    if (first == std::string::npos) return caption;
    if (caption.back() == '_') {
        caption[first] = '<';
        caption.back() = '>';
    } else {
        caption[first] = '-';
    }
    return caption;
}

namespace {

// Gives the tag's VT_ name, or null for a tag not listed; callers then leave the name out or
// return empty text.
const char* BaseTypeName(int type)
{
    switch (type) {
    case VarType::Empty:
        return "VT_EMPTY";
    case VarType::Null:
        return "VT_NULL";
    case VarType::I2:
        return "VT_I2";
    case VarType::I4:
        return "VT_I4";
    case VarType::R4:
        return "VT_R4";
    case VarType::R8:
        return "VT_R8";
    case VarType::CY:
        return "VT_CY";
    case VarType::Date:
        return "VT_DATE";
    case VarType::BStr:
        return "VT_BSTR";
    case VarType::Dispatch:
        return "VT_DISPATCH";
    case VarType::Error:
        return "VT_ERROR";
    case VarType::Bool:
        return "VT_BOOL";
    case VarType::Variant:
        return "VT_VARIANT";
    case VarType::Unknown:
        return "VT_UNKNOWN";
    case VarType::I1:
        return "VT_I1";
    case VarType::UI1:
        return "VT_UI1";
    case VarType::UI2:
        return "VT_UI2";
    case VarType::UI4:
        return "VT_UI4";
    case VarType::I8:
        return "VT_I8";
    case VarType::UI8:
        return "VT_UI8";
    case VarType::Int:
        return "VT_INT";
    case VarType::UInt:
        return "VT_UINT";
    case VarType::Void:
        return "VT_VOID";
    case VarType::HResult:
        return "VT_HRESULT";
    case VarType::Ptr:
        return "VT_PTR";
    case VarType::SafeArray:
        return "VT_SAFEARRAY";
    case VarType::CArray:
        return "VT_CARRAY";
    case VarType::UserDefined:
        return "VT_USERDEFINED";
    case VarType::LPStr:
        return "VT_LPSTR";
    case VarType::LPWStr:
        return "VT_LPWSTR";
    case VarType::FileTime:
        return "VT_FILETIME";
    case VarType::Blob:
        return "VT_BLOB";
    case VarType::Stream:
        return "VT_STREAM";
    case VarType::Storage:
        return "VT_STORAGE";
    case VarType::StreamedObject:
        return "VT_STREAMED_OBJECT";
    case VarType::StoredObject:
        return "VT_STORED_OBJECT";
    case VarType::BlobObject:
        return "VT_BLOB_OBJECT";
    case VarType::CF:
        return "VT_CF";
    case VarType::CLSID:
        return "VT_CLSID";
    default:
        return nullptr;
    }
}

// Currency keeps four decimals; the plain form drops trailing zeros.
std::string CurrencyValueText(double value)
{
    // Example: 12.5 gives "12.5000", which is trimmed to "12.5"; 3 trims to "3." and then to "3";
    // a value that trims to "0" is returned without a sign.
    std::string digits = FixedDigits(value, 4);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    if (digits == "0") return digits;
    return (value < 0 ? "-" : "") + digits;
}

// An OLE date counts days from 30 December 1899; negative values still count
// whole days backwards, with the time as a positive fraction.
void CalendarFromOle(double oleDate, int& year, int& month, int& day)
{
    // The cast truncates toward zero, which keeps the whole-day part of a negative date: -1.25
    // gives day -1, the day before the OLE epoch.
    long long days = static_cast<long long>(oleDate) - 25569; // to days since 1970-01-01
    // Civil-from-days (proleptic Gregorian).
    days += 719468;
    // After the shift, days count from 1 March of year 0, so each leap day falls at the end of a
    // computed year; an era is 400 years, or 146097 days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 are January and February of the next year, which
    // the year line adds back.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

std::string VariantToText(const DbValue& value, const ShortDateWriter& shortDate)
{
    // The low 12 bits are the base tag; Array and ByRef are flag bits above them.
    const int base = value.type & 0x0FFF;
    const bool isArray = (value.type & VarType::Array) != 0;
    const bool isByRef = (value.type & VarType::ByRef) != 0;
    // A plain Bool shows as "ON" or "OFF"; an array or a reference is described by its tag, as in
    // "Array of VT_I4", and never by its contents.
    if (base == VarType::Bool && !isArray && !isByRef) return OnOffText(value.integer != 0);
    if (isArray || isByRef) {
        std::string text;
        if (isArray) text = "Array of ";
        if (isByRef) text += "Pointer to ";
        if (const char* name = BaseTypeName(base)) text += name;
        return text;
    }
    switch (base) {
    case VarType::Empty:
    case VarType::Null:
        return "NULL";
    case VarType::I2:
        // The integer is cut to the tag's width, so an I2 shows as a signed 16-bit number.
        return std::to_string(static_cast<short>(value.integer));
    case VarType::I4:
        return std::to_string(static_cast<int>(value.integer));
    case VarType::R4:
        return NumberText(static_cast<float>(value.number));
    case VarType::R8:
        return NumberText(value.number);
    case VarType::CY:
        return CurrencyValueText(value.number);
    case VarType::Date: {
        // A file may hold any number in a date field; one no calendar can
        // show is shown as it stands.
        if (!(value.number >= -657434.0 && value.number < 2958466.0)) return NumberText(value.number);
        int year = 0, month = 0, day = 0;
        CalendarFromOle(value.number, year, month, day);
        // Without a short-date writer, the date shows as a four-digit year, month and day joined
        // by '-'.
        if (shortDate) return shortDate(year, month, day);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
        return buf;
    }
    case VarType::BStr:
        return value.text;
    case VarType::UI1: {
        char buf[8];
        // A byte shows as two upper-case hex digits: 255 gives "0xFF".
        std::snprintf(buf, sizeof buf, "0x%02hX", static_cast<unsigned short>(value.integer & 0xFF));
        return buf;
    }
    default:
        break;
    }
    if (const char* name = BaseTypeName(base)) return name;
    return std::string();
}

// Switches on the whole tag, so array and reference values give no literal. Numbers and text go
// through VariantToText, a byte becomes plain decimal 0 to 255, and a Bool becomes "True" or
// "False".
std::optional<std::string> KeyLiteralText(const DbValue& value)
{
    switch (value.type) {
    case VarType::BStr:
    case VarType::I2:
    case VarType::I4:
    case VarType::R8:
    case VarType::CY:
        return VariantToText(value);
    case VarType::R4:
        // The column keeps the single as a double: the literal must be that
        // double's text, or the comparison misses the row.
        return NumberText(value.number);
    case VarType::UI1:
        return std::to_string(value.integer & 0xFF);
    case VarType::Bool:
        return std::string(value.integer != 0 ? "True" : "False");
    default:
        return std::nullopt;
    }
}
