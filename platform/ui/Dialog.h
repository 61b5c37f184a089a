#pragma once
// Modal dialogs. CDialog is the base of the program's dialogs: DoModal runs
// OnInitDialog (before the dialog shows; its result does not stop the run),
// then the dialog modally, and returns IDOK or IDCANCEL (or the
// code given to EndDialog). OnOK and OnCancel are called by accept() and
// reject() (the Enter and Esc keys, the OK and Cancel buttons), so a dialog
// that overrides them may refuse to close. In tests a CModalDialogHook
// answers them (see MessageBox.h).

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include "platform/ui/Message.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

class CDialog : public QDialog, public CMessageTarget
{
    Q_OBJECT
public:
    explicit CDialog(QWidget* parent = nullptr);

    virtual int DoModal();
    void EndDialog(int result);

    virtual bool OnInitDialog() { return true; }
    virtual void OnOK();     // the base closes with IDOK
    virtual void OnCancel(); // the base closes with IDCANCEL

    void accept() override;
    void reject() override;

    LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) override { return 0; }
};

// Runs a dialog modally (through the CModalDialogHook in tests); the dialog's
// result code (QDialog::Accepted, Rejected, or the code given to done()).
// A dialog that does not place itself opens centred over its owner (its
// parent's window, else the active window or the main window), on the screen.
int RunModal(QDialog& dialog);
// The window a dialog belongs to; none while no window of the program shows.
QWidget* DialogOwner(const QDialog& dialog);
void PlaceOverOwner(QDialog& dialog);
// A dialog narrower than its title grows to show it whole beside the title
// bar's icon and buttons.
void WidenForTitle(QDialog& dialog);

struct ModalDialogRecord
{
    QString className;
    QString title;
    int result = 0;
};

class CModalDialogHook
{
public:
    CModalDialogHook();
    ~CModalDialogHook();
    CModalDialogHook(const CModalDialogHook&) = delete;
    CModalDialogHook& operator=(const CModalDialogHook&) = delete;

    void Push(std::function<void(QDialog*)> handler);
    const std::vector<ModalDialogRecord>& Records() const { return records; }
    int Count() const { return static_cast<int>(records.size()); }
    const ModalDialogRecord& Last() const { return records.back(); }
    int PendingHandlers() const { return static_cast<int>(handlers.size()); }
    void SetReportUnexpected(bool on) { reportUnexpected = on; }

    static CModalDialogHook* Current();
    int Run(QDialog& dialog);

private:
    std::deque<std::function<void(QDialog*)>> handlers;
    std::vector<ModalDialogRecord> records;
    CModalDialogHook* previous;
    bool reportUnexpected = false;
};
