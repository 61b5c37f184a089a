#include "platform/ui/WorkProgress.h"

#include "platform/ui/WorkHold.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

namespace {

constexpr qint64 UpdateEveryMs = 100;
// QProgressDialog counts in int.
constexpr long Scale = 10000;

} // namespace

CWorkProgress::CWorkProgress(QWidget* owner, const QString& text) : parent(owner), label(text)
{
    started.start();
}

CWorkProgress::~CWorkProgress() = default;

void CWorkProgress::Show()
{
    dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("Cancel"), 0, int(Scale), parent);
    dialog->setWindowTitle(QApplication::applicationDisplayName());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->show();
}

bool CWorkProgress::Step(long done, long total)
{
    if (cancelled) return false;
    if (!dialog) {
        if (started.elapsed() < showAfterMs) return true;
        Show();
        lastUpdate.start();
    } else if (lastUpdate.elapsed() < UpdateEveryMs) {
        return true;
    }
    lastUpdate.restart();
    // Nothing else starts work of its own while the events run from here.
    CWorkHold hold;
    if (total <= 0) {
        // Work whose end is not known shows that it goes on.
        if (dialog->maximum() != 0) dialog->setRange(0, 0);
        dialog->setValue(0);
    } else {
        if (dialog->maximum() == 0) dialog->setRange(0, int(Scale));
        // A window-modal dialog takes the events (Cancel among them) as its value changes.
        dialog->setValue(int(std::clamp(done, 0L, total) * Scale / total));
    }
    QApplication::processEvents();
    if (dialog->wasCanceled()) cancelled = true;
    return !cancelled;
}

void CWorkProgress::Finish()
{
    dialog.reset();
}
