#pragma once
// Dialog layouts are given in dialog units of the 8-point dialog font; this
// is their one conversion to pixels, and that font.

#include <QFont>
#include <QRect>
#include <QStringList>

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

// "MS Sans Serif" 8 point, or the face that stands in for it.
inline QFont DialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPointSize(8);
    return font;
}

// The dialog font for a note painted across a dialog's width: the face that
// stands in is wider than the one the dialogs' widths were made for.
inline QFont DialogNoteFont()
{
    QFont font = DialogFont();
    font.setStretch(QFont::SemiCondensed);
    return font;
}
