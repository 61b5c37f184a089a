#include "platform/ui/Dialog.h"

#include "platform/ui/MessageBox.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {
CModalDialogHook* currentHook = nullptr;
} // namespace

CDialog::CDialog(QWidget* parent) : QDialog(parent) {}

int CDialog::DoModal()
{
    OnInitDialog(); // true or false, the dialog runs: the result only tells who set the focus
    const int result = RunModal(*this);
    // reject() and a closed window give 0; EndDialog gives its own code.
    return result == QDialog::Rejected ? IDCANCEL : result;
}

void CDialog::EndDialog(int result)
{
    done(result);
}

void CDialog::OnOK()
{
    QDialog::done(IDOK);
}

void CDialog::OnCancel()
{
    QDialog::done(IDCANCEL);
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

int RunModal(QDialog& dialog)
{
    if (CModalDialogHook* hook = CModalDialogHook::Current()) return hook->Run(dialog);
    return dialog.exec();
}

CModalDialogHook::CModalDialogHook() : previous(currentHook)
{
    currentHook = this;
}

CModalDialogHook::~CModalDialogHook()
{
    currentHook = previous;
}

CModalDialogHook* CModalDialogHook::Current()
{
    return currentHook;
}

void CModalDialogHook::Push(std::function<void(QDialog*)> handler)
{
    handlers.push_back(std::move(handler));
}

int CModalDialogHook::Run(QDialog& dialog)
{
    ModalDialogRecord record{QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(), 0};
    std::function<void(QDialog*)> handler;
    if (!handlers.empty()) {
        handler = std::move(handlers.front());
        handlers.pop_front();
    } else if (reportUnexpected) {
        std::fprintf(stderr, "modal dialog rejected unanswered: %s \"%s\"\n",
                     record.className.toUtf8().constData(), record.title.toUtf8().constData());
    }
    QPointer<QDialog> guard(&dialog);
    // Runs inside exec(), with the dialog shown.
    QTimer::singleShot(0, &dialog, [guard, handler] {
        if (guard && handler) handler(guard.data());
        if (guard && guard->isVisible()) guard->reject();
        if (guard && guard->isVisible()) // its OnCancel refused
            guard->QDialog::done(QDialog::Rejected);
    });
    record.result = dialog.exec();
    record.title = dialog.windowTitle();
    records.push_back(record);
    return record.result;
}
