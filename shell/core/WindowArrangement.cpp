#include "shell/core/WindowArrangement.h"

#include <algorithm>
#include <cmath>

namespace {

// A box kept inside the area: shrunk to it, then moved back into it.
WindowBox Inside(WindowBox box, WindowSize area)
{
    box.width = std::clamp(box.width, 1, std::max(1, area.width));
    box.height = std::clamp(box.height, 1, std::max(1, area.height));
    box.x = std::clamp(box.x, 0, std::max(0, area.width - box.width));
    box.y = std::clamp(box.y, 0, std::max(0, area.height - box.height));
    return box;
}

} // namespace

std::vector<WindowBox> CascadeBoxes(const std::vector<WindowSize>& own, WindowSize area, int step)
{
    std::vector<WindowBox> boxes;
    int offset = 0;
    for (const WindowSize& size : own) {
        WindowBox box{offset, offset, size.width, size.height};
        // A window whose own size would reach past the area starts the
        // staircase again at the corner rather than being cut down.
        if (offset > 0 && (offset + size.width > area.width || offset + size.height > area.height)) {
            offset = 0;
            box.x = box.y = 0;
        }
        boxes.push_back(Inside(box, area));
        offset += step;
    }
    return boxes;
}

std::vector<WindowBox> TileBoxes(const std::vector<WindowSize>& minimum, WindowSize area)
{
    std::vector<WindowBox> boxes;
    const int n = static_cast<int>(minimum.size());
    if (n == 0) return boxes;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + columns - 1) / columns;
    const int tileWidth = std::max(1, area.width / columns);
    const int tileHeight = std::max(1, area.height / rows);
    for (int i = 0; i < n; ++i) {
        WindowBox box{(i % columns) * tileWidth, (i / columns) * tileHeight, tileWidth, tileHeight};
        box.width = std::max(box.width, minimum[size_t(i)].width);
        box.height = std::max(box.height, minimum[size_t(i)].height);
        boxes.push_back(Inside(box, area));
    }
    return boxes;
}
