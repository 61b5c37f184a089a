#pragma once

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

// Progress of long work on the UI thread: a window-modal progress dialog
// with Cancel that shows only when the work goes on for more than a second,
// so short work stays as quick and quiet as before.

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

class CWorkProgress
{
public:
    CWorkProgress(QWidget* parent, const QString& label);
    ~CWorkProgress();
    CWorkProgress(const CWorkProgress&) = delete;
    CWorkProgress& operator=(const CWorkProgress&) = delete;

    // done of total (total 0: an end not known); false once the user has
    // cancelled. Cheap enough to call for every line: the dialog is updated
    // a few times a second, and while it takes events nothing else starts
    // work of its own (WorkHold.h).
    bool Step(long done, long total);
    bool Cancelled() const { return cancelled; }
    // The wait before the dialog shows (a second unless set).
    void ShowAfter(qint64 ms) { showAfterMs = ms; }
    // Closes the dialog (the destructor does too).
    void Finish();

private:
    void Show();

    QWidget* parent;
    QString label;
    std::unique_ptr<QProgressDialog> dialog;
    QElapsedTimer started, lastUpdate;
    bool cancelled = false;
    qint64 showAfterMs = 1000;
};
