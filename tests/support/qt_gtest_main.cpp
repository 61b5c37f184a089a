// Window tests need one QApplication for the whole run; offscreen unless the
// caller chose a platform.
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // A message box or modal dialog that no test answers must never block the
    // run: these outermost hooks answer it with its default (a dialog is
    // rejected) and say so on stderr. Tests install their own hooks on top.
    CMessageBoxHook unexpectedBoxes;
    unexpectedBoxes.SetReportUnexpected(true);
    CModalDialogHook unexpectedDialogs;
    unexpectedDialogs.SetReportUnexpected(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
