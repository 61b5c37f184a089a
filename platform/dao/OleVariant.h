/*
 * A database value tagged by vt, which names the one member that holds the value: a scalar in the
 * overlapping union, or the text or byte vector beside it. The constructors and the Null, Currency
 * and Date factories set the tag and its member together, and Clear returns the value to Empty.
 * Every constructor first zeroes the union through dblVal, its widest member, so no union byte is
 * left unset when a narrower member is written.
 */
#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include <cstdint>
#include <string>
#include <vector>

using VARTYPE = unsigned short;

// Variant type codes, numbered as the platform numbered them.
enum VarTypeCode : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI1 = 17,
    // A flag combined with an element code: binary data is VT_ARRAY | VT_UI1, which is 0x2011.
    VT_ARRAY = 0x2000,
};

// Currency as the engine keeps it: a whole number of ten-thousandths.
struct CURRENCY
{
    std::int64_t int64 = 0;
};

// A database value. Text is UTF-8; Binary holds VT_ARRAY | VT_UI1.
// Display formatting is the program's business, not this class's.
class COleVariant
{
public:
    // The only record of which member means anything; a member read under another tag holds
    // whatever bytes are left there.
    VARTYPE vt = VT_EMPTY;
    union {
        bool boolVal;
        std::uint8_t bVal;
        std::int16_t iVal;
        std::int32_t lVal;
        float fltVal;
        double dblVal;
        double date; // days since 30 Dec 1899, fraction = time of day
        CURRENCY cyVal;
    };
    std::string strVal;               // VT_BSTR
    std::vector<std::uint8_t> binVal; // VT_ARRAY | VT_UI1

    COleVariant() : dblVal(0) {}
    // A null pointer gives empty text that is still VT_BSTR, not a Null value.
    COleVariant(const char* text) : vt(VT_BSTR), dblVal(0), strVal(text ? text : "") {}
    COleVariant(const std::string& text) : vt(VT_BSTR), dblVal(0), strVal(text) {}
    COleVariant(bool value) : vt(VT_BOOL), dblVal(0) { boolVal = value; }
    COleVariant(std::uint8_t value) : vt(VT_UI1), dblVal(0) { bVal = value; }
    COleVariant(std::int16_t value) : vt(VT_I2), dblVal(0) { iVal = value; }
    COleVariant(int value) : vt(VT_I4), dblVal(0) { lVal = value; }
    // A long is kept as VT_I4, like int, and narrowed to 32 bits.
    COleVariant(long value) : vt(VT_I4), dblVal(0) { lVal = static_cast<std::int32_t>(value); }
    COleVariant(float value) : vt(VT_R4), dblVal(0) { fltVal = value; }
    COleVariant(double value) : vt(VT_R8), dblVal(value) {}
    COleVariant(const std::vector<std::uint8_t>& bytes) : vt(VT_ARRAY | VT_UI1), dblVal(0), binVal(bytes) {}

    // Null is not Empty: IsNull is true only for this, while IsNullOrEmpty accepts both.
    static COleVariant Null()
    {
        COleVariant v;
        v.vt = VT_NULL;
        return v;
    }
    // Takes the raw count, so 12.34 is passed as 123400.
    static COleVariant Currency(std::int64_t tenThousandths)
    {
        COleVariant v;
        v.vt = VT_CY;
        v.cyVal.int64 = tenThousandths;
        return v;
    }
    static COleVariant Date(double oleDate)
    {
        COleVariant v;
        v.vt = VT_DATE;
        v.date = oleDate;
        return v;
    }

    bool IsEmpty() const { return vt == VT_EMPTY; }
    bool IsNull() const { return vt == VT_NULL; }
    bool IsNullOrEmpty() const { return vt == VT_NULL || vt == VT_EMPTY; }
    // Only the exact combined code counts, so an array of any other element type is not binary.
    bool IsBinary() const { return vt == (VT_ARRAY | VT_UI1); }
    void Clear()
    {
        // The text and bytes are emptied as well, so a later value of either type starts from
        // nothing.
        vt = VT_EMPTY;
        dblVal = 0;
        strVal.clear();
        binVal.clear();
    }

    bool operator==(const COleVariant& other) const;
    bool operator!=(const COleVariant& other) const { return !(*this == other); }
};
