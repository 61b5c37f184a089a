#pragma once
// A read of a list the user asked for that may take long (a sort or a
// search over many rows, a form's open): the database layer reports how its
// statement goes, and after a second a progress window with Cancel shows;
// Cancel stops the statement, which then fails as cancelled by the user.
// While the window takes events nothing else starts work of its own.

#include "platform/dao/DaoDatabase.h"
#include "platform/ui/WorkProgress.h"

#include <QString>

class QWidget;

class CListWork
{
public:
    CListWork(CDaoDatabase& database, QWidget* parent, const QString& label);
    CListWork(const CListWork&) = delete;
    CListWork& operator=(const CListWork&) = delete;

    bool Cancelled() const { return progress.Cancelled(); }

    // The wait before the window shows, for every read from now on (tests).
    static void ShowProgressAfter(qint64 ms);

private:
    CWorkProgress progress;
    CDaoDatabase::ProgressWatch watch;
};
