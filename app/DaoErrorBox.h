#pragma once
// The box that tells the user of a database error: the error's own text, and
// the SQL statement it arose in among the box's details, where a user who
// needs it (or support) finds it without the statement crowding the message.

#include "platform/dao/DaoException.h"
#include "platform/ui/MessageBox.h"

#include <string>

// The text shown is the error's description followed by textAfter.
int DaoErrorBox(const CDaoException& e, UINT flags = MB_OK, const std::string& textAfter = {});
