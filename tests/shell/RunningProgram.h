#pragma once
// The running program on a copy of the sample database, for the shell's
// tests of its commands.

#include "ShellAppTest.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "shell/IniProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TenderApp.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

// The program started on a copy of the sample database, with the Supplier
// form open as start-up leaves it.
struct RunningProgram
{
    QTemporaryDir dir;
    std::string sample = Copy("Sampledb.mdb", "Sampledb.mdb");
    IniProfileStore profile{dir.filePath(QStringLiteral("settings.ini")).toStdString()};
    CModalDialogHook dialogs;
    CMessageBoxHook boxes;
    CTenderApp app;
    CMainFrame* frame = nullptr;

    // prepare: changes to the database copy before the program starts.
    explicit RunningProgram(const std::function<void(const std::string& sample)>& prepare = {})
    {
        if (prepare) prepare(sample);
        app.SamplePathOverride = {sample};
        app.SetProfile(&profile);
        dialogs.Push([](QDialog* d) { d->accept(); }); // the start-up notice
        if (!app.InitInstance()) throw std::runtime_error("the program did not start");
        frame = app.MainFrame();
        boxes.Clear();
    }
    ~RunningProgram() { app.ExitInstance(); }

    std::string Copy(const char* shipped, const char* name)
    {
        const std::string to = dir.filePath(QString::fromLatin1(name)).toStdString();
        std::filesystem::copy_file(BuiltDatabasePath(shipped), to);
        std::filesystem::permissions(to, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
        return to;
    }
    void CloseForms()
    {
        for (CDocTemplate* t : app.DocTemplates)
            if (t) t->CloseAllDocuments();
        QCoreApplication::processEvents();
    }
    bool Enabled(UINT id)
    {
        frame->UpdateCommandUI(id);
        return frame->CommandAction(id)->isEnabled();
    }
    void PickFile(const std::string& path) { PushFilePick(dialogs, path); }
    // As the title bar shows it.
    std::string Title() const { return ShownTitle(*frame).toStdString(); }
};
