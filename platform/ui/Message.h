#pragma once
// The numbered messages windows send one another.
//
// A window that takes numbered messages derives from CMessageTarget (and from
// QObject, through its widget class) and answers in onMessage.
//   SendMessage(target, msg, w, l)  calls target->onMessage at once and
//                                   returns its answer (0 for no target).
//   PostMessage(target, msg, w, l)  queues the call on the event loop: it runs
//                                   after the current handler has returned,
//                                   posted messages in posting order, and it is
//                                   dropped when the target is destroyed first.
// Windows are torn down through DestroyWindow: every CMessageTarget in the
// widget tree gets OnDestroy, parents before children, while the whole tree is
// still intact, so a child may still send to its owner from OnDestroy.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <cstdint>

class QObject;
class QWidget;

using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

enum : UINT
{
    WM_CLOSE = 0x0010,
    WM_COMMAND = 0x0111, // wParam: command id; routed like a menu command
    WM_USER = 0x0400,
};

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high)
{
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high)
{
    return static_cast<LPARAM>(static_cast<std::int32_t>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)));
}
template <class T> constexpr unsigned LOWORD(T value)
{
    return static_cast<unsigned>(static_cast<std::uintptr_t>(value) & 0xFFFFu);
}
template <class T> constexpr unsigned HIWORD(T value)
{
    return static_cast<unsigned>((static_cast<std::uintptr_t>(value) >> 16) & 0xFFFFu);
}

class CMessageTarget
{
public:
    virtual ~CMessageTarget() = default;
    virtual LRESULT onMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // Runs once when the window is torn down through DestroyWindow, before any
    // widget of its tree is deleted.
    virtual void OnDestroy() {}
};

LRESULT SendMessage(CMessageTarget* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// The target must also be a QObject (every window is); false when it is not
// or is null, and nothing is queued.
bool PostMessage(CMessageTarget* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Gives every CMessageTarget of the tree its OnDestroy (parents first, each
// once), then deletes the widget. With deleteLater the deletion waits for the
// event loop (for a window whose own handler is still running).
void DestroyWindow(QWidget* window, bool deleteLater = false);
// Only the OnDestroy pass, for a window whose owner deletes it.
void NotifyDestroy(QWidget* window);
