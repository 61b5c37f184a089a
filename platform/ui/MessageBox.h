#pragma once
// Message boxes and modal dialogs, and how tests answer them.
//
//   if (AfxMessageBox("Continue ?", MB_YESNO | MB_ICONQUESTION, "Check") == IDYES) ...
//
// The caption defaults to the application's name (QCoreApplication::
// applicationName). The box is owned by the active window, or by none with
// MessageBoxNoOwner.
//
// TESTS: a CMessageBoxHook, while it lives, takes every message box instead
// of showing it: it records caption, text and flags, and answers from its
// queue (Answer), else from its responder (SetResponder), else with the box's
// default button (MB_DEFBUTTONn; the first button without one). Hooks nest:
// the newest one answers.
//
//   CMessageBoxHook boxes;
//   boxes.Answer(IDNO);
//   view.OnDelete();
//   ASSERT_EQ(boxes.Count(), 1);
//   EXPECT_EQ(boxes.Last().text, "Delete it ?");
//
// Modal dialogs (Dialog.h: CDialog::DoModal, RunModal for any QDialog such as a file
// dialog) ask the newest CModalDialogHook: its next handler (Push) runs with
// the dialog shown and its event loop running, and may fill the controls and
// accept() or reject() it; a dialog still open when the handler returns is
// rejected. With no handler left the dialog is rejected at once. Every
// dialog run is recorded (class name and title).
//
//   CModalDialogHook dialogs;
//   dialogs.Push([](QDialog* d) { d->findChild<QLineEdit*>("password")->setText("x"); d->accept(); });
//
// The test program's main installs one hook of each kind for the whole run,
// so a box no test expected never blocks; it answers with the default button
// and reports the box on stderr.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/Message.h"

#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QWidget;

enum : UINT
{
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_ABORTRETRYIGNORE = 0x0002,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_RETRYCANCEL = 0x0005,
    MB_TYPEMASK = 0x000F,

    MB_ICONSTOP = 0x0010,
    MB_ICONERROR = MB_ICONSTOP,
    MB_ICONHAND = MB_ICONSTOP,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONINFORMATION = 0x0040,
    MB_ICONASTERISK = MB_ICONINFORMATION,
    MB_ICONMASK = 0x00F0,

    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_DEFMASK = 0x0F00,

    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};

enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

int AfxMessageBox(const QString& text, UINT flags = MB_OK, const QString& caption = {});
int AfxMessageBox(const std::string& text, UINT flags = MB_OK, const std::string& caption = {});
int AfxMessageBox(const char* text, UINT flags = MB_OK, const char* caption = nullptr);
// Owned by the given window (nullptr: by none).
int MessageBoxOwned(QWidget* owner, const QString& text, const QString& caption, UINT flags);
int MessageBoxNoOwner(const QString& text, const QString& caption, UINT flags);
// As AfxMessageBox, with particulars the user opens from the box when wanted.
int MessageBoxWithDetails(const QString& text, const QString& details, UINT flags = MB_OK);

// The answer a box gives when nobody chooses: its default button.
int DefaultMessageBoxAnswer(UINT flags);

struct MessageBoxRecord
{
    QString caption;
    QString text;
    UINT flags = 0;
    int answer = 0;
    QString details;
};

class CMessageBoxHook
{
public:
    CMessageBoxHook();
    ~CMessageBoxHook();
    CMessageBoxHook(const CMessageBoxHook&) = delete;
    CMessageBoxHook& operator=(const CMessageBoxHook&) = delete;

    void Answer(int id); // queue one answer
    void SetResponder(std::function<int(const MessageBoxRecord&)> responder);
    // Boxes shown while the hook lived, oldest first.
    const std::vector<MessageBoxRecord>& Records() const { return records; }
    int Count() const { return static_cast<int>(records.size()); }
    const MessageBoxRecord& Last() const { return records.back(); }
    void Clear() { records.clear(); }
    int PendingAnswers() const { return static_cast<int>(answers.size()); }
    void SetReportUnexpected(bool on) { reportUnexpected = on; } // stderr note when answered by default
    // The real QMessageBox is built and run through RunModal instead, so a
    // CModalDialogHook can look at its buttons and click one.
    void SetPassThrough(bool on) { passThrough = on; }
    bool PassThrough() const { return passThrough; }

    static CMessageBoxHook* Current();
    int Take(const QString& caption, const QString& text, UINT flags, const QString& details = {});

private:
    std::deque<int> answers;
    std::function<int(const MessageBoxRecord&)> responder;
    std::vector<MessageBoxRecord> records;
    CMessageBoxHook* previous;
    bool reportUnexpected = false;
    bool passThrough = false;
};
