#pragma once
// A top-level window's frame as the window manager draws it. The platform is
// asked each time: a widget's own frame geometry is brought up to date only
// when the window moves, and a window manager may frame a window without
// moving it.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QMargins>
#include <QRect>

class QWidget;

// Nothing until the window is framed (and on platforms that draw no frames).
QMargins WindowFrameMargins(const QWidget& window);
// The window's rectangle with its frame.
QRect WindowOuterGeometry(const QWidget& window);
// The rectangle no larger than the area, moved the least way onto it.
QRect OnArea(QRect r, const QRect& area);
