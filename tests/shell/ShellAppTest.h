#pragma once
// The program object without its windows, on database files the test makes
// in a folder of its own, with every message box and modal dialog caught.

#include "ShellTestDb.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/TenderApp.h"

#include <QFileDialog>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

// The next file dialog picks path (empty: Cancel).
inline void PushFilePick(CModalDialogHook& dialogs, const std::string& path)
{
    dialogs.Push([path](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(files, nullptr);
        if (path.empty()) {
            d->reject();
            return;
        }
        files->selectFile(QString::fromStdString(path));
        d->accept();
    });
}

struct ShellAppTest : ::testing::Test
{
    QTemporaryDir dir;
    CTenderApp app;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;

    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};
