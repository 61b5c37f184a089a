/*
 * Equality of two database values: different type codes are never equal, Empty and Null each equal
 * their own kind, each scalar type compares its own union member, and any other code, binary
 * included, compares the byte vectors.
 */
#include "platform/dao/OleVariant.h"

bool COleVariant::operator==(const COleVariant& other) const
{
    if (vt != other.vt) return false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BOOL:
        return boolVal == other.boolVal;
    case VT_UI1:
        return bVal == other.bVal;
    case VT_I2:
        return iVal == other.iVal;
    case VT_I4:
        return lVal == other.lVal;
    case VT_R4:
        return fltVal == other.fltVal;
    case VT_R8:
        return dblVal == other.dblVal;
    case VT_DATE:
        return date == other.date;
    case VT_CY:
        return cyVal.int64 == other.cyVal.int64;
    case VT_BSTR:
        return strVal == other.strVal;
    default:
        return binVal == other.binVal;
    }
}
