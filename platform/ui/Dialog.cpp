#include "platform/ui/Dialog.h"

#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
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

QWidget* DialogOwner(const QDialog& dialog)
{
    if (QWidget* parent = dialog.parentWidget()) return parent->window();
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow(),
                               static_cast<QWidget*>(AfxGetMainWnd())})
        if (candidate && candidate != &dialog && candidate->isVisible() && !candidate->isMinimized())
            return candidate->window();
    return nullptr;
}

void PlaceOverOwner(QDialog& dialog)
{
    // A message box sizes itself as it shows, and is centred over its parent then.
    if (dialog.parentWidget() && qobject_cast<QMessageBox*>(&dialog)) return;
    QWidget* owner = DialogOwner(dialog);
    if (!owner) return;
    if (!dialog.parentWidget()) {
        // The window manager keeps it above its owner and places it as the
        // owner's dialog, not as a window of its own.
        dialog.winId();
        if (QWindow* handle = dialog.windowHandle()) handle->setTransientParent(owner->windowHandle());
    }
    // A dialog that places itself stays where it put itself.
    if (dialog.testAttribute(Qt::WA_Moved)) return;
    if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
    QRect r(QPoint(), dialog.size());
    r.moveCenter(owner->frameGeometry().center());
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
        r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    }
    dialog.move(r.topLeft());
}

void WidenForTitle(QDialog& dialog)
{
    // Message and file dialogs size themselves.
    if (qobject_cast<QMessageBox*>(&dialog) || qobject_cast<QFileDialog*>(&dialog)) return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    // The title bar's icon and buttons take about a line's height each.
    const int needed = metrics.horizontalAdvance(dialog.windowTitle()) + 5 * metrics.height();
    if (dialog.windowTitle().isEmpty() || dialog.width() >= needed) return;
    if (dialog.minimumWidth() == dialog.maximumWidth())
        dialog.setFixedWidth(needed);
    else
        dialog.resize(needed, dialog.height());
}

int RunModal(QDialog& dialog)
{
    WidenForTitle(dialog);
    PlaceOverOwner(dialog);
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
