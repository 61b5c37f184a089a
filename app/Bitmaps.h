#pragma once
// The program's pictures, by resource number, and the button pictures the
// record forms draw from.

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <array>

inline constexpr int ButtonBitmapCount = 30;
inline constexpr int LoadedButtonBitmaps = 28;

// Resource numbers of the button pictures, in the order of their slots.
extern const std::array<int, LoadedButtonBitmaps> ButtonBitmapIds;

// A picture of the resources with light grey mapped to the given colour; an
// empty picture when the resource is missing.
QPixmap LoadMappedBitmap(int id, const QColor& face);
// The same picture as an icon drawn at the size and ratio it is shown at.
QIcon MappedBitmapIcon(int id, const QColor& face);

// The program's own icon, which the install also gives the desktop's
// launcher; the report document's (its template's) is another picture.
inline constexpr int ProgramIconId = 300;

// The icon of a resource number (a window's or template's own); an empty
// icon when the resources have none.
QIcon ResourceIcon(int id);
