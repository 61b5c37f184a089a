/*
 * Shows message boxes built from the flag words of MessageBox.h, or hands them to the newest
 * CMessageBoxHook. Every public entry point funnels into Show, which first asks the current hook
 * unless it passes through, and otherwise builds a QMessageBox, maps the type, icon, default and
 * modality bits onto it, runs it through RunModal and turns the clicked button back into an ID.
 * Hooks form a stack linked through previous, with currentHook as its top.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

// Top of the hook stack; null when no hook lives, and boxes are then shown for real.
CMessageBoxHook* currentHook = nullptr;

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int id;
};

// Any type value not listed, MB_OK (0) or 6 through 15, gives a lone OK button, so the list is
// never empty.
std::vector<ButtonSpec> ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

int DefaultIndex(UINT flags, std::size_t count)
{
    // The default-button field sits in bits 8 to 11: MB_DEFBUTTON2 (0x0100) gives index 1. An
    // index past the buttons, such as MB_DEFBUTTON3 on MB_YESNO, falls back to the first.
    const std::size_t index = (flags & MB_DEFMASK) >> 8;
    return static_cast<int>(index < count ? index : 0);
}

// Escape (or the window's close button) gives Cancel where there is one, OK
// in a box with OK alone, and is refused otherwise.
int EscapeAnswer(UINT flags)
{
    for (const auto& b : ButtonsOf(flags))
        if (b.id == IDCANCEL) return IDCANCEL;
    // 0 means no button answers Escape; Show then sets no escape button at all.
    return (flags & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

QString DefaultCaption()
{
    const QString name = QCoreApplication::applicationName();
    // An application without a name gets "Error" as its caption.
    return name.isEmpty() ? QStringLiteral("Error") : name;
}

int Show(QWidget* owner, const QString& text, const QString& caption, UINT flags, const QString& details = {})
{
    // A hook in pass-through mode lets the real box be built and run, so a CModalDialogHook can
    // reach it through RunModal.
    if (CMessageBoxHook* hook = CMessageBoxHook::Current(); hook && !hook->PassThrough())
        return hook->Take(caption, text, flags, details);

    QMessageBox box(owner);
    // A box is not a window to maximise; it shows the program's icon, as
    // its owner does.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    // The owner's top-level window supplies the icon; without an owner, or when that window has
    // none, the application's icon is used.
    const QIcon icon = owner && !owner->window()->windowIcon().isNull() ? owner->window()->windowIcon()
                                                                        : QApplication::windowIcon();
    if (!icon.isNull()) box.setWindowIcon(icon);
    box.setWindowTitle(caption);
    box.setText(text);
    if (!details.isEmpty()) box.setDetailedText(details);
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    const auto buttons = ButtonsOf(flags);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const auto& b : buttons)
        made.emplace_back(box.addButton(b.button), b.id);
    // QMessageBox::addButton makes a QPushButton for a standard button, which the cast relies on;
    // made always holds at least one button.
    box.setDefaultButton(static_cast<QPushButton*>(made[DefaultIndex(flags, made.size())].first));
    const int escape = EscapeAnswer(flags);
    for (const auto& [button, id] : made)
        if (id == escape) box.setEscapeButton(button);
    // System and task modality both become application modality.
    if (flags & (MB_SYSTEMMODAL | MB_TASKMODAL)) box.setWindowModality(Qt::ApplicationModal);
    // Its size fixed once it has laid itself out as it shows: window managers
    // that offer to maximise any window whose size may change offer it no more.
    if (details.isEmpty()) QTimer::singleShot(0, &box, [&box] { box.setFixedSize(box.size()); });
    RunModal(box);
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, id] : made)
        if (button == clicked) return id;
    // With no button clicked (the box closed some other way), the escape answer applies, else the
    // default button: MB_YESNO closed this way gives IDYES, or IDNO with MB_DEFBUTTON2.
    return escape ? escape : made[DefaultIndex(flags, made.size())].second;
}

} // namespace

int DefaultMessageBoxAnswer(UINT flags)
{
    const auto buttons = ButtonsOf(flags);
    // The same choice Show falls back to: MB_YESNOCANCEL | MB_DEFBUTTON3 gives IDCANCEL.
    return buttons[DefaultIndex(flags, buttons.size())].id;
}

int MessageBoxOwned(QWidget* owner, const QString& text, const QString& caption, UINT flags)
{
    // Only a null caption becomes "Error"; an empty non-null one is shown as it is, whereas
    // AfxMessageBox replaces any empty caption.
    return Show(owner, text, caption.isNull() ? QStringLiteral("Error") : caption, flags);
}

int MessageBoxNoOwner(const QString& text, const QString& caption, UINT flags)
{
    return Show(nullptr, text, caption.isNull() ? QStringLiteral("Error") : caption, flags);
}

namespace {

QWidget* ActiveOwner()
{
    // The modal widget comes first so that a box raised from inside a modal dialog is owned by
    // that dialog, not by the window under it.
    QWidget* owner = QApplication::activeModalWidget();
    return owner ? owner : QApplication::activeWindow();
}

} // namespace

int AfxMessageBox(const QString& text, UINT flags, const QString& caption)
{
    return Show(ActiveOwner(), text, caption.isEmpty() ? DefaultCaption() : caption, flags);
}

int MessageBoxWithDetails(const QString& text, const QString& details, UINT flags)
{
    return Show(ActiveOwner(), text, DefaultCaption(), flags, details);
}

int AfxMessageBox(const std::string& text, UINT flags, const std::string& caption)
{
    return AfxMessageBox(QString::fromStdString(text), flags, QString::fromStdString(caption));
}

int AfxMessageBox(const char* text, UINT flags, const char* caption)
{
    // Null pointers read as empty text, so a null caption gets the default caption.
    return AfxMessageBox(QString::fromUtf8(text ? text : ""), flags,
                         QString::fromUtf8(caption ? caption : ""));
}

CMessageBoxHook::CMessageBoxHook() : previous(currentHook)
{
    // Pushes this hook; the destructor pops it by restoring previous.
    currentHook = this;
}

CMessageBoxHook::~CMessageBoxHook()
{
    // Hooks are scoped; the newest one ends first.
    currentHook = previous;
}

CMessageBoxHook* CMessageBoxHook::Current()
{
    return currentHook;
}

void CMessageBoxHook::Answer(int id)
{
    answers.push_back(id);
}

void CMessageBoxHook::SetResponder(std::function<int(const MessageBoxRecord&)> newResponder)
{
    responder = std::move(newResponder);
}

int CMessageBoxHook::Take(const QString& caption, const QString& text, UINT flags, const QString& details)
{
    MessageBoxRecord record{caption, text, flags, 0, details};
    // Queued answers come before the responder, and the responder before the default button; each
    // box consumes at most one queued answer. The responder sees the record with answer still 0.
    if (!answers.empty()) {
        record.answer = answers.front();
        answers.pop_front();
    } else if (responder) {
        record.answer = responder(record);
    } else {
        record.answer = DefaultMessageBoxAnswer(flags);
        if (reportUnexpected)
            std::fprintf(stderr, "message box answered by default: [%s] %s\n", caption.toUtf8().constData(),
                         text.toUtf8().constData());
    }
    // Every box is recorded, whichever path answered it.
    records.push_back(record);
    return record.answer;
}
