#pragma once
// Pictures drawn on a light grey button face, shown on the face colour of
// the user's scheme instead.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QColor>
#include <QPixmap>
#include <QString>

// The picture at path with its light grey mapped to face; an empty picture
// when there is none.
QPixmap LoadMappedBitmapFile(const QString& path, const QColor& face);
