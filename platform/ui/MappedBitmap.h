#pragma once
// Pictures drawn on a light grey button face, shown on the face colour of
// the user's scheme instead, and drawn for the screen's pixels: a vector
// picture is drawn at the device pixel ratio, never enlarged from its size
// at a ratio of 1.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The picture at path with its light grey mapped to face, for a screen of
// the given device pixel ratio (0: the highest of the application's
// screens); an empty picture when there is none. The picture's device
// independent size is its own size.
QPixmap LoadMappedBitmapFile(const QString& path, const QColor& face, qreal ratio = 0);

// The same picture as an icon, drawn afresh for each size and ratio it is
// shown at (a form moved to another screen, a button's own icon size).
QIcon MappedBitmapIcon(const QString& path, const QColor& face);
