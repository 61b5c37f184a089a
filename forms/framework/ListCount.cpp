#include "forms/framework/ListCount.h"

#include "platform/ui/WorkHold.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Long enough that a user's first keys after an open find no slice in
// their way, short enough that the count shows before it is looked for.
constexpr int QuietMs = 300;
// A slice takes about this long: a key pressed meanwhile waits no longer.
constexpr qint64 SliceMs = 8;
constexpr int BetweenSlicesMs = 2;
constexpr long FirstSpan = 20000;
constexpr long MostSpan = 1L << 22;

long& FixedSpan()
{
    static long fixed = 0;
    return fixed;
}

} // namespace

CListCount::CListCount(QObject* parent, std::function<bool(long)> sliceFunction,
                       std::function<void()> doneFunction)
    : QObject(parent), slice(std::move(sliceFunction)), done(std::move(doneFunction))
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] { Slice(); });
}

void CListCount::FixSpan(long fixed)
{
    FixedSpan() = std::max(0L, fixed);
}

void CListCount::Start()
{
    counting = true;
    span = FixedSpan() ? FixedSpan() : FirstSpan;
    timer.start(FixedSpan() ? 0 : QuietMs);
}

void CListCount::PutOff()
{
    if (counting && !FixedSpan()) timer.start(QuietMs);
}

void CListCount::Stop()
{
    counting = false;
    timer.stop();
}

void CListCount::Slice()
{
    if (!counting) return;
    if (WorkHeld()) {
        timer.start(QuietMs);
        return;
    }
    QElapsedTimer took;
    took.start();
    bool finished = true;
    try {
        finished = slice(span);
    } catch (...) {
        Stop();
        return;
    }
    if (finished) {
        Stop();
        if (done) done();
        return;
    }
    if (!FixedSpan()) {
        // Row ids are mostly dense: the next slice's span from this one's time.
        const double ms = std::max(0.05, double(took.nsecsElapsed()) / 1e6);
        const double wanted = std::clamp(double(span) * double(SliceMs) / ms, span / 4.0, span * 4.0);
        span = std::clamp(long(wanted), 1000L, MostSpan);
    }
    timer.start(FixedSpan() ? 0 : BetweenSlicesMs);
}
