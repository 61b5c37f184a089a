#pragma once
// The signals that ask a program to end (SIGTERM at a logout or shutdown,
// SIGINT from the terminal, SIGHUP when the terminal goes), taken into the
// event loop. The handler itself only calls a function safe in a signal
// handler, so that work holding the main thread can be told to stop at
// once, and writes the signal's number to a pipe; what the program does to
// end runs on the main thread once the event loop reads it.
// One at a time; its end gives the signals back their former handling.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class EndSignals : public QObject
{
public:
    // inHandler runs in the signal handler: only what is safe there.
    explicit EndSignals(std::function<void(int signal)> onSignal, void (*inHandler)() = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void Read();

    std::function<void(int)> onSignal;
    int ends[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
};
