#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

// Every whole-file check of this process (CDaoDatabase::CheckIntegrity),
// running or to come, stops at its next step and removes its private copy,
// as when its own stop is set. Safe in a signal handler.

namespace dao {

void StopEveryCheck() noexcept;

// Every statement of every connection of this process that runs for more
// than a moment, now or later, stops and fails (daoErrCanceled), and every
// check stops as above: the process is ending. Safe in a signal handler.
void StopEveryStatement() noexcept;

} // namespace dao
