/*
 * Works out window frame sizes and keeps top-level windows inside their screen's available area. A
 * window's outer rectangle is its geometry plus its frame margins; OnArea clamps that rectangle to
 * an area, and ScreenKeeper, attached by KeepOnScreen, fits the window when it is shown and once
 * more when the window manager first reports its frame.
 */
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QMargins WindowFrameMargins(const QWidget& window)
{
    // With a native window the platform's margins are used; otherwise they come from
    // frameGeometry, which may equal geometry and then gives null margins.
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
    // Shrunk first, so the clamps below always fit it: a 100-wide rectangle at left 950 on an area
    // from 0 to 1023 moves to left 924.
    r.setSize(r.size().boundedTo(area.size()));
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    return r;
}

QMargins LikelyFrameMargins(const QWidget* near)
{
    const QWidget* own = near ? near->window() : nullptr;
    if (own)
        if (const QMargins margins = WindowFrameMargins(*own); !margins.isNull()) return margins;
    // Falls back to the active window's frame, and to no margins when there is no active window.
    const QWidget* active = QApplication::activeWindow();
    return active ? WindowFrameMargins(*active) : QMargins();
}

QSize RoomOnScreen(const QWidget* near)
{
    const QScreen* screen = near ? near->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all there is no limit.
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().marginsRemoved(LikelyFrameMargins(near)).size();
}

namespace {

class ScreenKeeper : public QObject
{
public:
    // Parented to the window, so it is deleted with it.
    explicit ScreenKeeper(QWidget& window) : QObject(&window), window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window) return false;
        switch (event->type()) {
        case QEvent::Show:
            // Before the window is mapped: where it is not framed yet, its
            // frame is taken to be like its owner's.
            Fit(WindowFrameMargins(window).isNull() ? LikelyFrameMargins(window.parentWidget())
                                                    : WindowFrameMargins(window));
            // When still unframed, the next move, resize, paint or activation that has real
            // margins triggers one more fit.
            waitingForFrame = WindowFrameMargins(window).isNull();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (waitingForFrame && !WindowFrameMargins(window).isNull()) {
                waitingForFrame = false;
                // Not from inside the window manager's own move or resize.
                QTimer::singleShot(0, this, [this] {
                    if (window.isVisible() && !window.isMaximized() && !window.isMinimized())
                        Fit(WindowFrameMargins(window));
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Fit(const QMargins& frame)
    {
        const QScreen* screen = window.screen();
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect inner = window.geometry();
        const QRect outer = OnArea(inner.marginsAdded(frame), screen->availableGeometry());
        const QRect wanted = outer.marginsRemoved(frame);
        // Setting the geometry only on a change avoids a further Move or Resize event for nothing.
        if (wanted != inner) window.setGeometry(wanted);
    }

    QWidget& window;
    bool waitingForFrame = false;
};

} // namespace

void KeepOnScreen(QWidget& window)
{
    window.installEventFilter(new ScreenKeeper(window));
}
