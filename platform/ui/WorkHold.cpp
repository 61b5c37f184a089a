/*
 * Counts the holds alive; actions given while any lives wait in one shared list, and the last hold
 * to end posts them to the event loop, where each passes through AfterWorkHold again, so a hold
 * opened by then keeps it back once more.
 */
#include "platform/ui/WorkHold.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace {

int depth = 0;

std::vector<std::function<void()>>& Kept()
{
    static std::vector<std::function<void()>> kept;
    return kept;
}

} // namespace

CWorkHold::CWorkHold()
{
    ++depth;
}

CWorkHold::~CWorkHold()
{
    if (--depth > 0 || Kept().empty()) return;
    // Queued, not run here: the work that held is still on the stack.
    std::vector<std::function<void()>> kept;
    // Taken out before posting, so actions kept from here on start a new list.
    kept.swap(Kept());
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [kept = std::move(kept)] {
            for (const auto& action : kept)
                AfterWorkHold(action);
        },
        Qt::QueuedConnection);
}

bool WorkHeld()
{
    return depth > 0;
}

void AfterWorkHold(std::function<void()> action)
{
    if (depth > 0)
        Kept().push_back(std::move(action));
    else if (action)
        action();
}
