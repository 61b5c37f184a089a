#pragma once

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

// The wait cursor for the life of the object.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore(); // ends it early
private:
    bool active = true;
};
