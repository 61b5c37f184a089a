#pragma once
// The order Tab takes through a form or a dialog with grids: the grids
// first, top to bottom, then every other control that takes the focus by
// Tab, row by row and left to right within a row, and round again. A grid is
// one stop: its selected cell.

#include <vector>

class QWidget;

// The stops of container as they stand now (hidden and disabled controls
// and greyed faces are none).
std::vector<QWidget*> ReadingOrderStops(QWidget* container);

// Moves the focus from where it is to the next stop (the previous one when
// next is false); false when container has no stop to move to.
bool FocusNextInReadingOrder(QWidget* container, bool next);
