#include "forms/framework/ListWork.h"

namespace {

qint64& ShowAfterMs()
{
    static qint64 ms = 1000;
    return ms;
}

// Engine steps between reports: a tenth of a millisecond or so, so that
// the window shows on time and Cancel stops the read at once.
constexpr long ReportEverySteps = 20000;

} // namespace

CListWork::CListWork(CDaoDatabase& database, QWidget* parent, const QString& label)
    : progress(parent, label), watch(
                                   database, [this] { return progress.Step(0, 0); }, ReportEverySteps)
{
    progress.ShowAfter(ShowAfterMs());
}

void CListWork::ShowProgressAfter(qint64 ms)
{
    ShowAfterMs() = ms;
}
