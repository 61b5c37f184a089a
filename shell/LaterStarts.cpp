#include "shell/LaterStarts.h"

#include "platform/ui/DocTemplate.h"
#include "reports/PageSetupDlg.h"
#include "reports/ReportShell.h"
#include "shell/TenderApp.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>

namespace {

constexpr int BusyRetryMs = 250;

const char* const Verbs[] = {"show", "open", "print", "printto"};

} // namespace

QStringList LaterStartRequest(const ReportShellCommand& command)
{
    std::string file = command.File;
    if (!file.empty()) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(file, error);
        if (!error) file = full.lexically_normal().string();
    }
    return {QString::fromLatin1(Verbs[command.Command]), QString::fromStdString(file),
            QString::fromStdString(command.Printer), qEnvironmentVariable("XDG_ACTIVATION_TOKEN")};
}

ReportShellCommand LaterStartCommand(const QStringList& request)
{
    ReportShellCommand command;
    if (request.size() < 3) return command;
    for (int kind = ReportShellCommand::Nothing; kind <= ReportShellCommand::PrintTo; ++kind)
        if (request[0] == QLatin1String(Verbs[kind])) command.Command = ReportShellCommand::Kind(kind);
    command.File = request[1].toStdString();
    command.Printer = request[2].toStdString();
    // A file is named by its full path, as a later start sends it.
    if (command.Command != ReportShellCommand::Nothing && (command.File.empty() || command.File[0] != '/'))
        return {};
    return command;
}

CLaterStarts::CLaterStarts(CRunningCopy& runningCopy) : copy(runningCopy)
{
    copy.Listen([this](const QStringList& request, CRunningCopy::Reply reply) { Take(request, reply); });
}

CLaterStarts::~CLaterStarts()
{
    copy.Stop();
    // A print that did not happen must not look like success to its script.
    for (Work& w : queue)
        if (w.reply) w.reply(1);
}

void CLaterStarts::Take(const QStringList& request, CRunningCopy::Reply reply)
{
    Work work{LaterStartCommand(request), request.value(3), std::move(reply)};
    // Opening and showing are the running copy's from here on: the later
    // start ends at once. A print tells its outcome, as a copy of its own would.
    const bool prints = work.command.Command == ReportShellCommand::Print ||
                        work.command.Command == ReportShellCommand::PrintTo;
    if (!prints) {
        work.reply(0);
        work.reply = {};
    }
    queue.push_back(std::move(work));
    RunWhenFree();
}

void CLaterStarts::RunWhenFree()
{
    if (scheduled || queue.empty()) return;
    scheduled = true;
    const bool busy = QApplication::activeModalWidget() || QApplication::activePopupWidget();
    QTimer::singleShot(busy ? BusyRetryMs : 0, this, [this] {
        scheduled = false;
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            RunWhenFree();
            return;
        }
        Work work = std::move(queue.front());
        queue.pop_front();
        Run(work);
        RunWhenFree();
    });
}

void CLaterStarts::Run(Work& work)
{
    if (!HasTheApp()) return;
    CTenderApp& app = TheApp();
    if (QWidget* window = app.MainWindowForDialogs(); window &&
                                                      work.command.Command != ReportShellCommand::Print &&
                                                      work.command.Command != ReportShellCommand::PrintTo) {
        // The desktop lets a window come to the front with the token of the
        // start the user made.
        if (!work.activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", work.activationToken.toUtf8());
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
    }
    const ReportShellResult result =
        ProcessReportShellCommand(work.command, app.DocTemplates[TemplateIndex::Report], &AppPageSetup());
    if (work.reply) work.reply(result == ReportShellResult::Failed ? 1 : 0);
}
