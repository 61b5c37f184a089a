#pragma once
// Database values to display text and back. Money text is the plain form in
// every locale: digits, '.', two decimals, no symbol and no grouping, so that
// text read back by ParseAmount never changes the value.

#include "platform/core/NumberText.h"

#include <functional>
#include <optional>
#include <string>

std::string FormatAmount(double value);
// sixDecimals: six decimals, cut rather than rounded (quantities and rates
// that must keep their precision); otherwise the two-decimal form above.
std::string FormatAmount(double value, bool sixDecimals);

// 0 for "" and "NULL"; commas are removed and the longest numeric prefix is
// taken (leading blanks skipped), so "1,234.50" gives 1234.5 and "12kg" 12.
double ParseAmount(const std::string& text);
long ParseAmountL(const std::string& text);
// ParseAmount(FormatAmount(value)), the number as printed, without making
// the text: totals and markups are counted as they print.
double FormattedAmount(double value);

// The text of a Currency value: rounded half away from zero to two decimals,
// a leading '+' dropped. Text that is not a plain number comes back unchanged.
std::string FormatCurrencyText(const std::string& text);

std::string OnOffText(bool flag);

// Unit_Cost -> Unit-Cost, Cost_Rand_ -> Cost<Rand>, Qty_In_Stock -> Qty-In_Stock.
std::string ColumnCaption(const std::string& name);

// The variant type codes of the values the database hands over.
namespace VarType {
enum : int
{
    Empty = 0,
    Null = 1,
    I2 = 2,
    I4 = 3,
    R4 = 4,
    R8 = 5,
    CY = 6,
    Date = 7,
    BStr = 8,
    Dispatch = 9,
    Error = 10,
    Bool = 11,
    Variant = 12,
    Unknown = 13,
    I1 = 16,
    UI1 = 17,
    UI2 = 18,
    UI4 = 19,
    I8 = 20,
    UI8 = 21,
    Int = 22,
    UInt = 23,
    Void = 24,
    HResult = 25,
    Ptr = 26,
    SafeArray = 27,
    CArray = 28,
    UserDefined = 29,
    LPStr = 30,
    LPWStr = 31,
    FileTime = 64,
    Blob = 65,
    Stream = 66,
    Storage = 67,
    StreamedObject = 68,
    StoredObject = 69,
    BlobObject = 70,
    CF = 71,
    CLSID = 72,
    Array = 0x2000,
    ByRef = 0x4000,
};
} // namespace VarType

// A plain description of one database value, so that the text rules need no
// database layer. integer carries I2, I4, UI1 and Bool; number R4, R8, CY and
// Date (days since 30 December 1899); text BStr.
struct DbValue
{
    int type = VarType::Empty;
    long long integer = 0;
    double number = 0;
    std::string text;
};

// Writes a Date value in the user's short-date format; the caller supplies it
// from the regional settings. Without one the date is written as yyyy-mm-dd.
using ShortDateWriter = std::function<std::string(int year, int month, int day)>;

// The text of any database value. Numbers read back to the value they came
// from; money (Currency) and dates keep their own forms.
std::string VariantToText(const DbValue& value, const ShortDateWriter& shortDate = {});

// The text of a key value as an SQL literal takes it (BuildLinkFilter); none
// for NULL and for the types no literal is written for (dates, binary, ...).
std::optional<std::string> KeyLiteralText(const DbValue& value);
