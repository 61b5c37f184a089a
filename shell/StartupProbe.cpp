#include "shell/StartupProbe.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A quit before the event loop runs (from the start-up's own event
// handling) would be lost.
void QuitOnceRunning()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
    else
        QTimer::singleShot(10, &QuitOnceRunning);
}

class PaintSignal : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the whole window has painted by the time it runs.
            QTimer::singleShot(0, this, [] {
                std::fputs("supplier form painted\n", stdout);
                std::fflush(stdout);
                if (!StartupProbe::Stays()) QuitOnceRunning();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace StartupProbe {

bool Active()
{
    static const bool active = std::getenv("PARLOWEN_STARTUP_PROBE") != nullptr;
    return active;
}

bool Stays()
{
    static const bool stays = Active() && std::strcmp(std::getenv("PARLOWEN_STARTUP_PROBE"), "stay") == 0;
    return stays;
}

void WatchFirstPaint(QWidget* form)
{
    if (!Active() || !form) return;
    form->installEventFilter(new PaintSignal(form));
}

} // namespace StartupProbe
