#pragma once
// The program object without its windows, on database files the test makes
// in a folder of its own, with every message box and modal dialog caught.

#include "ShellTestDb.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/TenderApp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

struct ShellAppTest : ::testing::Test
{
    QTemporaryDir dir;
    CTenderApp app;
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;

    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};
