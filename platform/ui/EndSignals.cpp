#include "platform/ui/EndSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler reads; set before the handler is installed.
std::atomic<int> writeEnd{-1};
std::atomic<void (*)()> alsoCall{nullptr};
struct sigaction former[std::size(Handled)];

void OnSignal(int signal)
{
    const int saved = errno;
    if (void (*call)() = alsoCall.load()) call();
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal for the loop to read.
    (void)!::write(writeEnd.load(), &number, 1);
    errno = saved;
}

} // namespace

EndSignals::EndSignals(std::function<void(int)> onSignal, void (*inHandler)()) : onSignal(std::move(onSignal))
{
    // A second one while the first lives takes nothing over.
    if (writeEnd.load() >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        ends[0] = ends[1] = -1;
        return;
    }
    writeEnd = ends[1];
    alsoCall = inHandler;
    notifier = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { Read(); });
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    // Calls the signal interrupts go on as if it had not come.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int s : Handled)
        sigaddset(&action.sa_mask, s);
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &action, &former[i]);
}

EndSignals::~EndSignals()
{
    if (ends[0] < 0) return;
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        ::sigaction(Handled[i], &former[i], nullptr);
    alsoCall = nullptr;
    writeEnd = -1;
    notifier.reset();
    ::close(ends[0]);
    ::close(ends[1]);
}

void EndSignals::Read()
{
    unsigned char numbers[16];
    const ssize_t n = ::read(ends[0], numbers, sizeof numbers);
    // Signals that came together are one request.
    if (n > 0 && onSignal) onSignal(numbers[0]);
}
