#pragma once
// Dialog layouts are given in dialog units of the 8-point dialog font.

#include <QRect>

inline int DluX(int x)
{
    return x * 3 / 2;
}
inline int DluY(int y)
{
    return y * 13 / 8;
}
inline QRect DluRect(int x, int y, int w, int h)
{
    return QRect(DluX(x), DluY(y), DluX(w), DluY(h));
}
