#pragma once
// Dialog layouts are given in dialog units of the 8-point dialog font; this
// is their one conversion to pixels.

#include <QRect>

inline int DluX(int x)
{
    return (x * 3 + 1) / 2;
} // x 1.5
inline int DluY(int y)
{
    return (y * 13 + 4) / 8;
} // y 1.625
inline QRect DluRect(int x, int y, int cx, int cy)
{
    return QRect(DluX(x), DluY(y), DluX(cx), DluY(cy));
}
