#pragma once
// Which bill categories carry a markup column of their own, so that the
// tender does not add the project's markup to them. The Bill of Quantities
// form sets the flags; the report engine reads them.

#include <array>

namespace OwnMarkup {
// The order the flags are kept in.
enum : int
{
    Materials = 0,
    Components,
    Plant,
    Labour,
    Sundries,
    Count,
};
} // namespace OwnMarkup

using OwnMarkupFlags = std::array<int, OwnMarkup::Count>;
