/*
 * Pushes the wait cursor onto Qt's override stack and pops it once, in Restore or the destructor,
 * whichever runs first.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

CWaitCursor::CWaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor()
{
    Restore();
}

void CWaitCursor::Restore()
{
    if (!active) return;
    active = false;
    QGuiApplication::restoreOverrideCursor();
}
