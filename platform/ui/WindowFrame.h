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
#include <QSize>

class QWidget;

// Nothing until the window is framed (and on platforms that draw no frames).
QMargins WindowFrameMargins(const QWidget& window);
// The window's rectangle with its frame.
QRect WindowOuterGeometry(const QWidget& window);
// The rectangle no larger than the area, moved the least way onto it.
QRect OnArea(QRect r, const QRect& area);

// The frame a window about to show near the given one will get: the given
// window's own where it is framed, else that of the active window (a window
// manager frames the windows of one program alike); nothing when neither is.
QMargins LikelyFrameMargins(const QWidget* near);
// The most a window shown near the given one may take inside its frame on
// that one's screen (the primary screen without one).
QSize RoomOnScreen(const QWidget* near);
// Keeps a top-level window, frame and all, on its screen's available area:
// made no larger than the area and moved the least way onto it as it shows,
// and again once the window manager has framed it, when its frame is known.
void KeepOnScreen(QWidget& window);
