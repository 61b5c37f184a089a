#pragma once
// Shows a message the core logic composed.

#include "forms/framework/core/UserMessage.h"

#include "platform/ui/MessageBox.h"

int ShowUserMessage(const UserMessage& message, UINT buttons = MB_OK);
// Without an owner window, as the structural "FATAL ERROR" notices are shown.
int ShowUserMessageNoOwner(const UserMessage& message, UINT buttons = MB_OK);
