#pragma once
// Where Window > Cascade and Window > Tile put the child windows of the main
// frame. Every window keeps a size it can be used at: cascaded windows get
// their own size (what the form was stored or created with), tiles are made
// larger where a form would not show its controls; both stay inside the
// area, which may make tiles overlap.

#include <vector>

struct WindowBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowBox&) const = default;
};

struct WindowSize
{
    int width = 0;
    int height = 0;
};

// own: each window's own size, in the order they are stacked (the last is
// on top); step: the offset from one window to the next.
std::vector<WindowBox> CascadeBoxes(const std::vector<WindowSize>& own, WindowSize area, int step);

// minimum: the least size each window can be used at (0: any).
std::vector<WindowBox> TileBoxes(const std::vector<WindowSize>& minimum, WindowSize area);
