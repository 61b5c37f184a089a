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
}

CApplication::~CApplication()
{
    if (current == this) current = nullptr;
}
