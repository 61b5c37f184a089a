#pragma once
// Which grid lines printed table lists get. Exactly one mode is set; every run
// starts dotted, and choosing the set mode again returns to dotted.

#include <array>

enum class GridLine : int
{
    Solid = 0,
    Dotted = 1,
    ColumnAndHeader = 2, // column and header separators
    ColumnOnly = 3,      // column separators only
    None = 4,
};

class GridLineMode
{
public:
    GridLine Mode() const { return mode; }
    bool IsSet(GridLine line) const { return mode == line; }

    // The menu's rule: another mode becomes the only one; the set one gives
    // way to dotted.
    void Choose(GridLine line) { mode = (line == mode) ? GridLine::Dotted : line; }
    // A form's print width check sets a mode outright.
    void Set(GridLine line) { mode = line; }

private:
    GridLine mode = GridLine::Dotted;
};
