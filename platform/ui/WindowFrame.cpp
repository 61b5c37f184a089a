#include "platform/ui/WindowFrame.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

QMargins WindowFrameMargins(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle()) return handle->frameMargins();
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QRect WindowOuterGeometry(const QWidget& window)
{
    return window.geometry().marginsAdded(WindowFrameMargins(window));
}

QRect OnArea(QRect r, const QRect& area)
{
    r.setSize(r.size().boundedTo(area.size()));
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    return r;
}
