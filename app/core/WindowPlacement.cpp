/*
 * Turns the main window's placement into the ten-number settings text and back, rescales its
 * pixels between scale factors, and picks the show commands for closing and starting.
 * PlacementForClosing builds what FormatPlacement stores. At the next start, ParsePlacement reads
 * it back, PlacementAtScale converts it to the run's scale, and InitialShowCommand chooses the
 * first show.
 */
#include "app/core/WindowPlacement.h"

#include "app/core/Settings.h"

#include <array>
#include <cmath>
#include <cstdio>

std::string FormatPlacement(const WindowPlacement& p)
{
    // Ten numbers of at most eleven characters each, with nine commas, need about 120 characters,
    // so the text is never cut.
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.Flags, p.ShowCmd, p.MinX, p.MinY,
                  p.MaxX, p.MaxY, p.Left, p.Top, p.Right, p.Bottom);
    return text;
}

bool ParsePlacement(const std::string& text, WindowPlacement& placement)
{
    std::array<int, 10> numbers{};
    // Nothing is written until all ten numbers are read, so a short or broken text leaves the
    // placement as it was.
    if (ReadNumberList(text, numbers.data(), numbers.size()) < numbers.size()) return false;
    placement.Flags = static_cast<unsigned>(numbers[0]);
    placement.ShowCmd = static_cast<unsigned>(numbers[1]);
    placement.MinX = numbers[2];
    placement.MinY = numbers[3];
    placement.MaxX = numbers[4];
    placement.MaxY = numbers[5];
    placement.Left = numbers[6];
    placement.Top = numbers[7];
    placement.Right = numbers[8];
    placement.Bottom = numbers[9];
    return true;
}

WindowPlacement PlacementAtScale(const WindowPlacement& placement, int keptPercent, int percent)
{
    // A zero or negative percent would divide by zero or flip the signs, and equal scales need no
    // change, so these return the placement as kept.
    if (keptPercent <= 0 || percent <= 0 || keptPercent == percent) return placement;
    const auto at = [&](int value) {
        // For example, Left 1000 kept at 200 percent becomes 1000*200/100 = 2000 at 100 percent;
        // lround takes 1.5 up to 2.
        return static_cast<int>(std::lround(static_cast<double>(value) * keptPercent / percent));
    };
    WindowPlacement p = placement;
    // -1 is the stored "no position" of the minimised and maximised places.
    const auto place = [&](int value) { return value == -1 ? -1 : at(value); };
    p.MinX = place(p.MinX);
    p.MinY = place(p.MinY);
    p.MaxX = place(p.MaxX);
    p.MaxY = place(p.MaxY);
    p.Left = at(p.Left);
    p.Top = at(p.Top);
    p.Right = at(p.Right);
    p.Bottom = at(p.Bottom);
    return p;
}

bool IsMinimizedShowCommand(unsigned showCmd)
{
    return showCmd == ShowCommand::ShowMinimized || showCmd == ShowCommand::Minimize ||
           showCmd == ShowCommand::ShowMinNoActive;
}

static unsigned RestoredShowCommand(bool maximized)
{
    return maximized ? ShowCommand::ShowMaximized : ShowCommand::ShowNormal;
}

WindowPlacement PlacementForClosing(unsigned showCmd, bool maximized, int left, int top, int right,
                                    int bottom)
{
    WindowPlacement p;
    p.Flags = maximized ? PlacementRestoreToMaximized : 0;
    // Only the minimised commands are replaced; any other closing command, hide included, is kept
    // as it was.
    p.ShowCmd = IsMinimizedShowCommand(showCmd) ? RestoredShowCommand(maximized) : showCmd;
    p.Left = left;
    p.Top = top;
    p.Right = right;
    p.Bottom = bottom;
    return p;
}

unsigned InitialShowCommand(bool havePlacement, const WindowPlacement& placement, unsigned startShowCmd)
{
    if (!havePlacement) return startShowCmd;
    if (startShowCmd != ShowCommand::ShowNormal) return startShowCmd;
    // For example, stored ShowMinimized with flag 2 set gives ShowMaximized, and without the flag
    // it gives ShowNormal.
    if (IsMinimizedShowCommand(placement.ShowCmd))
        return RestoredShowCommand((placement.Flags & PlacementRestoreToMaximized) != 0);
    // A hand-edited hide would start the program with no window to close it by.
    if (placement.ShowCmd == ShowCommand::Hide) return ShowCommand::ShowNormal;
    return placement.ShowCmd;
}
