#pragma once
// The running copy's side of a later start of the program: the later start's
// command line arrives as a request, and its report is opened (or printed)
// here, as the command line would have done it in a copy of its own.

#include "platform/ui/RunningCopy.h"
#include "reports/core/ReportCommandLine.h"

#include <QObject>
#include <QStringList>

#include <deque>

// The command line as the running copy is asked it: the file as a full path
// (the running copy's folder is another), and the later start's activation
// token, so that the desktop lets the running copy come to the front.
QStringList LaterStartRequest(const ReportShellCommand& command);
ReportShellCommand LaterStartCommand(const QStringList& request);

class CLaterStarts : public QObject
{
public:
    // Listens on the copy; requests wait until Accept.
    explicit CLaterStarts(CRunningCopy& copy);
    ~CLaterStarts() override;
    CLaterStarts(const CLaterStarts&) = delete;
    CLaterStarts& operator=(const CLaterStarts&) = delete;

    bool Listening() const { return copy.Listening(); }
    // The start-up is through: requests are carried out from now on.
    void Accept() { copy.Accept(); }

private:
    struct Work
    {
        ReportShellCommand command;
        QString activationToken;
        CRunningCopy::Reply reply;
    };
    void Take(const QStringList& request, CRunningCopy::Reply reply);
    // Each request once no dialog of this copy waits for the user, which the
    // window it opens would slip under.
    void RunWhenFree();
    void Run(Work& work);

    CRunningCopy& copy;
    std::deque<Work> queue;
    bool scheduled = false;
};
