/*
 * Shows a message the core logic composed as a message box, adding the icon's flags to the
 * caller's buttons. The warning helpers always use the caption "WARNING" and an OK button, either
 * through the application's box or owned by a given window.
 */
#include "forms/framework/UserMessageBox.h"

#include "platform/ui/Strings.h"

namespace {

// Warning and Exclamation both give MB_ICONEXCLAMATION, and None gives 0, so the buttons pass
// through unchanged.
UINT IconFlags(UserMessage::Icon icon)
{
    switch (icon) {
    case UserMessage::Icon::Warning:
    case UserMessage::Icon::Exclamation:
        return MB_ICONEXCLAMATION;
    case UserMessage::Icon::None:
        break;
    }
    return 0;
}

} // namespace

int ShowUserMessage(const UserMessage& message, UINT buttons)
{
    return AfxMessageBox(ToQ(message.text), buttons | IconFlags(message.icon), ToQ(message.caption));
}

void ShowWarning(const std::string& text, UserMessage::Icon icon)
{
    ShowUserMessage({text, "WARNING", icon});
}

void ShowWarning(QWidget* owner, const std::string& text, UserMessage::Icon icon)
{
    MessageBoxOwned(owner, ToQ(text), QStringLiteral("WARNING"), MB_OK | IconFlags(icon));
}

int ShowUserMessageNoOwner(const UserMessage& message, UINT buttons)
{
    return MessageBoxNoOwner(ToQ(message.text), ToQ(message.caption), buttons | IconFlags(message.icon));
}
