/*
 * Shows a database error's description, with its SQL statement among the box's details.
 */
#include "app/DaoErrorBox.h"

#include "platform/ui/Strings.h"

int DaoErrorBox(const CDaoException& e, UINT flags, const std::string& textAfter)
{
    return MessageBoxWithDetails(ToQ(e.Description() + textAfter), ToQ(e.Statement()), flags);
}
