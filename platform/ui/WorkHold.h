#pragma once

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

// Long work that keeps its progress window answering runs the event loop
// from inside its own statement: nothing else may start work of its own
// meanwhile. While a hold lives, posted messages and the closing of windows
// are kept back, and whatever checks WorkHeld (timers of work in slices)
// waits; when the last hold ends, what was kept back is done, in order.

#include <functional>

class CWorkHold
{
public:
    CWorkHold();
    ~CWorkHold();
    CWorkHold(const CWorkHold&) = delete;
    CWorkHold& operator=(const CWorkHold&) = delete;
};

bool WorkHeld();
// Done at once without a hold; else queued behind the work that holds.
void AfterWorkHold(std::function<void()> action);
