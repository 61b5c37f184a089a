#include "platform/ui/Message.h"

#include "platform/ui/WorkHold.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace {

const char* const DestroyedProperty = "parlowenDestroyNotified";

void NotifyTree(QWidget* widget)
{
    if (!widget || widget->property(DestroyedProperty).toBool()) return;
    widget->setProperty(DestroyedProperty, true);
    if (auto* target = dynamic_cast<CMessageTarget*>(widget)) target->OnDestroy();
    // A handler may delete or add children; walk a guarded copy.
    QList<QPointer<QWidget>> children;
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) children.append(w);
    for (const auto& child : children)
        if (child) NotifyTree(child);
}

} // namespace

LRESULT SendMessage(CMessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return target ? target->onMessage(msg, wParam, lParam) : 0;
}

bool PostMessage(CMessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* object = dynamic_cast<QObject*>(target);
    if (!object || !QCoreApplication::instance()) return false;
    // Queued on the application object rather than the target, so that every
    // posted message shares one queue and keeps its place in it; the guard
    // drops the call when the target is gone by then.
    QPointer<QObject> guard(object);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, target, msg, wParam, lParam] {
            // Long work pumping events for its progress window takes it later.
            AfterWorkHold([guard, target, msg, wParam, lParam] {
                if (guard) target->onMessage(msg, wParam, lParam);
            });
        },
        Qt::QueuedConnection);
    return true;
}

void NotifyDestroy(QWidget* window)
{
    NotifyTree(window);
}

void DestroyWindow(QWidget* window, bool deleteLater)
{
    if (!window) return;
    NotifyTree(window);
    if (deleteLater)
        window->deleteLater();
    else
        delete window;
}
