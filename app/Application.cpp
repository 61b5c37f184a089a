/*
 * Tracks the most recently made application for App(); a destroyed one clears it only while it is
 * still current.
 */
#include "app/Application.h"

#include "platform/dao/Dao.h"

namespace {
CApplication* current = nullptr;
} // namespace

CApplication& App()
{
    return *current;
}

bool HasApp()
{
    return current != nullptr;
}

CApplication::CApplication() : Database(std::make_unique<CDaoDatabase>())
{
    current = this;
    // Every print order starts on entry 0, the form's table alone.
    for (auto& selection : PrintOrderSelection)
        selection[0] = 1;
}

CApplication::~CApplication()
{
    if (current == this) current = nullptr;
}
