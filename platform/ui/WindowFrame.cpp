#include "platform/ui/WindowFrame.h"

#include <QWidget>
#include <QWindow>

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
