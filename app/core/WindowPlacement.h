#pragma once
// The main window's placement as the settings keep it: ten numbers, flags
// and show command first, then the minimised and maximised positions and the
// normal rectangle (right and bottom exclusive).

#include <string>

namespace ShowCommand {
// The show-command numbering the stored placement uses.
enum : unsigned
{
    Hide = 0,
    ShowNormal = 1,
    ShowMinimized = 2,
    ShowMaximized = 3,
    ShowNoActivate = 4,
    Show = 5,
    Minimize = 6,
    ShowMinNoActive = 7,
    ShowNA = 8,
    Restore = 9,
    ShowDefault = 10,
};
} // namespace ShowCommand

// The only flag the program keeps in the placement.
inline constexpr unsigned PlacementRestoreToMaximized = 2;

struct WindowPlacement
{
    unsigned Flags = 0;
    unsigned ShowCmd = ShowCommand::ShowNormal;
    int MinX = -1, MinY = -1;
    int MaxX = -1, MaxY = -1;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"
std::string FormatPlacement(const WindowPlacement& placement);
// False, leaving the placement alone, unless the text holds ten numbers.
bool ParsePlacement(const std::string& text, WindowPlacement& placement);

bool IsMinimizedShowCommand(unsigned showCmd);

// The placement read from a closing window. A window closed while minimised
// is kept as normal, or maximised when it was maximised before, so that the
// next run does not start hidden behind its own start-up dialogs.
WindowPlacement PlacementForClosing(unsigned showCmd, bool maximized, int left, int top, int right,
                                    int bottom);

// The placement kept in the pixels of one scale factor in those of another
// (both in percent): a window 1000 pixels wide at 200 percent is 2000 wide at
// 100, so that it stands as large on the screen whatever the run's scale.
WindowPlacement PlacementAtScale(const WindowPlacement& placement, int keptPercent, int percent);

// The show command of the first show: the start command wins unless it is the
// plain normal show. A stored minimised command (written by an older run) is
// treated as in PlacementForClosing; a minimised start command still applies.
// A stored hide shows the window normal.
unsigned InitialShowCommand(bool havePlacement, const WindowPlacement& placement, unsigned startShowCmd);
