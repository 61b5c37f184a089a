#pragma once
// Shows a message the core logic composed.

#include "forms/framework/core/UserMessage.h"

#include "platform/ui/MessageBox.h"

int ShowUserMessage(const UserMessage& message, UINT buttons = MB_OK);
// Without an owner window, as the structural "FATAL ERROR" notices are shown.
int ShowUserMessageNoOwner(const UserMessage& message, UINT buttons = MB_OK);
// The forms' plain "WARNING" box with its OK button.
void ShowWarning(const std::string& text, UserMessage::Icon icon = UserMessage::Icon::None);
// The same box owned by the given window, as a dialog's own warnings are.
void ShowWarning(QWidget* owner, const std::string& text, UserMessage::Icon icon = UserMessage::Icon::None);
